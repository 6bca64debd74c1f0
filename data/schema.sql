-- The shipped database, schema version 1 (never edited once shipped: later changes are
-- numbered scripts in data/migrations/): tables, columns in their fixed order, indexes.
-- Rows are read by ordinal, so the column order below is part of each table's definition.
-- Dates are ISO text (yyyy-MM-dd).

CREATE TABLE tbl_Details (
  "PUCCNo" TEXT COLLATE NOCASE UNIQUE,
  "Name" TEXT COLLATE NOCASE,
  "Address1" TEXT COLLATE NOCASE,
  "Address2" TEXT COLLATE NOCASE,
  "Address3" TEXT COLLATE NOCASE,
  "TestDate" TEXT,
  "TestTime" TEXT COLLATE NOCASE,
  "CerNo" REAL,
  "VehicleNo" TEXT COLLATE NOCASE,
  "DateOfMfg" TEXT COLLATE NOCASE,
  "EngineType" TEXT COLLATE NOCASE,
  "VehicleType" TEXT COLLATE NOCASE,
  "Make" TEXT COLLATE NOCASE,
  "Model" TEXT COLLATE NOCASE,
  "Fuel" TEXT COLLATE NOCASE,
  "Catalyst" TEXT COLLATE NOCASE,
  "EngineNo" TEXT COLLATE NOCASE,
  "ChassisNo" TEXT COLLATE NOCASE,
  "SpeedoReading" TEXT COLLATE NOCASE,
  "Picture" TEXT COLLATE NOCASE,
  "RegCO" TEXT,
  "RegHC" TEXT,
  "RegRHC/NMHC" TEXT,
  "COCorrect" TEXT,
  "HC" TEXT,
  "NM/RHC" TEXT,
  "CO2" TEXT,
  "O2" TEXT,
  "NOx" TEXT,
  "CO" TEXT,
  "RPM" TEXT,
  "OilTemp" TEXT,
  "SensorTemp" TEXT,
  "Pressure" TEXT,
  "Lambda" TEXT,
  "AFR" TEXT,
  "PEF" TEXT,
  "Result" TEXT COLLATE NOCASE,
  "Fee" REAL,
  "Month" INTEGER,
  "COCorrectFlag" TEXT COLLATE NOCASE,
  "Spare41" TEXT,
  "Spare42" TEXT,
  "Spare43" TEXT,
  "Spare44" TEXT,
  "Spare45" TEXT,
  "Spare46" TEXT,
  "Spare47" TEXT,
  "Spare48" TEXT,
  "Spare49" TEXT,
  "Spare50" TEXT,
  "Spare51" TEXT,
  "Spare52" TEXT,
  "Spare53" TEXT,
  "Spare54" TEXT,
  "Spare55" TEXT,
  "Spare56" TEXT,
  "Spare57" TEXT,
  "Spare58" TEXT,
  "Spare59" TEXT,
  "Spare60" TEXT,
  "Spare61" TEXT,
  "Spare62" TEXT,
  "Spare63" TEXT,
  "Spare64" TEXT,
  "Spare65" TEXT,
  "Spare66" TEXT,
  "Spare67" TEXT,
  "Spare68" TEXT,
  "Spare69" TEXT,
  "Spare70" TEXT,
  "Spare71" TEXT,
  "Spare72" TEXT,
  "Spare73" TEXT,
  "Spare74" TEXT,
  "Spare75" TEXT,
  "Spare76" TEXT,
  "Spare77" TEXT,
  "Spare78" TEXT,
  "Spare79" TEXT,
  "Spare80" TEXT,
  "Spare81" TEXT,
  "Spare82" TEXT,
  "Spare83" TEXT,
  "Spare84" TEXT,
  "Spare85" TEXT,
  "Spare86" TEXT,
  "Spare87" TEXT,
  "Spare88" TEXT,
  "MobileNo" TEXT COLLATE NOCASE
);
CREATE INDEX idx_Details_TestDate ON tbl_Details (TestDate);
CREATE INDEX idx_Details_VehicleNo ON tbl_Details (VehicleNo);
CREATE INDEX idx_Details_Result ON tbl_Details (Result);

CREATE TABLE tbl_Centre (
  "Name" TEXT COLLATE NOCASE,
  "Address1" TEXT COLLATE NOCASE,
  "Address2" TEXT COLLATE NOCASE,
  "Address3" TEXT COLLATE NOCASE,
  "PhoneNo" TEXT COLLATE NOCASE,
  "LabelCode" TEXT COLLATE NOCASE,
  "StationCode" TEXT COLLATE NOCASE,
  "LicenceNo" TEXT COLLATE NOCASE,
  "LicenceValidity" TEXT COLLATE NOCASE
);

CREATE TABLE tbl_Version (
  "Version" TEXT COLLATE NOCASE,
  "ReleasedDate" TEXT,
  "Description" TEXT
);

-- Seq keeps the shipped order: the position of a vehicle type selects its limits.
CREATE TABLE tbl_DropList (
  "EngineType" TEXT COLLATE NOCASE,
  "VehicleType" TEXT COLLATE NOCASE,
  "Seq" INTEGER NOT NULL UNIQUE
);

CREATE TABLE tbl_Models (
  "Type" TEXT COLLATE NOCASE,
  "Make" TEXT COLLATE NOCASE,
  "Model" TEXT COLLATE NOCASE
);
CREATE INDEX idx_Models_TypeMake ON tbl_Models (Type, Make);
