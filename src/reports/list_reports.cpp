/*
 * Reads the tests of a period page by page for the list reports and shows them in a preview
 * window. DataEnvironment1 prepares one statement and pages by key: each read takes the (TestDate,
 * rowid) key of the previous page's last row and returns up to count rows after it, each with its
 * own key. ListReportWindow gathers the columns its report's controls are bound to plus
 * ExtraColumns, gives a DataEnvironment1 over them to its ListReport and starts the preview.
 * fillCentre and showJudgedCo write labels and install per-row and per-page callbacks. Closing
 * goes through DataReport_Terminate, which gives the toolbar back with the window's flag.
 */
#include "reports/list_reports.h"

#include "session/window_host.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/printer_choice.h"
#include "platform/numbers.h"
#include "platform/report/paged_output.h"
#include "platform/report/paged_preview.h"
#include "platform/tovix_error.h"
#include "inspection/certificate_source.h"
#include "inspection/saved_tests.h"
#include "reports/frm_reports.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <limits>

// --- The data command ------------------------------------------------------------------------

namespace {

// The columns are the reports' own fixed names (never text from outside), quoted because some
// hold "/". The index range starts at the key's day, and only that day's rows up to the key are
// passed over: the period's first day must not be a second lower bound, or every page would
// scan the index from the start of the period.
QString periodStatement(const QStringList& columns)
{
    // Each name gets a leading ", " so the list follows rowid: {"CO", "NM/RHC"} gives `, "CO",
    // "NM/RHC"`, and the bound columns start at result index 2.
    QString list;
    for (const QString& c : columns)
        list += QStringLiteral(", \"") + c + u'"';
    // Five placeholders in order: lower date, upper date, the key's date again for the tie test,
    // the key's rowid, and the page size.
    return QStringLiteral("select TestDate, rowid%1 from tbl_Details where TestDate >= ? and TestDate <= ? "
                          "and (TestDate > ? or rowid > ?) order by TestDate, rowid limit ?")
        .arg(list);
}

} // namespace

DataEnvironment1::DataEnvironment1(const QDate& from, const QDate& to, const QStringList& columns)
    : m_from(from), m_to(to), m_columns(columns), m_query(periodStatement(columns))
{
}

Report::RowBatch DataEnvironment1::read(const Report::RowKey& after, int count)
{
    Report::RowBatch batch;
    // Invalid dates or a count of zero or less give an empty batch without running the query.
    if (!m_from.isValid() || !m_to.isValid() || count <= 0)
        return batch;
    // The first page starts before the first row of the period's first day.
    const QVariant afterDate = after.size() == 2 ? after[0] : QVariant(Dates::toIso(m_from));
    // Any key that is not two values starts the period: its first day with the lowest qint64
    // rowid, so every row of that day passes "rowid > ?".
    const QVariant afterRow = after.size() == 2 ? after[1] : QVariant(std::numeric_limits<qint64>::min());
    const int n = int(m_columns.size());
    // afterDate is bound twice on purpose: once as the range's lower bound and once in the test
    // that skips the key's own day up to its rowid.
    withPrepared(m_query, {afterDate, Dates::toIso(m_to), afterDate, afterRow, count}, [&](QSqlQuery& q) {
        while (nextRow(q)) {
            QVariantList row;
            row.reserve(n);
            // Offset by 2 to pass over TestDate and rowid, which lead every row.
            for (int i = 0; i < n; ++i)
                row.append(q.value(i + 2));
            batch.rows.append(std::move(row));
            // The last key appended is what the next read passes as after.
            batch.keys.append(Report::RowKey{q.value(0), q.value(1)});
        }
    });
    return batch;
}

// --- The list report window ------------------------------------------------------------------

namespace {

// Collects each distinct dataField across all sections in layout order; unbound controls are
// skipped and a field keeps its first position.
QStringList boundColumns(const Report::ReportModel& model)
{
    QStringList out;
    for (const Report::Section& s : model.sections)
        for (const Report::Control& c : s.controls)
            if (!c.dataField.isEmpty() && !out.contains(c.dataField))
                out << c.dataField;
    return out;
}

// Dates as the system's short date, numbers in the program's number form, text as stored.
QString columnText(const QString& field, const QVariant& value)
{
    // A null value, such as a reading never stored, prints as an empty cell before any type is
    // looked at.
    if (value.isNull())
        return {};
    if (field == u"TestDate") {
        const QDate d = Dates::fromIso(value.toString());
        // TestDate is stored as ISO text; text that does not parse is shown as stored.
        return d.isValid() ? Dates::shortDate(d) : value.toString();
    }
    // Only doubles and integers go through the number form; readings stored as text keep their
    // stored spelling.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Num::toText(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace

ListReportWindow::ListReportWindow(const Report::ReportDesign& design, OpenFlag flag)
    : PeriodReport(QString::fromLatin1(design.name), QString::fromLatin1(design.caption), flag), List(design)
{
    // Every cell of the list is turned into text by columnText.
    List.format = columnText;
    // The sections are laid out across the middle of the paper, a quarter inch from its top and
    // bottom edges.
    List.leftMargin = std::max(0.0, (List.Model.pageWidth - List.Model.reportWidth) / 2);
    List.topMargin = 360;
    List.bottomMargin = 360;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    lblPages = new QLabel(this);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    cmdReadAgain = new QPushButton(QStringLiteral("Read &again"), this);
    cmdReadAgain->setObjectName(QStringLiteral("cmdReadAgain"));
    // Hidden until showPages finds that the preview failed.
    cmdReadAgain->setVisible(false);
    bar->addWidget(cmdPrint);
    bar->addSpacing(12);
    bar->addWidget(lblPages);
    bar->addSpacing(12);
    bar->addWidget(cmdReadAgain);
    bar->addStretch();
    layout->addLayout(bar);
    Preview = new PagedPreviewPane(&List, this);
    layout->addWidget(Preview, 1);
    connect(cmdPrint, &QPushButton::clicked, this, &ListReportWindow::printClicked);
    connect(cmdReadAgain, &QPushButton::clicked, Preview, &PagedPreviewPane::readAgain);
    connect(Preview, &PagedPreviewPane::pagesFound, this, &ListReportWindow::showPages);
    // Queued: a page that cannot be read may be found while the preview paints.
    connect(
        Preview, &PagedPreviewPane::failed, this,
        [](int number, const QString& description) {
            // A later page's failure adds IncompleteText, since the pages already read stay shown.
            Dialogs::error(QStringLiteral("Run time error : "), number, QStringLiteral("\r\n"),
                           description + QStringLiteral("\r\n\r\n") + QString::fromLatin1(IncompleteText));
        },
        Qt::QueuedConnection);
    resize(900, 700);
}

void ListReportWindow::SetReportLabel(Report::Control& label, const QString& text)
{
    label.caption = text;
}

QString ListReportWindow::creationTime(const QDateTime& t)
{
    // The C locale keeps AM/PM in English whatever the system's language; the date is month first,
    // separated by colons.
    return QLocale::c().toString(t, QStringLiteral("hh:mm:ss AP  MM:dd:yyyy"));
}

// Model refers to List.Model, so these captions go straight into the report the preview draws.
void ListReportWindow::fillCentre(const QString& phonePrefix, const QString& timeLabel, const QString& identityLabel)
{
    const App& a = app();
    Report::Section& header = Model.section(QStringLiteral("Section4"));
    SetReportLabel(header.control(QStringLiteral("Label2")), a.CentreName);
    SetReportLabel(header.control(QStringLiteral("Label3")), a.CentreAddress1 + QStringLiteral(", ") + a.CentreAddress2);
    SetReportLabel(header.control(QStringLiteral("Label4")), a.CentreAddress3);
    SetReportLabel(header.control(QStringLiteral("Label5")), phonePrefix + a.CentrePhone);
    SetReportLabel(header.control(QStringLiteral("Label6")), a.CentreLicenceNo);
    Report::Section& footer = Model.section(QStringLiteral("Section3"));
    SetReportLabel(footer.control(timeLabel), creationTime(Clock::now()));
    SetReportLabel(footer.control(identityLabel), a.IdentificationString);
}

void ListReportWindow::showReport()
{
    // The period labels are written before the window is shown, so the first page painted already
    // carries them.
    writePeriodLabels();
    // With a main window the report opens as an MDI child; without one it opens as a top-level
    // window.
    if (auto* mw = windowHost())
        mw->showMdiChild(this);
    else
        show();
    try {
        // Bound columns come first and extra ones are appended only if missing, so callbacks look
        // columns up by name rather than by position.
        QStringList columns = boundColumns(List.Model);
        for (const QString& c : ExtraColumns)
            if (!columns.contains(c))
                columns << c;
        // A read failure while the source is set or the first page is read lands in the catch
        // below, which tells it and closes the window.
        List.setSource(std::make_unique<DataEnvironment1>(Period.from, Period.to, columns));
        Preview->start();
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Run time error : "), e.number, QStringLiteral("\r\n"), e.description);
        close();
    }
}

// Must run before showReport: it adds to ExtraColumns, which showReport reads when it builds the
// source.
void ListReportWindow::showJudgedCo(const QString& both)
{
    const QString co = QStringLiteral("CO"), corrected = QStringLiteral("COCorrect"), flag = QStringLiteral("COCorrectFlag");
    const QString firstCo = Details::columnNames().at(Details::FirstFuelCO);
    const QString firstCorrected = Details::columnNames().at(Details::FirstFuelCOCorrect);
    ExtraColumns << co << corrected << flag << firstCo << firstCorrected;
    struct Columns
    {
        qsizetype co, corrected, flag, firstCo, firstCorrected;
    };
    // Column positions are looked up on each call, because sourceColumns is known only after
    // showReport has set the source; a missing name gives -1 and row.value(-1) an invalid value.
    const auto columns = [this, co, corrected, flag, firstCo, firstCorrected] {
        const QStringList c = List.sourceColumns();
        return Columns{c.indexOf(co), c.indexOf(corrected), c.indexOf(flag), c.indexOf(firstCo), c.indexOf(firstCorrected)};
    };
    // A row judged on measured CO keeps the bound control's text; only corrected or bi-fuel rows
    // rewrite the cell's caption.
    List.fillRow = [columns, co, corrected](Report::Section& detail, const QVariantList& row) {
        const Columns c = columns();
        const QVariant flagged = row.value(c.flag);
        const bool onCorrected = SavedTests::judgedOnCorrectedCo(flagged);
        Report::Control& cell = detail.control(QStringLiteral("txtCO"));
        // A bi-fuel test stored with its first run: both runs' CO in the order they ran, each as
        // the test's flag has it, on two lines of the cell ("0.81 /", "0.21").
        const QVariant first = SavedTests::judgedCo(row.value(c.firstCo), row.value(c.firstCorrected), flagged);
        if (!first.isNull()) {
            const QString mark = onCorrected ? QStringLiteral("*") : QString();
            // The second run's CO comes from the ordinary CO columns, judged by the same flag as
            // the first.
            const QString last = columnText(co, SavedTests::judgedCo(row.value(c.co), row.value(c.corrected), flagged));
            // First 0.72 and last 0.20 judged on corrected CO give "0.72* / 0.20*".
            cell.caption = Num::trimBlanks(columnText(co, first)) + mark + QStringLiteral(" / ") + Num::trimBlanks(last) + mark;
            cell.fit = Report::Fit::Shrink;
            // The cell takes the vehicle number cell's height so the two values fit on two lines.
            cell.height = detail.control(QStringLiteral("txtVehicleNo")).height;
            return;
        }
        if (onCorrected)
            cell.caption = columnText(corrected, row.value(c.corrected)) + u'*';
    };
    // Per page: a page of only measured rows, or one with no rows, is headed "CO".
    List.fillPageHeader = [columns, both](Report::Section& header, const QList<QVariantList>& rows) {
        const Columns c = columns();
        bool measured = false, correctedCo = false;
        for (const QVariantList& row : rows)
            (SavedTests::judgedOnCorrectedCo(row.value(c.flag)) ? correctedCo : measured) = true;
        SetReportLabel(header.control(QStringLiteral("Label22")),
                       measured && correctedCo ? both
                       : correctedCo           ? QStringLiteral("CO*")
                                               : QStringLiteral("CO"));
    };
}

QString ListReportWindow::print()
{
    // Throws TovixError when a page cannot be read or printing fails; printClicked catches it.
    return Report::printPages(List);
}

void ListReportWindow::printClicked()
{
    try {
        // The returned PDF path is not used here.
        print();
        // Printing has read every page: a preview stopped by a failure goes on from there.
        Preview->readAgain();
    } catch (const TovixError& e) {
        // showFailure decides how the failure is told; the callback gives it the plain error box.
        PrinterChoice::showFailure(e, [](const TovixError& shown) {
            Dialogs::error(QStringLiteral("Run time error : "), shown.number, QStringLiteral("\r\n"), shown.description);
        });
    }
}

void ListReportWindow::showPages(int pages, bool complete)
{
    // The button follows the preview's failure state on every count update.
    cmdReadAgain->setVisible(Preview->hasFailed());
    if (Preview->hasFailed()) {
        lblPages->setText(QStringLiteral("Pages: %1 read; the rest could not be read.").arg(pages));
        // After a failure the count says how far reading got and no longer reports completeness.
        return;
    }
    // The report itself prints its headings without rows; the bar above it says why.
    if (complete && List.rowCount() == 0)
        lblPages->setText(QStringLiteral("Pages: %1    No tests in this period.").arg(pages));
    else
        lblPages->setText(complete ? QStringLiteral("Pages: %1").arg(pages) : QStringLiteral("Pages: %1 ...").arg(pages));
}

void ListReportWindow::DataReport_Terminate()
{
    // m_flag is the flag this window was created with, so each report gives back its own flag.
    RestoreToolbarAfterReport(m_flag);
}

void ListReportWindow::Form_Unload()
{
    DataReport_Terminate();
}

void ListReportWindow::closeEvent(QCloseEvent* event)
{
    // Only a visible MDI frame is closed after the base handling; a top-level window has no such
    // parent.
    PeriodReport::closeEvent(event);
    // Closed from the program (CloseTopWindow): its MDI frame goes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->isVisible())
        frame->close();
}

