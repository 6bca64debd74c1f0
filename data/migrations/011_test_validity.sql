-- The certificate validity each test was issued with: the text of the setting Valid ("3 Months",
-- "6 Months") as it stood when the test was saved, so that every later print and the month export
-- give the valid-upto date its first certificate gave. Tests stored before keep none (null) and
-- are counted by the setting as it stands.
ALTER TABLE tbl_Details ADD COLUMN "Validity" TEXT;
