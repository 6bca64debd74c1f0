#pragma once

#include <QDate>
#include <QMap>
#include <QVariant>
#include <QVariantList>

// Stored tests for the tests that read tbl_Details back.

// A test as the test window saves it: AB017000042, vehicle WB02AB1234, a petrol test with the CO
// corrector off, photograph P42.qzp, RegRHC/NMHC not written; overrides by ordinal.
QVariantList storedTestRow(const QMap<int, QVariant>& overrides = {});

// A row of every column (SavedTests::Col::Count values): the leading ones in order, the mobile number +919876543210, then the
// overrides by ordinal.
QVariantList storedRowOf(const QVariantList& leading, const QMap<int, QVariant>& overrides = {});

// Appends a row of every column by ordinal, every value bound.
void insertStoredRow(const QVariantList& row);

// For the scale tests: how many tests to generate (TOVIX_SCALE_ROWS, else 200,000) and the time
// every step must stay under: well under a second, with room for a loaded build machine.
qint64 scaleTestRows();
inline constexpr qint64 ScaleBudgetMs = 500;

// The working database replaced by one of `rows` generated tests from `first` to `last` (the
// generator's defaults when null): the file closed, removed with its journal, made and opened.
void replaceWithGeneratedTests(qint64 rows, const QDate& first = {}, const QDate& last = {});
