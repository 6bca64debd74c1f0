#pragma once

#include <QDate>
#include <QString>

// Generated tests for measuring on a full-size database: realistic certificate numbers (passed and
// failed series), vehicles tested several times over the years, owners, makes, readings, one row
// per test in date order. Deterministic for a given seed.
struct TestsDbOptions
{
    qint64 rows = 1000000;
    quint32 seed = 1;
    QString labelCode = QStringLiteral("AB");
    QString stationCode = QStringLiteral("017");
    QDate firstDate = QDate(2015, 1, 1);
    QDate lastDate = QDate(2024, 12, 31);
    // About how many tests each vehicle has (the pool of vehicles is rows / this).
    int testsPerVehicle = 3;
};

struct TestsDbResult
{
    qint64 rows = 0;
    qint64 milliseconds = 0;
};

// Appends opts.rows generated tests to the database file at path, creating it from the shipped
// schema and rows when it does not exist. One transaction and one prepared insert; the file is
// left in WAL mode like any database of the program. Throws TovixError.
TestsDbResult generateTestsDatabase(const QString& path, const TestsDbOptions& opts = {});

// The registration number of generated vehicle v ("WB12CD3456"-like, unique per v).
QString generatedVehicleNumber(qint64 v);
