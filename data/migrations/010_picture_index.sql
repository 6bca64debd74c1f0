-- The photograph names the stored tests hold (Picture), looked up whenever a name is given to a
-- photograph (a save, a re-issued number, a restore), so that no name two tests hold is ever
-- given. The index compares as the column does, without regard to case.
CREATE INDEX idx_Details_Picture ON tbl_Details (Picture COLLATE NOCASE);
