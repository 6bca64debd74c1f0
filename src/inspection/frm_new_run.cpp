// The test window's measurement run: Start opens the analyser's port, the stream fills the
// reading boxes, Stop closes the port, judges the test and numbers it.
#include "inspection/frm_new.h"
#include "inspection/frm_new_parts.h"

#include "session/app_state.h"
#include "inspection/numbering.h"
#include "inspection/verdict.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "platform/video_capture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using VehicleValidation::Box;

// --- Measuring ----------------------------------------------------------------------------------

void frmNew::cmdStart_Click()
{
    cmdStart->setEnabled(false);
    // The probe is in this vehicle's exhaust: its photograph is a frame that arrives from now on.
    camera->beginTest();
    const int com = app().PortIndex + 1;
    try {
        // After the first fuel of a bi-fuel test the port is still open and stays so, unless the
        // analyser behind it has gone meanwhile (switched off, the simulator started again).
        if (MSComm1->deviceGone())
            MSComm1->close();
        if (!MSComm1->isOpen())
            MSComm1->open(com, qint32(Num::val(app().BaudText)));
        cmdStop->setEnabled(true);
    } catch (const TovixError& e) {
        if (!ShowPortOpenFailure(e, com, QStringLiteral("Commport selection"))) {
            // Start and Stop stay disabled; Reset makes the window ready again.
            Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r\r\n,"), e.description,
                           QStringLiteral("Communication starting"));
            return;
        }
        cmdStart->setEnabled(true);
        cmdStart->setFocus(Qt::OtherFocusReason);
    }
}

void frmNew::MSComm1_OnComm()
{
    // While the identity rule has cut the stream off nothing is read.
    if (!m_receiver.acceptsInput())
        return;
    const int model = app().AnalyserModel;
    using Outcome = Measurement::Receiver::Outcome;
    for (const Outcome& o : m_receiver.receive(MSComm1->readAll(), model, app().InstrumentKey)) {
        switch (o.kind) {
        case Outcome::Accepted:
            if (model == Measurement::Model205)
                refreshCoCorrector();
            [[fallthrough]];
        case Outcome::Printout:
            for (const Measurement::BoxText& b :
                 Measurement::boxTexts(o.set, model, app().CoCorrector, cboFuel->currentText()))
                Text1[b.index]->setText(b.text);
            break;
        case Outcome::Refused: break;
        case Outcome::CutOff:
            MSComm1->close();
            Measurement::showSynchronizationError();
            break;
        }
    }
}

void frmNew::MSComm1_LineLost()
{
    // The analyser's line went away under a running test (cable pulled, adapter unplugged): the
    // readings shown stay, and Start opens the port again.
    const int com = MSComm1->comNumber();
    MSComm1->close();
    cmdStop->setEnabled(false);
    cmdStart->setEnabled(true);
    Dialogs::message(QStringLiteral("The connection to the analyser on comport : %1 was lost. Check the cable and press Start again.")
                         .arg(com),
                     QStringLiteral("Commport selection"), Dialogs::Icon::Critical);
}

void frmNew::cmdStop_Click()
{
    try {
        stopTest();
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r\r\n"), e.description,
                       QStringLiteral("Stopping Communication"));
    }
}

void frmNew::stopTest()
{
    m_receiver.resetSyncErrors();

    Verdict::StopInput in;
    in.analyserModel = app().AnalyserModel;
    in.vehicleType = cboVehTyp->currentText();
    in.fuel = cboFuel->currentIndex() >= 0 ? cboFuel->currentText() : QString();
    in.biFuelPending = blnFuelSelflg;
    in.biFuel = chkBiFuel->isChecked();
    in.biFuelTag = BiFuelTag;
    for (int i = 0; i < int(Text1.size()); ++i)
        in.text1[i] = Text1[i]->text();
    in.limitCO = txtRegCO[0]->text();
    in.limitHC = txtRegHC[0]->text();
    in.limitRHC = txtRegRHC[0]->text();
    in.firstRun = m_firstRun;
    const Verdict::StopDecision d = Verdict::decide(in);

    using Verdict::Outcome;
    switch (d.outcome) {
    case Outcome::VehicleTypeMissing:
    case Outcome::NoLimits:
    case Outcome::FuelMissing:
        Verdict::show(*d.message);
        return;
    case Outcome::FirstFuelDone:
    case Outcome::SecondFuelAgain:
        if (d.outcome == Outcome::FirstFuelDone) {
            blnFuelSelflg = false;
            BiFuelTag = d.biFuelTag;
            m_firstRun = d.firstRun;
        }
        Verdict::show(*d.message);
        cboFuel->setEnabled(true);
        cmdStart->setEnabled(true);
        cmdStop->setEnabled(false);
        cboFuel->setFocus(Qt::OtherFocusReason);
        return;
    case Outcome::ReadingsMissing:
        cmdStop->setEnabled(false);
        cmdStart->setEnabled(true);
        cmdSave->setEnabled(false);
        return;
    case Outcome::Judged: break;
    }

    Text1[Box::Result]->setText(d.result);
    setBoxColour(Box::Result, d.resultColour);
    if (chkBiFuel->isChecked()) {
        BiFuelTag = d.biFuelTag;
        cboFuel->setProperty("Tag", BiFuelTag);
        // The first run's hydrocarbon, as judged, in its box (the stream may have written that box
        // again before the second fuel was chosen).
        if (m_firstRun)
            Text1[m_firstRun->fuel == u"Petrol" ? 15 : 16]->setText(m_firstRun->hydrocarbon);
    }
    MSComm1->close();
    holdJudgedVehicle();

    if (Text1[Box::Result]->text() != QLatin1String("PASS")) {
        Text1[Box::PuccNo]->setText(Numbering::assignFailedNumber());
    } else {
        const Numbering::SerialPrompt p = Numbering::askCertificateSerial();
        varTemp = p.varTemp;
        if (!p.accepted)
            return; // the verdict stands; Stop asks again
    }
    cmdStop->setEnabled(false);
    cmdSave->setEnabled(true);
    Timer1->stop(); // the time box keeps the time of this Stop
}
