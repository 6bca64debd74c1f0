/*
 * Chooses the state on the third wizard page and decides which page comes next. The list holds
 * WizardStateNames with nothing selected, and the opening choice comes from the app state or from
 * DefaultStateIndex. Next records the index and, for model 201, recomputes AnalyserModel from the
 * model number and the printout flag. Model 201 with state index 13 goes straight to the centre
 * details; every other combination goes to page 4. Back reopens page 2 and restores its baud rate
 * and port.
 */
#include "install/install_page3.h"

#include "platform/dialogs.h"
#include "platform/wheel_guard.h"
#include "session/app_state.h"
#include "install/install_page2.h"
#include "session/state_table.h"
#include "session/centre.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
constexpr int KeralaStateIndex = 13;
constexpr int Model201 = 201;
}

frmInstalSettings3::frmInstalSettings3() : WizardPage("frmInstalSettings3", "Installation Settings (3 of 5)")
{
    Frame1 = makeFrame(" Print Format ");
    cboState = new QComboBox(Frame1);
    cboState->setObjectName(QStringLiteral("cboState"));
    {
        const QSignalBlocker block(cboState);
        cboState->addItems(WizardStateNames());
        cboState->setCurrentIndex(-1);
    }
    auto* label = new QLabel(QStringLiteral("State :"), Frame1);
    label->setBuddy(cboState);
    auto* frameLayout = new QHBoxLayout(Frame1);
    frameLayout->addWidget(label);
    frameLayout->addWidget(cboState, 1);

    cmdBack = makeButton("cmdBack", "&Back");
    cmdNext = makeButton("cmdNext", "&Next", true);
    layOut(Frame1, {cmdBack, cmdNext});

    takeWheelOnlyWhenChosenIn(this);
    connect(cmdNext, &QPushButton::clicked, this, &frmInstalSettings3::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmInstalSettings3::cmdBack_Click);

    // Opening: Karnataka the first time in a run, afterwards the state last passed on.
    const App& a = app();
    // The chosen index is passed to chooseState, which selects it without running any handler.
    chooseState(a.WizardStateChoice ? a.StateIndex : DefaultStateIndex);
    fixSizeAndCentre();
}

void frmInstalSettings3::chooseState(int index)
{
    // Choosing a state has no handler of its own.
    selectEntry(cboState, index);
}

void frmInstalSettings3::cmdNext_Click()
{
    const int index = cboState->currentIndex();
    // Index -1 means no state is chosen, for example when the opening index is not in the list.
    if (index < 0) {
        Dialogs::message(QStringLiteral("Select state."), QStringLiteral("State Selection"), Dialogs::Icon::Critical);
        return;
    }
    App& a = app();
    a.StateIndex = index;
    a.WizardStateChoice = index;

    // A model 201 analyser in Kerala works in its printout mode and has no instrument page.
    const bool printoutMode = a.intmodel == Model201 && index == KeralaStateIndex;
    if (a.intmodel == Model201)
        a.AnalyserModel = AnalyserModelFor(a.intmodel, printoutMode);

    if (printoutMode)
        ShowCentreDetails();
    else
        ShowInstalSettings4();
    closeByProgram();
}

void frmInstalSettings3::cmdBack_Click()
{
    const App& a = app();
    auto* page2 = openWizardPage<frmInstalSettings2>();
    // The baud rate is restored before the port so that the status line written by the port
    // handler already shows the restored baud rate.
    page2->chooseBaud(a.BaudText);
    page2->choosePort(a.PortIndex); // tests that port again
    page2->showPage();
    closeByProgram();
}
