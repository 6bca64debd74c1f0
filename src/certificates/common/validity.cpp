/*
 * Derives a certificate's valid-upto date, and reads and writes certificate dates. The text
 * overload of CalcValidUpto picks the Valid text, turns its first character into a month count,
 * parses the test date and applies the date rule. It then leaves the result in the function-local
 * static behind ValidUptoDate, which builders read afterwards.
 */
#include "certificates/common/validity.h"

#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

int ValidityMonths(const QString& validText)
{
    if (validText.isEmpty())
        return 6;
    const QChar first = validText.at(0);
    return first >= u'0' && first <= u'9' ? first.digitValue() : 0;
}

QDate CalcValidUpto(const QDate& testDate, int months)
{
    const QDate reached = testDate.addMonths(months);
    if (testDate.month() == 8) {
        const int february = QDate(testDate.year() + 1, 2, 1).daysInMonth();
        // Worked: 29 Aug 2015 + 6 months reaches 29 Feb 2016; February 2016 has 29 days and 29 <
        // 30, so the day is still subtracted, giving 28 Feb 2016.
        if ((february == 28 && testDate.day() >= 29) || (february == 29 && testDate.day() >= 30))
            return reached;
    }
    return reached.addDays(-1);
}

QDate& ValidUptoDate()
{
    static QDate date;
    return date;
}

QString ValidityTextOf(const std::optional<QString>& issued)
{
    return issued ? *issued : SettingsStore::get(QStringLiteral("Valid"));
}

QDate CalcValidUpto(const QString& testDateText, const std::optional<QString>& issued)
{
    const int months = ValidityMonths(ValidityTextOf(issued));
    const QDate testDate = CertificateDate(testDateText);
    ValidUptoDate() = CalcValidUpto(testDate, months);
    return ValidUptoDate();
}

QDate CertificateDate(const QString& text)
{
    const QString t = Num::trimBlanks(text);
    for (const char* format : {"dd/MMM/yyyy", "dd/MMM/yy", "dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = Dates::fromText(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
}

QString CertificateDateText(const QDate& date)
{
    return Dates::toText(date, QStringLiteral("dd/MMM/yyyy"));
}
