-- Calibration records: one row per calibration saved on the settings window's Calibration page.
-- Columns 0 to 26 in this order (rows are read by position). Id identifies a record, so that two
-- records saved within the same second stay apart and an update touches only its own row.
-- "Date" is the moment of saving as "yyyy-MM-dd HH:mm:ss", "CanisterExpiry" a date "yyyy-MM-dd";
-- the grid columns hold the text shown, "--" for a value not collected.
CREATE TABLE tbl_CalReport (
  "MfrName" TEXT,
  "MfrAddress1" TEXT,
  "MfrAddress2" TEXT,
  "InstrumentModel" TEXT,
  "InstrumentSerialNo" TEXT,
  "PucCentreName" TEXT,
  "PucCentreAddress1" TEXT,
  "PucCentreAddress2" TEXT,
  "CentreRegNo" TEXT,
  "CalibratedBy" TEXT,
  "CalDueDate" TEXT,
  "Date" TEXT,
  "PropaneTag" TEXT,
  "PropaneObserved" TEXT,
  "HexaneTag" TEXT,
  "HexaneObserved" TEXT,
  "COTag" TEXT,
  "COObserved" TEXT,
  "CO2Tag" TEXT,
  "CO2Observed" TEXT,
  "O2Tag" TEXT,
  "O2Observed" TEXT,
  "NOxTag" TEXT,
  "NOxObserved" TEXT,
  "CanisterNo" TEXT,
  "CanisterMake" TEXT,
  "CanisterExpiry" TEXT,
  "Id" INTEGER PRIMARY KEY
);
CREATE INDEX idx_CalReport_Date ON tbl_CalReport ("Date", "Id");
