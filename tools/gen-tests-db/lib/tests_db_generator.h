#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QTextStream;

// Generated tests for measuring on a full-size database: realistic certificate numbers (passed and
// failed series), vehicles tested several times over the years, owners, makes, readings, one row
// per test in date order, the centre that numbered them, and on request a small photograph per
// test. Deterministic for a given seed.
struct TestsDbOptions
{
    qint64 rows = 1000000;
    quint32 seed = 1;
    // The centre's codes in the certificate numbers. A database whose centre row already holds
    // its label and station codes keeps them and its numbers follow them; otherwise the centre row
    // is filled with a made-up centre that has these codes.
    QString labelCode = QStringLiteral("AB");
    QString stationCode = QStringLiteral("017");
    // Writes a small JPEG photograph for every generated test into the folder "Picture" beside
    // the database, under the name its Picture column holds; a file already there is kept.
    bool photos = false;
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
// schema and rows when it does not exist. One transaction and one prepared insert; the
// photographs are written once the rows are committed; the file is left in WAL mode like any
// database of the program. Throws TovixError.
TestsDbResult generateTestsDatabase(const QString& path, const TestsDbOptions& opts = {});

// The command tovix-gen-tests-db, given its arguments (without the program's name): prints its
// usage for --help and refuses an unknown option or a malformed number with the usage on err,
// writing nothing in either case. Returns the exit code: 0 done or help, 1 generation failed, 2
// refused.
int runGenTestsDbCommand(const QStringList& args, QTextStream& out, QTextStream& err);
QString genTestsDbUsage();

// The registration number of generated vehicle v ("WB12CD3456"-like, unique per v).
QString generatedVehicleNumber(qint64 v);
