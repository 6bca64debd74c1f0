#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The date up to which a certificate is valid.
//
// The test date plus the configured number of months (setting Valid, "3 Months" or "6 Months";
// only its first character counts, a non-digit counting 0; empty means 6), minus one day. A test
// made in August whose day lies beyond the length of the following February keeps the date
// reached without subtracting the day (31 Aug 2016 + 6 months -> 28 Feb 2017; 30 Aug 2015 ->
// 29 Feb 2016). Adding months keeps the day of month or takes the last day of a shorter month.

// The month count of a Valid setting's text.
int ValidityMonths(const QString& validText);

// The rule itself, without settings or state.
QDate CalcValidUpto(const QDate& testDate, int months);

// The Valid text a test's validity is counted by: the one it was issued with (kept with the test
// at its save), else - a test stored before tests kept theirs, or one not saved yet - the setting
// Valid as it stands, read afresh.
QString ValidityTextOf(const std::optional<QString>& issued);

// The builders' call: the months of ValidityTextOf(issued), the test-date text converted
// (CertificateDate); leaves the result in ValidUptoDate and returns it. A text that is no date
// throws TovixError 13 (type mismatch) before anything changes.
QDate CalcValidUpto(const QString& testDateText, const std::optional<QString>& issued = std::nullopt);

// The result of the last successful CalcValidUpto(text) call (application-wide).
QDate& ValidUptoDate();

// A date as the record windows show it: "05/Mar/2016" or "05/Mar/16" (two-digit years are
// 20yy), or the saved-test window's "05/03/2016". Throws TovixError 13 when it is none of them.
QDate CertificateDate(const QString& text);
// "05/Mar/2016": how certificates print a date.
QString CertificateDateText(const QDate& date);
