// The test window's Save, Reset, Karnataka's withdrawal of an unprinted test, the test as shown
// (the value printing reads) and closing.
#include "inspection/frm_new.h"
#include "inspection/frm_new_parts.h"

#include "session/app_state.h"
#include "session/toolbar_state.h"
#include "inspection/numbering.h"
#include "inspection/record_store.h"
#include "inspection/save_checks.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "platform/video_capture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <optional>

using namespace FrmNewParts;
using VehicleValidation::Box;

namespace {

// The hourglass for the length of a handler, the default pointer again on every way out.
struct Hourglass
{
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { restore(); }
    void restore()
    {
        if (on)
            QApplication::restoreOverrideCursor();
        on = false;
    }
    bool on = true;
};

} // namespace

// --- Saving -------------------------------------------------------------------------------------

void frmNew::cmdSave_Click()
{
    Hourglass hourglass;
    RecordStore::SaveResult saved;
    CertificateSource s;
    try {
        s = certificateSource();
        if (const auto fail = SaveChecks::checkBeforeSave(s, cboMake->currentIndex() >= 0, cboModel->currentIndex() >= 0,
                                                          app().AnalyserModel, app().StateIndex)) {
            hourglass.restore();
            Dialogs::message(fail->text, fail->title, Dialogs::Icon::Critical);
            if (fail->focus >= 0)
                Text1[fail->focus]->setFocus(Qt::OtherFocusReason);
            return;
        }
        const bool check = SaveChecks::readCheckSetting();
        app().CoCorrector = check;
        // The test is issued with the validity the centre gives now; every print of it keeps that.
        s.validity = SettingsStore::get(QStringLiteral("Valid"));
        const QVariantList row = Details::detailsRow(s, check, {});
        saved = RecordStore::saveTest({row, Text1[Box::PuccNo]->text(), Text1[Box::Result]->text()},
                                    [this](const QString& path) { camera->saveFrame(path); });
    } catch (const TovixError& e) {
        // Nothing stored: Save stays available.
        hourglass.restore();
        cmdSave->setEnabled(true);
        RecordStore::showSaveError(e);
        return;
    }

    // The test is stored: from here the window is locked whatever is reported, and its date and
    // time are those stored with it until Reset begins the next test.
    m_savedUnprinted = true;
    m_holdsSavedTest = true;
    m_storedSerial = s.certificateSerial;
    m_issuedValidity = s.validity;
    Timer1->stop();
    Text1[Box::Date]->setText(s.testDate);
    Text1[Box::Time]->setText(s.testTime);
    MainToolbar::setTag(TbButton::Print, cboFuel->currentText());
    hourglass.restore();
    if (saved.afterCommit)
        RecordStore::showSaveError(*saved.afterCommit);
    else if (!saved.counterNotWritten.isEmpty())
        RecordStore::tellCounterNotWritten(saved.counterNotWritten, QStringLiteral("Saving test result") + QString(12, u' '));
    else
        Dialogs::message(QStringLiteral("data has been saved successfully."),
                         QStringLiteral("Saving test result") + QString(12, u' '));
    SetInputsLocked(true);
    cmdSave->setEnabled(false);
    MainToolbar::setEnabled(TbButton::Print, true);
}

void frmNew::offerPrintAgain()
{
    if (!m_savedUnprinted || app().ActiveRecordForm != 1)
        return;
    MainToolbar::setTag(TbButton::Print, cboFuel->currentText());
    MainToolbar::setEnabled(TbButton::Print, true);
}

void frmNew::renumberSavedTest(const QString& number, double storedSerial)
{
    Text1[Box::PuccNo]->setText(number);
    m_storedSerial = storedSerial;
}

void frmNew::takeNextNumber()
{
    if (m_holdsSavedTest)
        return;
    // A failing Stop gave the test a failed number; until then it shows a passed one.
    const QString result = Text1[Box::Result]->text();
    const bool failed = !result.isEmpty() && result != QLatin1String("PASS");
    const QString shown = Text1[Box::PuccNo]->text();
    const QString next = failed ? Numbering::nextFailedNumber() : Numbering::nextPassedNumber();
    if (next == shown)
        return;
    Text1[Box::PuccNo]->setText(next);
    // In Karnataka the form serial accepted at Stop was that of the number shown before.
    if (failed || app().StateIndex != 12 || !cmdSave->isEnabled())
        return;
    Dialogs::message(QStringLiteral("The restore has moved the certificate numbers on: the test in the test window "
                                    "now has the number %1 (it had %2).\r\n\r\nEnter the serial number of its "
                                    "certificate form again.")
                         .arg(Num::trimBlanks(next), Num::trimBlanks(shown)),
                     QStringLiteral("Certificate Serial no."), Dialogs::Icon::Information);
    bool accepted = false;
    try {
        const Numbering::SerialPrompt p = Numbering::askCertificateSerial();
        varTemp = p.varTemp;
        accepted = p.accepted;
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r\r\n"), e.description,
                       QStringLiteral("Stopping Communication"));
    }
    if (!accepted) {
        // As after a serial prompt left empty at Stop: the verdict stands, Stop asks again.
        cmdSave->setEnabled(false);
        cmdStop->setEnabled(true);
    }
}

// --- Reset, rollback ------------------------------------------------------------------------------

bool frmNew::rollbackCondition() const
{
    return app().StateIndex == 12 && m_savedUnprinted;
}

bool frmNew::confirmCancel() const
{
    return Dialogs::message(QStringLiteral("Are you sure you want cancel test result ?"), QStringLiteral("Information"),
                            Dialogs::Icon::None, Dialogs::Buttons::YesNo)
           == Dialogs::Answer::Yes;
}

bool frmNew::RollbackUnprintedTest()
{
    try {
        const RecordStore::RollbackResult r =
            RecordStore::rollbackUnprintedTest(Text1[Box::PuccNo]->text(), Text1[Box::Result]->text());
        m_savedUnprinted = false;
        MainToolbar::setEnabled(TbButton::Print, false);
        if (r.photoError)
            Dialogs::message(r.photoError->description, QStringLiteral("Info"), Dialogs::Icon::Critical);
        for (const Printer::CancelFailure& f : r.jobsNotCancelled)
            Dialogs::message(Printer::notCancelledText(Text1[Box::PuccNo]->text(), f, Printer::Superseded::Withdrawn),
                             QStringLiteral("Info"), Dialogs::Icon::Critical);
        return true;
    } catch (const TovixError& e) {
        Dialogs::message(e.description, QStringLiteral("Info"), Dialogs::Icon::Critical);
        return false;
    }
}

void frmNew::cmdReset_Click()
{
    if (m_loadFailed)
        return; // the window is closing: it never read what a reset shows
    if (rollbackCondition()) {
        // No keeps the saved test as it is; a withdrawal that fails has been reported.
        if (!confirmCancel() || !RollbackUnprintedTest())
            return;
    }
    try {
        tellNumberNotes(resetWindow());
    } catch (const TovixError& e) {
        // Reset stopped part-way (a list that could not be read): the window shows neither the
        // test it held nor a new one, so it offers nothing to start, save or print until a Reset
        // gets through. The saved test itself is stored; the saved-test window reprints it.
        for (QPushButton* b : {cmdStart, cmdStop, cmdSave})
            b->setEnabled(false);
        m_savedUnprinted = false;
        MainToolbar::setEnabled(TbButton::Print, false);
        Dialogs::message(e.description + QStringLiteral("\r\n\r\nThe window is not reset: press Reset again."),
                         QStringLiteral("Info"), Dialogs::Icon::Critical);
    }
}

frmNew::NumberNotes frmNew::showNextNumber()
{
    // A save or a withdrawal cut short is completed or undone before a number is shown; the number
    // is shown whatever that reports: never a stored one, also while a counter cannot be written.
    NumberNotes notes;
    try {
        notes.recovery = RecordStore::recover(app().CentreLabelCode, app().CentreStationCode);
    } catch (const TovixError& e) {
        notes.problem = e;
    }
    // Stored tests that cannot be read leave the counter's own next number, which Save checks
    // again; why is told unless the recovery has told something already.
    std::optional<TovixError> unread;
    Text1[Box::PuccNo]->setText(Numbering::passedNumber(app().CentreLabelCode, app().CentreStationCode,
                                                        Numbering::counterOrAsStored(true, &unread)));
    if (!notes.problem && !notes.recovery.problem)
        notes.problem = unread;
    return notes;
}

void frmNew::tellNumberNotes(const NumberNotes& notes)
{
    RecordStore::tellRecovery(notes.recovery);
    if (notes.problem)
        Dialogs::message(notes.problem->description, QStringLiteral("Info"), Dialogs::Icon::Critical);
}

frmNew::NumberNotes frmNew::resetWindow()
{
    MSComm1->close();
    for (int i = 0; i <= Box::Fee; ++i)
        Text1[i]->clear();
    // The mobile number is the owner's, not the centre's: it goes with the vehicle ("+91" stays).
    Text1[Box::Mobile]->clear();
    blnFuelSelflg = false;
    m_firstRun.reset();
    setBoxColour(Box::Result, QApplication::palette().color(QPalette::HighlightedText));

    empty(cboVehTyp);
    if (cboEngTyp->count() == 0)
        throw TovixError(InvalidPropertyValue, QStringLiteral("Invalid property value"));
    {
        const QSignalBlocker block(cboEngTyp);
        cboEngTyp->setCurrentIndex(0);
    }
    cboEngTyp_Click();
    empty(cboMake);

    {
        const QSignalBlocker block(CBO_Month);
        CBO_Month->setCurrentIndex(0);
    }
    CBO_Month->setEnabled(false);
    cboMake->setEnabled(false);
    empty(cboModel);
    cboModel->setEnabled(false);
    {
        const QSignalBlocker block(cboFuel);
        cboFuel->setCurrentIndex(-1);
    }
    cboFuel->setEnabled(false);

    for (QWidget* w : std::initializer_list<QWidget*>{Label2[1], Label2[2], Label2[7], Label2[8], Label1[18],
                                                      txtRegHC[0], Text1[15], Label1[19], txtRegRHC[0], Text1[16]})
        w->show();
    Label1[19]->setText(QStringLiteral("RHC :"));

    {
        const QSignalBlocker block(chkBiFuel);
        chkBiFuel->setChecked(false);
    }
    chkBiFuel->setEnabled(true);
    chkCatalyst[0]->setChecked(false);

    app().ActiveRecordForm = 1;
    showMakeModelLists();
    m_receiver.resetSyncErrors();

    // What the recovery has to tell (a number skipped, a counter that cannot be written) is told
    // by Reset once the window is reset all the same.
    const NumberNotes notes = showNextNumber();
    Text1[Box::Date]->setText(testDateText(Clock::today()));
    for (QLineEdit* limit : {txtRegCO[0], txtRegHC[0], txtRegRHC[0], txtRegCO2[0], txtRegO2[0], txtRegNOx[0]})
        limit->clear();
    m_holdsSavedTest = false;
    m_storedSerial.reset();
    m_issuedValidity.reset();
    Timer1->start(100);
    Text1[1]->setFocus(Qt::OtherFocusReason);

    cmdStart->setEnabled(true);
    cmdStop->setEnabled(false);
    cmdSave->setEnabled(false);
    SetInputsLocked(false);

    // Print belongs to a saved test; after Reset there is none in this window.
    m_savedUnprinted = false;
    MainToolbar::setEnabled(TbButton::Print, false);

    const bool check = SaveChecks::readCheckSetting();
    app().CoCorrector = check;
    captionCoRows(check);
    return notes;
}

// --- The test as shown -----------------------------------------------------------------------

CertificateSource frmNew::certificateSource() const
{
    CertificateSource s;
    const auto t = [this](int i) { return Text1[i]->text(); };
    s.puccNo = t(0);
    s.name = t(1);
    s.address1 = t(2);
    s.address2 = t(3);
    s.address3 = t(4);
    s.testDate = t(5);
    s.testTime = t(6);
    s.mobilePrefix = t(32);
    s.mobileNo = t(31);

    s.vehicleNo = t(7);
    s.yearOfMfg = t(8);
    s.engineType = cboEngTyp->currentText();
    s.vehicleType = cboVehTyp->currentText();
    s.make = cboMake->currentText();
    s.model = cboModel->currentText();
    s.newMake = t(9);
    s.newModel = t(10);
    s.fuelIndex = cboFuel->currentIndex();
    s.fuel = s.fuelIndex >= 0 ? cboFuel->currentText() : QString();
    s.biFuel = chkBiFuel->isChecked();
    s.biFuelTag = cboFuel->property("Tag").toString();
    if (s.biFuel)
        s.firstRun = m_firstRun;
    s.catalyst = chkCatalyst[0]->isChecked();
    s.engineNo = t(11);
    s.chassisNo = t(12);
    s.speedoReading = t(13);
    s.fee = t(29);
    s.monthIndex = CBO_Month->currentIndex();

    s.regCO = txtRegCO[0]->text();
    s.regHC = txtRegHC[0]->text();
    s.regRHC = txtRegRHC[0]->text();
    s.regCO2 = txtRegCO2[0]->text();
    s.regO2 = txtRegO2[0]->text();
    s.regNOx = txtRegNOx[0]->text();
    s.coTop = t(20);
    s.coTopCaption = Label1[17]->text();
    s.coLower = t(14);
    s.coLowerCaption = Label1[23]->text();
    s.hc = t(15);
    s.rhc = t(16);
    s.rhcCaption = Label1[19]->text();
    s.co2 = t(17);
    s.o2 = t(18);
    s.nox = t(19);
    s.rpm = t(21);
    s.oilTemp = t(22);
    s.sensorTemp = t(23);
    s.pressure = t(24);
    s.lambda = t(25);
    s.afr = t(26);
    s.pef = t(27);
    s.result = t(28);
    s.cce = t(30);
    s.temperatureUnit = Label2[13]->text();

    s.certificateSerial = m_storedSerial.value_or(app().CertificateSerial);
    s.coCorrector = app().CoCorrector;
    s.validity = m_issuedValidity;
    // printTag belongs to the toolbar's Print button; the printing side sets it.
    return s;
}

// --- Closing ----------------------------------------------------------------------------------

bool frmNew::queryUnload()
{
    if (RefuseClose)
        return false;
    if (!rollbackCondition())
        return true;
    // No keeps the test saved and unprinted; a withdrawal that fails keeps it too.
    return confirmCancel() && RollbackUnprintedTest();
}

bool frmNew::requestClose()
{
    if (m_unloaded)
        return true;
    if (m_subWindow)
        m_subWindow->close();
    else
        close();
    return m_unloaded;
}

void frmNew::closeEvent(QCloseEvent* e)
{
    if (!m_unloaded) {
        if (!queryUnload()) {
            e->ignore();
            return;
        }
        Form_Unload();
    }
    e->accept();
    // Closed directly while inside the main window: the sub-window goes with it.
    if (m_subWindow && m_subWindow->isVisible())
        m_subWindow->close();
}

void frmNew::Form_Unload()
{
    m_unloaded = true;
    markUnloaded(this);
    MSComm1->close();
    camera->stop();
    m_savedUnprinted = false;
    Timer1->stop();
    App& a = app();
    if (a.ActiveRecordForm == 1)
        a.ActiveRecordForm = 0;
    MainToolbar::setEnabled(TbButton::New, true);
    MainToolbar::setEnabled(TbButton::Settings, true);
    MainToolbar::setEnabled(TbButton::Print, false);
    a.Flags.OpenFlagNew = false;
    if (!a.Flags.OpenFlagOpen)
        MainToolbar::showExit();
    emit closed();
}
