/*
 * Chooses the serial port and baud rate on the second wizard page. Both lists start filled but
 * with nothing selected, and the baud list is then set to 9600. Choosing a port opens that port
 * briefly as a test; only a successful test enables Next and shows the chosen settings in the
 * status panel. Next needs both choices and records them in the app state before opening page 3.
 * Back reopens page 1 with the stored key. Other pages call choosePort and chooseBaud to restore
 * earlier choices, and these run the same handlers a user choice would.
 */
#include "install/install_page2.h"

#include "platform/dialogs.h"
#include "platform/masked_edit.h"
#include "platform/serial_port.h"
#include "platform/tovix_error.h"
#include "platform/wheel_guard.h"
#include "session/app_state.h"
#include "install/install_page1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include "analyser/line_settings.h"

#include <QSignalBlocker>
#include <QStatusBar>

namespace {
constexpr const char* PortTitle = "Commport Selection";
}

frmInstalSettings2::frmInstalSettings2() : WizardPage("frmInstalSettings2", "Installation Settings (2 of 5)")
{
    Frame1 = makeFrame("Comport Details ");
    cboPort = new QComboBox(Frame1);
    cboPort->setObjectName(QStringLiteral("cboPort"));
    cboBaud = new QComboBox(Frame1);
    cboBaud->setObjectName(QStringLiteral("cboBaud"));
    {
        // Blocking signals keeps the filling and the reset to no selection (-1) from emitting the
        // lists' signals.
        const QSignalBlocker blockPort(cboPort);
        const QSignalBlocker blockBaud(cboBaud);
        cboPort->addItems(LineSettings::portEntries());
        cboBaud->addItems(LineSettings::baudRates());
        cboPort->setCurrentIndex(-1);
        cboBaud->setCurrentIndex(-1);
    }
    auto* portLabel = new QLabel(QStringLiteral("Comport :"), Frame1);
    portLabel->setBuddy(cboPort);
    auto* baudLabel = new QLabel(QStringLiteral("Baud Rate :"), Frame1);
    baudLabel->setBuddy(cboBaud);
    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(portLabel, 0, 0);
    grid->addWidget(cboPort, 0, 1);
    grid->addWidget(baudLabel, 1, 0);
    grid->addWidget(cboBaud, 1, 1);

    cmdBack = makeButton("cmdBack", "&Back");
    cmdNext = makeButton("cmdNext", "&Next", true);
    // Next starts disabled. Only a port test that succeeds in cboPort_Click enables it, so
    // choosing a baud rate alone never does.
    cmdNext->setEnabled(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(QStringLiteral("Settings"));
    StatusBar1->addWidget(StatusPanel, 1);
    // The page's size is fixed: room for the longest status it shows, so none is cut off.
    StatusPanel->setMinimumWidth(
        StatusPanel->fontMetrics().horizontalAdvance(QStringLiteral("Settings : Com 15  At  256000 , n, 8, 1.")) + 8);
    // The status bar does not pass its panel's width on to the page's layout: the bar asks for
    // it itself (with the bar's own margins), so the page is made wide enough for the panel.
    StatusBar1->setMinimumWidth(StatusPanel->minimumWidth() + 16);

    MSComm1 = new SerialPort(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));

    layOut(Frame1, {cmdBack, cmdNext}, StatusBar1);

    takeWheelOnlyWhenChosenIn(this);
    // activated is emitted only for choices the user makes, not for setCurrentIndex. This is why
    // choosePort and chooseBaud call the handlers themselves.
    connect(cboPort, &QComboBox::activated, this, &frmInstalSettings2::cboPort_Click);
    connect(cboBaud, &QComboBox::activated, this, &frmInstalSettings2::cboBaud_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmInstalSettings2::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmInstalSettings2::cmdBack_Click);

    // Opening: 9600 baud chosen (its handler runs), no port, the port not tested yet.
    chooseBaud(QStringLiteral("9600"));
    // This line runs after chooseBaud, so it replaces the status text that the baud handler has
    // just written.
    setStatus(QStringLiteral("Setting : Port Not Opened."));
    fixSizeAndCentre();
}

QString frmInstalSettings2::statusText() const
{
    return StatusPanel->text();
}

void frmInstalSettings2::setStatus(const QString& text)
{
    StatusPanel->setText(text);
}

void frmInstalSettings2::choosePort(int index)
{
    // The handler runs only when selectEntry reports a change and an entry ends up selected.
    // Passing -1 clears the choice without testing any port.
    if (selectEntry(cboPort, index) && cboPort->currentIndex() >= 0)
        cboPort_Click();
}

void frmInstalSettings2::chooseBaud(const QString& text)
{
    // findText gives -1 for a text not in the list, such as an empty stored baud text, and then no
    // handler runs.
    if (selectEntry(cboBaud, cboBaud->findText(text, Qt::MatchExactly)) && cboBaud->currentIndex() >= 0)
        cboBaud_Click();
}

void frmInstalSettings2::cboBaud_Click()
{
    // No port may be chosen yet, and then the port part of the status is empty.
    setStatus(QStringLiteral("Settings : ") + cboPort->currentText() + QStringLiteral(" At ") + cboBaud->currentText()
              + QStringLiteral(" , n, 8, 1."));
}

void frmInstalSettings2::cboPort_Click()
{
    App& a = app();
    // The choice is recorded before the test, so a port that fails it is still passed on.
    a.PortIndex = cboPort->currentIndex();
    try {
        if (MSComm1->isOpen())
            MSComm1->close();
        // Only the port's existence and availability are tested: the line's own defaults.
        MSComm1->open(a.PortIndex + 1, 9600);
        if (MSComm1->isOpen())
            MSComm1->close();
        cmdNext->setEnabled(true);
        setStatus(QStringLiteral("Settings : ") + cboPort->currentText() + QStringLiteral("  At  ")
                  + cboBaud->currentText() + QStringLiteral(" , n, 8, 1."));
    } catch (const TovixError& e) {
        // The port is closed in the failure path as well, so the next test starts from a closed
        // port.
        MSComm1->close();
        const QString title = QString::fromLatin1(PortTitle);
        if (e.number == ErrorNo::InvalidPortNumber) {
            Dialogs::message(QStringLiteral("Invalid port selection, select right comport."), title,
                             Dialogs::Icon::Critical);
        } else if (e.number == ErrorNo::PortAlreadyOpen) {
            Dialogs::message(QStringLiteral("Comport ") + QString::number(a.PortIndex + 1)
                                 + QStringLiteral(" already open, select right comport."),
                             title, Dialogs::Icon::Critical);
        } else if (e.number == ErrorNo::PermissionDenied) {
            Dialogs::message(e.description, title, Dialogs::Icon::Critical);
        } else {
            // For error numbers other than the three known ones, only the generic dialog is shown.
            // The status text and the focus are left unchanged.
            Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r,"), e.description, title);
            return;
        }
        // Reached only after the three known errors. The focus goes back to the port list so that
        // another port can be chosen.
        setStatus(QStringLiteral("Error opening comport."));
        cboPort->setFocus();
    }
}

void frmInstalSettings2::cmdNext_Click()
{
    // The port is checked before the baud rate, so only the first missing choice is reported.
    if (cboPort->currentIndex() < 0) {
        Dialogs::message(QStringLiteral("Select Comport."), QString::fromLatin1(PortTitle), Dialogs::Icon::Critical);
        return;
    }
    if (cboBaud->currentIndex() < 0) {
        Dialogs::message(QStringLiteral("Select Baud Rate."), QStringLiteral("Baud Rate Selection"),
                         Dialogs::Icon::Critical);
        return;
    }
    App& a = app();
    a.PortIndex = cboPort->currentIndex();
    a.BaudText = cboBaud->currentText();
    ShowInstalSettings3();
    closeByProgram();
}

void frmInstalSettings2::cmdBack_Click()
{
    auto* page1 = openWizardPage<frmInstalSettings1>();
    // Restores the key from page 1, stored in upper case, into the reopened page's masked box.
    page1->MaskEdBox1->setMaskedText(app().InstrumentKey);
    page1->showPage();
    closeByProgram();
}
