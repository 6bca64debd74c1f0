#include "certificates/common/print_prom.h"

#include "session/app_state.h"
#include "session/toolbar_state.h"
#include "certificates/common/certificate_layout.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/print_certificate.h"
#include "inspection/frm_new.h"
#include "inspection/frm_open.h"
#include "inspection/numbering.h"
#include "inspection/record_store.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/disk_stop.h"
#include "platform/numbers.h"
#include "platform/printer.h"
#include "platform/printer_choice.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Karnataka = 12;

void showPrintError(const TovixError& e)
{
    Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\n\r\n"), e.description,
                   QStringLiteral("Print Info"));
}

// A print that failed for want of a chosen printer: the settings window can't be opened from here
// (the test or saved-test window holds the test), so the choice comes right after the error and
// the next Print goes to the printer chosen.
void showPrintFailure(const TovixError& e)
{
    PrinterChoice::showFailure(e, showPrintError);
}

// Twips to pixels at 15 twips a pixel.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

} // namespace

Print_Prom::Print_Prom()
{
    setObjectName(QStringLiteral("Print_Prom"));
    setWindowTitle(QStringLiteral("Dialog Caption"));
    setFixedSize(twips(0, 0, 3315, 1035).size() + QSize(0, 10));
    Label1 = new QLabel(QStringLiteral("Do you want Print Report."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(360, 240, 2415, 255));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    Label1->setFont(f);
    // The design's box is cut to its font; the substitute font here is wider, so the box (and the
    // window with it) takes the whole question.
    const int textWidth = Label1->fontMetrics().horizontalAdvance(Label1->text()) + 6;
    if (textWidth > Label1->width()) {
        Label1->resize(textWidth, Label1->height());
        setFixedWidth(std::max(width(), Label1->x() + textWidth + 360 / 15));
    }
    OKButton = new QPushButton(QStringLiteral("Print"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(twips(240, 600, 1215, 375));
    OKButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(twips(1920, 600, 1215, 375));
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &Print_Prom::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &Print_Prom::CancelButton_Click);
    setDefaultInstance(this);
}

void Print_Prom::OKButton_Click()
{
    const App& a = app();
    CertificateReport* report = CertificateLayout(a.StateIndex).loadedReport();
    // A new test's print: from the test window, or its first from the saved-test window showing it.
    const frmNew* owner = testWindowPrinted();
    const bool newTest = a.ActiveRecordForm == 1 || (owner && owner->savedUnprinted());
    // Its jobs are kept until its print is confirmed: should the test be withdrawn, or a print of
    // it come out spoiled, those still waiting in a queue are cancelled.
    const QString jobOwner = owner && newTest ? owner->Text1[0]->text() : QString();
    const qsizetype keptBefore = jobOwner.isEmpty() ? 0 : Printer::keptJobs(jobOwner).size();
    try {
        if (!report)
            throw TovixError(91, QStringLiteral("There is no certificate to print."));
        report->print(jobOwner);
    } catch (const TovixError& e) {
        m_printFailed = true;
        showPrintFailure(e);
        return;
    }
    // A print has gone out: the printer is no longer at fault, and closing asks again.
    m_printFailed = false;
    // The job this print handed to a queue, if the print system took one.
    std::optional<Printer::SentJob> thisJob;
    if (!jobOwner.isEmpty())
        if (const QList<Printer::SentJob> kept = Printer::keptJobs(jobOwner); kept.size() > keptBefore)
            thisJob = kept.last();

    if (a.StateIndex == Karnataka && newTest) {
        const Dialogs::Answer answer =
            Dialogs::message(QStringLiteral("Do you get printout properly ?"), QStringLiteral("Print Info"),
                             Dialogs::Icon::Information, Dialogs::Buttons::YesNo);
        if (answer == Dialogs::Answer::No) {
            // The spoiled print, and every earlier print of the test, must never come out of a
            // queue later: the certificate is printed again under the number issued again.
            takeBackWaitingJobs(jobOwner, {}, true);
            HandleSpoiledPrint();
            return;
        }
    }
    // Marked printed before the certificate closes, so that its closing no longer offers Print.
    markTestWindowPrinted(thisJob);
    if (a.StateIndex == Karnataka && newTest)
        if (CertificateReport* open = CertificateLayout(a.StateIndex).loadedReport())
            open->close();
    if (a.StateIndex == Karnataka)
        Printed = true;
    accept();
}

void Print_Prom::takeBackWaitingJobs(const QString& owner, const std::optional<Printer::SentJob>& spare,
                                     bool keepFailed)
{
    if (owner.isEmpty())
        return;
    for (const Printer::CancelFailure& f : Printer::cancelJobs(owner, spare, keepFailed))
        Dialogs::message(Printer::notCancelledText(owner, f, Printer::Superseded::PrintedAgain),
                         QStringLiteral("Print Info"), Dialogs::Icon::Critical);
}

// The test window whose test this print is: the test window's own print, or the saved-test window
// showing the test the test window holds (the toolbar's Open, answered No to the withdrawal,
// leaves the test window open behind it). Null for any other print.
frmNew* Print_Prom::testWindowPrinted()
{
    frmNew* test = frmNew::loaded();
    if (!test)
        return nullptr;
    switch (app().ActiveRecordForm) {
    case 1: return test;
    case 2: {
        const frmOpen* shown = frmOpen::loaded();
        return shown && shown->cboPuccNo->currentText() == test->Text1[0]->text() ? test : nullptr;
    }
    default: return nullptr;
    }
}

// The test window's test has its certificate: it is no longer "saved and unprinted". The jobs of
// its earlier prints that still wait are taken back; this print's own (printedJob) is left to
// finish.
void Print_Prom::markTestWindowPrinted(const std::optional<Printer::SentJob>& printedJob)
{
    if (frmNew* test = testWindowPrinted()) {
        test->markPrinted();
        takeBackWaitingJobs(test->Text1[0]->text(), printedJob, false);
    }
}

void Print_Prom::keepUnprintedTest()
{
    try {
        CloseCertificate();
    } catch (const TovixError& e) {
        Dialogs::message(e.description, QStringLiteral("Info"), Dialogs::Icon::Critical);
    }
    if (frmNew* test = frmNew::loaded())
        test->offerPrintAgain();
}

void Print_Prom::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    ProtocolDialog::keyPressEvent(event);
}

void Print_Prom::CancelButton_Click()
{
    Printed = false;
    reject();
}

QString ReissueCertificateNumber(const QString& oldNumber, const QString& result, const QString& labelCode,
                                 const QString& stationCode, double* storedSerial, QString* counterNotWritten)
{
    const bool passed = result.toUpper() == u"PASS";
    const QString counter = passed ? QStringLiteral("PASSPUCC") : QStringLiteral("FAILPUCC");
    const QString prefix = (passed ? QString() : QStringLiteral("F")) + labelCode + stationCode;
    // The test keeps its serial. The counter, read past the stored tests as the test window reads
    // it (a save whose counter could not be written leaves it behind its test), names it unless
    // numbers were given past it since the save (a restore of the centre's later tests raises it):
    // then the test keeps its whole number as stored, since the counter's number may be another
    // test's.
    const QString serial = Num::trimBlanks(oldNumber).right(6);
    const QString stored = SettingsStore::get(counter);
    const QString past = RecordStore::counterPastStoredOrAsStored(counter, prefix);
    const bool counterNamesTest = !past.isEmpty() && Num::toText(Num::val(past) + 1000000).right(6) == serial;
    const QString newNumber = counterNamesTest ? prefix + serial : oldNumber;
    QSqlQuery q = sqlExec(QStringLiteral("select CerNo from tbl_Details where PUCCNo = ?"), {oldNumber});
    if (!nextRow(q))
        throw TovixError(ErrorNo::NoCurrentRecord, QStringLiteral("The test ") + oldNumber + QStringLiteral(" is not stored."));
    // A passed test's form serial is its number's serial, or the one its row holds that ends in
    // it (at the wrap, the test of serial 000000 holds the form 1000000). A failed test has none
    // and keeps its 0.
    const double rowSerial = q.value(0).toDouble();
    const double cerNo = !passed || std::fmod(rowSerial, 1000000.0) == Num::val(serial) ? rowSerial : Num::val(serial);
    q.finish();

    // The row first: a row that cannot be rewritten leaves the test as it was stored, and the
    // counter with it. The serial is the test's own, so its photograph keeps the name its row
    // holds. A row that keeps its number and form serial is left as it is (nothing to write on a
    // full disk).
    if (newNumber != oldNumber || cerNo != rowSerial) {
        // A rewrite the disk leaves unknown stops the program; the start reads back which number
        // the test holds.
        const DiskStop::Writing writing(
            QStringLiteral("the test %1 was being stored again for its new certificate").arg(Num::trimBlanks(oldNumber)),
            QStringLiteral("The test may be stored under %1 or as it was.").arg(Num::trimBlanks(newNumber)),
            QStringLiteral("Then open the saved tests, look for it and print its certificate from there."));
        int changed = 0;
        try {
            QSqlQuery u = passed ? sqlExec(QStringLiteral("update tbl_Details set PUCCNo = ?, CerNo = ? where PUCCNo = ?"),
                                           {newNumber, cerNo, oldNumber})
                                 : sqlExec(QStringLiteral("update tbl_Details set PUCCNo = ? where PUCCNo = ?"),
                                           {newNumber, oldNumber});
            changed = u.numRowsAffected();
        } catch (const TovixError& e) {
            throw TovixError(e.number, QStringLiteral("The test %1 stays saved as it was; its certificate was not made "
                                                      "again.\n%2")
                                           .arg(Num::trimBlanks(oldNumber), failureToldFor(e, QStringLiteral("changed"))));
        }
        if (changed != 1)
            throw TovixError(ErrorNo::NoCurrentRecord, QStringLiteral("The test ") + oldNumber + QStringLiteral(" is not stored."));
        Printer::moveJobs(oldNumber, newNumber);
    }

    // The counter names the serial again, or is raised to it when the serial comes after it in
    // counting order (a counter behind its test); one that stands at or past it stays (a restore
    // of later tests raised it, also across the wrap). One that cannot be written changes nothing
    // for the test: it keeps its number, and the next number goes on after the stored tests all
    // the same; the operator is told as after Save.
    const bool raise = counterNamesTest || Numbering::comesAfter(qint64(Num::val(serial)), Numbering::standsAt(past));
    if (raise && stored != serial && !SettingsStore::set(counter, serial)
        && counterNotWritten)
        *counterNotWritten = RecordStore::counterNotWrittenText(newNumber, {counter}, SettingsStore::lastFailureReason());
    if (storedSerial)
        *storedSerial = cerNo;
    return newNumber;
}

void Print_Prom::HandleSpoiledPrint()
{
    App& a = app();
    frmNew* test = testWindowPrinted();
    if (!test)
        return;
    QString newNumber, counterNotWritten;
    double storedSerial = 0;
    try {
        newNumber = ReissueCertificateNumber(test->Text1[0]->text(), test->Text1[28]->text(), a.CentreLabelCode,
                                             a.CentreStationCode, &storedSerial, &counterNotWritten);
    } catch (const TovixError& e) {
        showPrintError(e);
        return;
    }
    test->renumberSavedTest(newNumber, storedSerial);
    if (!counterNotWritten.isEmpty())
        RecordStore::tellCounterNotWritten(counterNotWritten, QStringLiteral("Print Info"));
    // Printed from the saved-test window: it shows the test under its number again, and the
    // certificate is built from that.
    if (a.ActiveRecordForm == 2)
        if (frmOpen* shown = frmOpen::loaded())
            shown->showCertificateNo(newNumber);

    try {
        if (CertificateReport* open = CertificateLayout(a.StateIndex).loadedReport())
            open->close();
        LockToolbarForPrint();
        ReopenReportConnection(true);
        a.Flags.OpenFlagCertificate = true;
        CertificateLayout(a.StateIndex).builder();
    } catch (const TovixError& e) {
        showPrintError(e);
    }
}

bool Print_Prom::closingAllowed()
{
    const App& a = app();
    if (Printed) {
        MainToolbar::showClose();
        return true;
    }
    // A print that failed is no reason to withdraw the test, nor to leave it unprintable: it waits
    // for a printer, and the test window offers Print again as after Save (in every state).
    if (m_printFailed && a.ActiveRecordForm == 1) {
        const frmNew* test = frmNew::loaded();
        if (a.StateIndex == Karnataka || (test && test->savedUnprinted())) {
            keepUnprintedTest();
            return true;
        }
    }
    // Only a test of the test window can be withdrawn.
    if (a.StateIndex != Karnataka || a.ActiveRecordForm != 1)
        return true;
    const Dialogs::Answer answer = Dialogs::message(QStringLiteral("Are you sure you want cancel test result ?"),
                                                    QStringLiteral("Information"), Dialogs::Icon::None,
                                                    Dialogs::Buttons::YesNo);
    if (answer != Dialogs::Answer::Yes)
        return false;
    // The test window's own withdrawal (row, counter, photograph, Print disabled); it reports its
    // own failure, and the prompt closes either way. A withdrawal refused leaves the test saved
    // and unprinted: it is kept as after a failed print, its certificate closed and the test
    // window's Print offered again, so that it can still be printed (or withdrawn once it can be).
    frmNew* test = frmNew::loaded();
    if (!test)
        return true;
    if (test->RollbackUnprintedTest())
        CloseTopWindow();
    else
        keepUnprintedTest();
    return true;
}

void Print_Prom::done(int r)
{
    if (isUnloaded(this) || closingAllowed())
        ProtocolDialog::done(r);
}
