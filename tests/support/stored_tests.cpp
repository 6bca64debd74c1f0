/*
 * Builds tbl_Details rows by column ordinal, inserts them with one bound placeholder per column,
 * and swaps the working database for a generated one. storedTestRow() starts from a fixed petrol
 * test and storedRowOf() pads it to every column and applies overrides.
 */
#include "stored_tests.h"

#include "platform/database.h"
#include "inspection/saved_tests.h"
#include "tests_db_generator.h"

#include <QFile>
#include <QStringList>

using namespace SavedTests;

QVariantList storedRowOf(const QVariantList& leading, const QMap<int, QVariant>& overrides)
{
    // Count null values; leading must not hold more than Col::Count values, since each lands at
    // its own index.
    QVariantList v(Col::Count);
    for (int i = 0; i < leading.size(); ++i)
        v[i] = leading[i];
    // Set after the leading values, so it replaces one in that column; overrides come last and
    // replace both.
    v[Col::MobileNo] = "+919876543210";
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        v[it.key()] = it.value();
    return v;
}

QVariantList storedTestRow(const QMap<int, QVariant>& overrides)
{
    const QVariantList base = {
        "AB017000042", "RINA DAS", "12, PARK STREET", "KOLKATA", "-", "2016-03-05", "10:15 AM", 123456.0,
        "WB02AB1234", "2011", "4 Stroke", "2W Mfg After 31st Mar 2000", "HONDA", "ACTIVA", "Petrol", "YES",
        "E123", "C456", "12345", "P42.qzp", "3.5", "4500", "", "----", "1200", "--", "12.50", "1.20", "--",
        "0.45", "900", "70", "--", "--", "1.010", "14.70", "0.5", "PASS", 60.0, 3, "False"};
    // insert() lets a caller's own RegRHC replace this null.
    QMap<int, QVariant> o{{Col::RegRHC, QVariant()}}; // not written for a petrol test
    o.insert(overrides);
    return storedRowOf(base, o);
}

void insertStoredRow(const QVariantList& v)
{
    QStringList marks;
    for (int i = 0; i < Col::Count; ++i)
        marks << QStringLiteral("?");
    // Values are bound by position, so v must hold one value per column in the table's order.
    sqlExec(QStringLiteral("insert into tbl_Details values (%1)").arg(marks.join(u',')), v);
}

qint64 scaleTestRows()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariable("TOVIX_SCALE_ROWS").toLongLong(&ok);
    // An unset, non-numeric, zero or negative value falls back to 200,000.
    return ok && n > 0 ? n : 200000;
}

void replaceWithGeneratedTests(qint64 rows, const QDate& first, const QDate& last)
{
    Database::close();
    // The -wal and -shm files go too, so the new file never meets an old journal.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(Database::filePath() + QLatin1String(suffix));
    TestsDbOptions opts;
    opts.rows = rows;
    // A null (invalid) date keeps the generator's own default.
    if (first.isValid())
        opts.firstDate = first;
    if (last.isValid())
        opts.lastDate = last;
    generateTestsDatabase(Database::filePath(), opts);
    Database::open();
}
