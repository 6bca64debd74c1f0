#pragma once

#include <QDate>
#include <QString>

// What the reports window's Reports button asks for: the period of the current page, checked,
// and the texts the chosen report shows for it. Widget-free: the window hands in what its
// controls hold and today's date.
namespace ReportPeriod {

enum class Page { Daily, Monthly, Summary, Account };

struct Entries
{
    Page page = Page::Daily;
    QDate daily;              // DTPicker5 (null: the picker holds no date)
    bool dailyByMonth = false; // Check1, "Daily report based on Month."
    int month = 1;            // Combo1, 1 to 12
    int year = 2000;          // Text1
    QDate from, to;           // DTPicker1/2 (Summary) or DTPicker3/4 (Account)
};

struct Request
{
    QString refusal;    // the "Alert message" text when the period is refused; empty when accepted
    QDate from, to;     // ReportFromDate, ReportToDate (inclusive)
    QString title;      // the report's title label when the page sets one ("MONTHLY REPORT", ...)
    QString periodText; // the period label (Label8, or Label10 on the summary report)
    QString toText;     // the second period label (Label11 of the summary report, Label9 of the account report)
    QString dataFrom, dataTo; // the period as the daily and account reports' data command takes it
    bool accepted() const { return refusal.isEmpty(); }
};

Request request(const Entries& e, const QDate& today);

// The year spinner: Down stops at 2000, Up at the current year.
int yearDown(int year);
int yearUp(int year, const QDate& today);

// The twelve month names of the Monthly page, January first.
QStringList monthNames();

} // namespace ReportPeriod
