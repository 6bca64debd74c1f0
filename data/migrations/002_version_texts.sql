-- The version history's texts take the six-character form the about box's product line and the
-- identification string are built for ("2.3.00"). Only the shipped texts change; the ascending
-- text order still puts the current version last.
UPDATE tbl_Version SET Version = '1.0.00' WHERE Version = '1.0';
UPDATE tbl_Version SET Version = '1.5.00' WHERE Version = '1.5';
UPDATE tbl_Version SET Version = '2.0.00' WHERE Version = '2.0';
UPDATE tbl_Version SET Version = '2.3.00' WHERE Version = '2.3';
