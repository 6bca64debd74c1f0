#include "install/install_page5.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/disk_stop.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "platform/typing_limit.h"
#include "session/app_state.h"
#include "session/centre.h"
#include "session/entry_limits.h"

#include <QEventLoopLocker>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

struct CentreField
{
    const char* label; // nullptr: an address line under the first
    const char* emptyMessage;
};

// In tbl_Centre's column order.
constexpr CentreField Fields[9] = {
    {"Centre Name :", "enter Centre name."},
    {"Address :", "enter Address1."},
    {nullptr, "enter Address2."},
    {nullptr, "enter Address3."},
    {"Phone No :", "enter Phone No."},
    {"Label Code :", "enter Label Code."},
    {"Station Code :", "enter Station Code."},
    {"License No :", "enter Licence no."},
    {"License Validity :", "enter Licence validity."},
};

} // namespace

frmCentreDetails::frmCentreDetails() : WizardPage("frmCentreDetails", "Installation Settings (5 of 5)")
{
    Frame1 = makeFrame(" PUC Centre Details ");
    auto* grid = new QGridLayout(Frame1);
    for (int i = 0; i < 9; ++i) {
        Text1[i] = new QLineEdit(Frame1);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        limitTyping(Text1[i], EntryLimits::CentreField[i], EntryLimits::CentreFieldRefused(i));
        if (Fields[i].label) {
            auto* label = new QLabel(QString::fromLatin1(Fields[i].label), Frame1);
            label->setBuddy(Text1[i]);
            grid->addWidget(label, i, 0);
        }
        grid->addWidget(Text1[i], i, 1);
    }
    Text1[0]->setMinimumWidth(260);

    // No default button: Enter in a box does nothing.
    cmdBack = makeButton("cmdBack", "&Back");
    cmdFinish = makeButton("cmdFinish", "&Finish");
    layOut(Frame1, {cmdBack, cmdFinish});

    connect(cmdFinish, &QPushButton::clicked, this, &frmCentreDetails::cmdFinish_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmCentreDetails::cmdBack_Click);

    Form_Load();
    fixSizeAndCentre();
}

void frmCentreDetails::Form_Load()
{
    // The stored centre row, each time the page opens; a null column leaves its box empty.
    try {
        const QStringList row = ReadCentreRow();
        for (int i = 0; i < row.size(); ++i)
            Text1[i]->setText(row[i]);
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\n"), e.description,
                       QString::fromLatin1(InstallWizard::MessageTitle));
    }
}

void frmCentreDetails::cmdFinish_Click()
{
    // 1. Every field is required; the first empty one in box order is reported.
    QStringList values;
    for (int i = 0; i < 9; ++i) {
        const QString value = Num::trimBlanks(Text1[i]->text());
        if (value.isEmpty()) {
            Dialogs::message(QString::fromLatin1(Fields[i].emptyMessage),
                             QString::fromLatin1(InstallWizard::MessageTitle), Dialogs::Icon::Critical);
            Text1[i]->setFocus();
            return;
        }
        values << value;
    }

    // 2. The centre row (the first row; no row is added). A row that cannot be written stops here
    // with nothing stored and the page open.
    try {
        const DiskStop::Writing writing(
            QStringLiteral("the installation's centre details were being stored"),
            QStringLiteral("The installation is not complete: its settings were not written."),
            QStringLiteral("Then the installation opens again: go through it, check the centre details "
                           "on its last page and press Finish."));
        WriteCentreRow(values);
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\n"), e.description,
                       QString::fromLatin1(InstallWizard::MessageTitle));
        return;
    }

    // 3. The settings gathered on all pages, in one write: all of them or none. Without them the
    // program is not installed (the next start opens the wizard again), so a failure keeps the
    // page open and the main window closed (the centre row stays; the next Finish writes it again).
    const App& a = app();
    const bool stored = SettingsStore::setAll({
        {QStringLiteral("PORT"), QString::number(a.PortIndex)},
        {QStringLiteral("BAUD"), a.BaudText},
        {QStringLiteral("STATE"), QString::number(a.StateIndex)},
        {QStringLiteral("KEY"), a.InstrumentKey.toUpper()},
        {QStringLiteral("VERSION"), a.InstrumentVersion.toUpper()},
        {QStringLiteral("DUEDATE"), a.DueDateText},
        {QStringLiteral("CHECK"), QStringLiteral("0")},
    });
    if (!stored) {
        Dialogs::message(QStringLiteral("The installation could not be stored.\n") + SettingsStore::lastFailure(),
                         QString::fromLatin1(InstallWizard::MessageTitle), Dialogs::Icon::Critical);
        return;
    }

    // 4. The wizard is over: close the page, then start the program proper. The event loop must
    // not end in the moment between the page closing and the main window showing.
    const QEventLoopLocker keepRunning;
    closeByProgram();
    try {
        InstallWizard::startProgram();
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\n"), e.description);
        InstallWizard::endProgram();
    }
}

void frmCentreDetails::cmdBack_Click()
{
    // The instrument page fills its version box and due-date picker from InstrumentVersion and
    // DueDateText when it opens; what was typed here is not kept.
    ShowInstalSettings4();
    closeByProgram();
}
