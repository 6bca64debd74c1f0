/*
 * Drives the login window that the toolbar's Settings button opens, using a shared main-window
 * fixture that is started before each test row and whose finish is checked after it. Each test
 * opens the login, types a user and a password, and then checks several things: the boxes the
 * fixture's dialog script recorded, the settings window and its enabled pages, the window flags in
 * the application state, and the toolbar's Settings press and Exit caption. init sets state 12 and
 * its state password and resets the guest password, and the data rows' passwords depend on that
 * setup. Two tests push the run-long count of rejected guest logins to its tenth rejection.
 */
#include "main_window_fixture.h"
#include "size_limit.h"
#include "platform/passwords.h"
#include "platform/settings_store.h"
#include "settings/frm_settings.h"
#include "session/app_state.h"
#include "app/frm_password.h"
#include "app/main_window.h"
#include "session/security.h"
#include "session/state_table.h"
#include "session/toolbar_state.h"
#include "inspection/frm_open.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Returns every byte of the file for a byte-for-byte comparison before and after a failed write. A
// file that cannot be opened yields an empty array.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each private slot runs between init and cleanup, so every row begins with a freshly started
// fixture, state 12 and the guest password reset.
class LoginTest : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;
    // A reference into the fixture, so the answers given and the boxes read here are the fixture's
    // own; the fixture keeps ownership of the script.
    std::unique_ptr<DialogScript>& script = fx.script;

    void click(const char* key) { fx.click(key); }

    // Presses Settings on the toolbar and returns whatever login window is then loaded, which is
    // null when none is.
    frmPassword* openLogin()
    {
        click("btnSettings");
        return frmPassword::loaded();
    }

    // Types into the login and presses O&k.
    void login(frmPassword* w, const QString& user, const QString& typed)
    {
        w->cboUser->setCurrentText(user);
        w->txtPassword->setText(typed);
        // QTest sends real mouse events, so the button must be visible and enabled for the press
        // to count.
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    }

    // Checks the box recorded at that position in showing order. The size check comes first so
    // that a missing box fails the test instead of indexing past the end. Every login box offers
    // only Ok.
    void expectBox(int index, const QString& text, const QString& title, Dialogs::Icon icon)
    {
        QVERIFY(index < script->shown().size());
        const DialogScript::Shown& s = script->shown().at(index);
        QCOMPARE(s.text, text);
        QCOMPARE(s.title, title);
        QCOMPARE(s.icon, icon);
        QCOMPARE(s.buttons, Dialogs::Buttons::Ok);
    }

    // The login stays open, its box emptied and given the focus.
    void expectRetry(frmPassword* w)
    {
        QVERIFY(frmPassword::loaded() == w && w->isVisible());
        QVERIFY(w->txtPassword->text().isEmpty());
        QCOMPARE(w->focusWidget(), w->txtPassword);
        // A rejected login must neither set the settings flag nor load the settings window.
        QVERIFY(!app().Flags.OpenFlagSettings);
        QVERIFY(!frmSettings::loaded());
    }

private slots:
    // Runs before every row, so a guest password set by one row never carries into the next.
    void init()
    {
        QVERIFY(fx.start());
        // The admin rows that type WQEBKA rely on this state and on the password SetStatePassword
        // sets for it.
        app().StateIndex = 12;
        SetStatePassword();
        QVERIFY(Security::ResetGuestPassword());
    }

    // QtTest runs cleanup even after a failed check, so the fixture's teardown is always run and
    // verified.
    void cleanup() { QVERIFY(fx.finish()); }

    // Checks the login as first shown: it is modal and titled Login, and Guest is chosen ahead of
    // Admin. The password is masked with asterisks, and O&k is the default button, so Enter
    // submits. While the login is open the toolbar shows Settings pressed and Exit captioned
    // Close.
    void design()
    {
        frmPassword* w = openLogin();
        QVERIFY(w && w->isVisible() && w->isModal());
        QCOMPARE(w->windowTitle(), QStringLiteral("Login"));
        QCOMPARE(w->cboUser->count(), 2);
        QCOMPARE(w->cboUser->itemText(0), QStringLiteral("Guest"));
        QCOMPARE(w->cboUser->itemText(1), QStringLiteral("Admin"));
        QCOMPARE(w->cboUser->currentText(), QStringLiteral("Guest"));
        QCOMPARE(w->txtPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(w->txtPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, w->txtPassword),
                 int('*'));
        QVERIFY(w->txtPassword->text().isEmpty());
        QCOMPARE(w->cmdOk->text(), QStringLiteral("O&k"));
        QVERIFY(w->cmdOk->isDefault());
        QCOMPARE(w->cmdCancel->text(), QStringLiteral("&Cancel"));
        QVERIFY(app().Flags.OpenFlagLogin);
        QVERIFY(MainToolbar::isPressed(TbButton::Settings));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));

        // The password box shows where the focus is.
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The focus colouring is only tested once the window is active, hence the wait above. The
        // pale blue base appears with the focus and gives way to the application's base colour
        // when the combo box takes the focus.
        w->txtPassword->setFocus();
        QCOMPARE(w->txtPassword->palette().color(QPalette::Base), QColor(192, 192, 240));
        w->cboUser->setFocus();
        QCOMPARE(w->txtPassword->palette().color(QPalette::Base), QApplication::palette(w->txtPassword).color(QPalette::Base));
    }

    // Rows are typed exactly as given. They show that outer blanks and lower case are accepted, as
    // with '  mudor ' and ' wqebka'. MUDOR lets in either user, the state password lets in the
    // administrator, and TOBYN, the default guest password, lets in the guest.
    void accepted_data()
    {
        QTest::addColumn<QString>("guestPassword"); // empty: the default
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("admin");
        QTest::newRow("admin, fixed password") << "" << "Admin" << "MUDOR" << true;
        QTest::newRow("admin, fixed password lower case with blanks") << "" << "Admin" << "  mudor " << true;
        QTest::newRow("admin, state password") << "" << "Admin" << "WQEBKA" << true;
        QTest::newRow("admin, state password lower case") << "" << "Admin" << " wqebka" << true;
        QTest::newRow("guest, fixed password") << "" << "Guest" << " mudor  " << false;
        QTest::newRow("guest, default guest password") << "" << "Guest" << "tobyn" << false;
        // ENTRY7 is stored in upper case but typed as 'Entry7 ', so the guest check also folds
        // case and trims.
        QTest::newRow("guest, own guest password") << "ENTRY7" << "Guest" << "Entry7 " << false;
    }

    // A login closes the login window and shows the settings window with the pages the user may
    // use; the toolbar keeps "Close" and Settings pressed until the settings window closes.
    void accepted()
    {
        QFETCH(QString, guestPassword);
        QFETCH(QString, user);
        QFETCH(QString, typed);
        QFETCH(bool, admin);
        // An empty column keeps the default guest password that init restored.
        if (!guestPassword.isEmpty())
            QVERIFY(Security::SetGuestPassword(guestPassword));

        frmPassword* w = openLogin();
        login(w, user, typed);
        QVERIFY(script->shown().isEmpty());
        QVERIFY(!frmPassword::loaded());
        frmSettings* settings = frmSettings::loaded();
        QVERIFY(settings && settings->isVisible() && settings->isModal());
        QVERIFY(app().Flags.OpenFlagSettings);
        QVERIFY(!app().Flags.OpenFlagLogin);
        QVERIFY(MainToolbar::isPressed(TbButton::Settings));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));

        // Pages 0 and 3 are the administrator's. The administrator starts on page 0 with every
        // page enabled; the guest starts on page 1 with those two disabled.
        QTabWidget* tabs = settings->SSTab1;
        QCOMPARE(tabs->currentIndex(), admin ? 0 : 1);
        QCOMPARE(tabs->isTabEnabled(0), admin);
        QCOMPARE(tabs->isTabEnabled(3), admin);
        for (int page : {1, 2, 4, 5})
            QVERIFY(tabs->isTabEnabled(page));
        if (!admin) {
            QVERIFY(!settings->Pages[0]->isVisible());
            QVERIFY(!settings->Pages[3]->isVisible());
            // The page strip refuses them.
            tabs->setCurrentIndex(0);
            // Either the strip keeps its index off page 0, or page 0 is disabled; either way the
            // guest has no usable administrator page.
            QVERIFY(tabs->currentIndex() != 0 || !settings->Pages[0]->isEnabled());
        }

        // Closing the settings window must undo what the login set: the flag is cleared, Settings
        // is released, and Exit returns because no record window is open.
        settings->cmdClose->click();
        QVERIFY(!frmSettings::loaded());
        QVERIFY(!app().Flags.OpenFlagSettings);
        QVERIFY(!MainToolbar::isPressed(TbButton::Settings));
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Exit"));
    }

    // The two users fail differently. An administrator's rejection shows a critical 'Alert
    // message' box and is not counted. A guest's rejection shows an iconless box under the
    // program's title and adds one to the count. The guest rows show that a blank inside the
    // password is not trimmed.
    void rejected_data()
    {
        QTest::addColumn<QString>("guestPassword");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("counted");
        // Icons travel through the data table as ints and are cast back in rejected.
        const int critical = int(Dialogs::Icon::Critical), none = int(Dialogs::Icon::None);
        const QString program = QString::fromLatin1(Dialogs::ProgramTitle);
        QTest::newRow("admin, guest password") << "" << "Admin" << "TOBYN" << "Invalid Admin Password."
                                               << "Alert message" << critical << 0;
        QTest::newRow("admin, empty") << "" << "Admin" << "" << "Invalid Admin Password." << "Alert message"
                                      << critical << 0;
        QTest::newRow("admin, other state's password") << "" << "Admin" << "WQEBKL" << "Invalid Admin Password."
                                                       << "Alert message" << critical << 0;
        QTest::newRow("guest, state password") << "" << "Guest" << "WQEBKA" << "Invalid Guest Password..."
                                               << program << none << 1;
        QTest::newRow("guest, inner blank") << "" << "Guest" << "TO BYN" << "Invalid Guest Password..." << program
                                            << none << 1;
        // A guest password stored with a lower-case letter can never be typed.
        QTest::newRow("guest, lower-case stored password") << "entry7" << "Guest" << "entry7"
                                                           << "Invalid Guest Password..." << program << none << 1;
    }

    void rejected()
    {
        QFETCH(QString, guestPassword);
        QFETCH(QString, user);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, counted);
        if (!guestPassword.isEmpty())
            QVERIFY(Security::SetGuestPassword(guestPassword));

        frmPassword* w = openLogin();
        // The window must be active before typing, so that the focus check in expectRetry means
        // something.
        QVERIFY(QTest::qWaitForWindowActive(w));
        // One Ok answer for the single box that each rejection shows.
        script->answerOk();
        login(w, user, typed);
        QCOMPARE(script->shown().size(), 1);
        expectBox(0, text, title, Dialogs::Icon(icon));
        expectRetry(w);
        // The expected values assume the count is zero at the start of each row: 1 after a guest
        // rejection, 0 after an administrator's.
        QCOMPARE(app().FailedGuestLogins, counted);
        QVERIFY(app().Flags.OpenFlagLogin);
    }

    // Cancel and Esc must behave alike. The third row opens the saved-test window first, so Exit
    // must stay captioned Close after the login is gone.
    void cancel_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<bool>("withSavedTest");
        QTest::newRow("Cancel") << false << false;
        QTest::newRow("Esc") << true << false;
        QTest::newRow("Cancel, saved-test window open") << false << true;
    }

    void cancel()
    {
        QFETCH(bool, byEscape);
        QFETCH(bool, withSavedTest);
        if (withSavedTest)
            click("btnOpen");
        frmPassword* w = openLogin();
        if (byEscape)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->cmdCancel->click();
        QVERIFY(!frmPassword::loaded());
        QVERIFY(!frmSettings::loaded());
        QVERIFY(!app().Flags.OpenFlagLogin);
        QVERIFY(!MainToolbar::isPressed(TbButton::Settings));
        // A record window that is still open keeps the Close caption; otherwise Exit returns.
        QCOMPARE(MainToolbar::caption(TbButton::Exit), withSavedTest ? QStringLiteral("Close") : QStringLiteral("Exit"));
        // Cancelling shows no box at all.
        QVERIFY(script->shown().isEmpty());
    }

    // The count of rejected guest logins lasts the whole run, across openings of the login and
    // successful logins; rejected administrator logins do not count. The tenth rejection puts the
    // default guest password back (hashed, never shown) without letting the guest in.
    void tenthGuestFailureResetsPassword()
    {
        // A guest password other than the default, so that the reset to TOBYN can be seen.
        QVERIFY(Security::SetGuestPassword(QStringLiteral("ENTRY7")));

        frmPassword* w = openLogin();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Nine guest rejections bring the count to one short of the reset. The administrator's
        // rejection that follows shows a box but leaves the count at 9.
        for (int i = 0; i < 9; ++i) {
            script->answerOk();
            login(w, QStringLiteral("Guest"), QStringLiteral("WRONG"));
        }
        script->answerOk();
        login(w, QStringLiteral("Admin"), QStringLiteral("WRONG"));
        QCOMPARE(app().FailedGuestLogins, 9);
        // Ten boxes: one for each rejection, the administrator's included.
        QCOMPARE(script->shown().size(), 10);

        // An administrator logs in and out in between.
        login(w, QStringLiteral("Admin"), QStringLiteral("MUDOR"));
        frmSettings::loaded()->cmdClose->click();
        // Neither a successful administrator login nor closing the settings window clears the
        // count or changes the guest password.
        QCOMPARE(app().FailedGuestLogins, 9);
        QVERIFY(Security::IsGuestPassword(QStringLiteral("ENTRY7")));

        // Forgets the earlier boxes, so that expectBox's indexes count from the reopened login.
        script->clear();
        w = openLogin();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Two answers, because the tenth rejection shows the rejection box and then the reset
        // notice.
        script->answerOk().answerOk();
        login(w, QStringLiteral("Guest"), QStringLiteral("WRONG"));
        QCOMPARE(script->shown().size(), 2);
        const QString program = QString::fromLatin1(Dialogs::ProgramTitle);
        expectBox(0, QStringLiteral("Invalid Guest Password..."), program, Dialogs::Icon::None);
        expectBox(1, QStringLiteral("Guest password has been reset to the default."), program, Dialogs::Icon::None);
        expectRetry(w);
        // The reset also puts the count back to zero, so the next reset needs ten more rejections.
        QCOMPARE(app().FailedGuestLogins, 0);

        // The stored value must be a hash that does not hold the default password as plain text,
        // and the in-memory copy must equal the stored text exactly.
        const QString stored = SettingsStore::get(QStringLiteral("GUESTPASSWORD"));
        QVERIFY(Passwords::isHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("TOBYN")));
        QCOMPARE(app().GuestPassword, stored);
        QVERIFY(Security::IsGuestPassword(QStringLiteral("TOBYN")));
        QVERIFY(!Security::IsGuestPassword(QStringLiteral("ENTRY7")));

        // The guest gets in with the default password, and the count starts again.
        login(w, QStringLiteral("Guest"), QStringLiteral("tobyn"));
        QVERIFY(frmSettings::loaded());
        // The guest still gets only the guest pages.
        QVERIFY(!frmSettings::loaded()->SSTab1->isTabEnabled(0));
    }

    // The tenth rejection with the settings file unable to grow (a file-size limit below its
    // size): the reset is not claimed; the store's reason is told once, the file keeps every byte
    // and the guest password is still the one stored.
    void tenthGuestFailureThatCannotResetSaysSo()
    {
        QVERIFY(Security::SetGuestPassword(QStringLiteral("ENTRY7")));
        // Starting at nine makes the one guest rejection below the tenth.
        app().FailedGuestLogins = 9;
        QVERIFY(Security::SetAdminPassword(QStringLiteral("MUDOR"))); // an installed centre's file
        // The administrator password makes the file larger than 300 bytes, so the limit below is
        // under the file's current size and no write can succeed.
        const QByteArray before = fileBytes(SettingsStore::filePath());
        constexpr qint64 Limit = 300;
        QVERIFY(before.size() > Limit);
        frmPassword* w = openLogin();
        QVERIFY(QTest::qWaitForWindowActive(w));
        script->answerOk().answerOk().answerOk(); // room for a third box, which must not come
        {
            // The limit lasts only for this scope, so the checks below read the file without it.
            const SizeLimit limit(Limit);
            login(w, QStringLiteral("Guest"), QStringLiteral("WRONG"));
        }
        QCOMPARE(script->shown().size(), 2);
        const QString program = QString::fromLatin1(Dialogs::ProgramTitle);
        expectBox(0, QStringLiteral("Invalid Guest Password..."), program, Dialogs::Icon::None);
        // The second box carries the store's own reason on a second line. The reason must be
        // non-empty for that comparison to prove anything.
        QVERIFY(!SettingsStore::lastFailure().isEmpty());
        expectBox(1, QStringLiteral("The guest password could not be reset to the default.\n") + SettingsStore::lastFailure(),
                  program, Dialogs::Icon::Critical);
        expectRetry(w);
        // Byte-for-byte equal: the failed reset wrote nothing, not even part of the new value.
        QCOMPARE(fileBytes(SettingsStore::filePath()), before);
        QVERIFY(Security::IsGuestPassword(QStringLiteral("ENTRY7")));
        QVERIFY(!Security::IsGuestPassword(QStringLiteral("TOBYN")));
        // Clears the script so that the third answer, which went unused, does not reach cleanup.
        script->clear();
    }

    // A guest's login does not leave the administrator's pages closed for the next login.
    void adminAfterGuestGetsEveryPage()
    {
        // The guest logs in with the upper-case default password, and page 3 is closed to the
        // guest.
        login(openLogin(), QStringLiteral("Guest"), QStringLiteral("TOBYN"));
        QVERIFY(!frmSettings::loaded()->SSTab1->isTabEnabled(3));
        // reject closes the settings window as Esc or its close box would, running its closing
        // rule.
        frmSettings::loaded()->reject();

        login(openLogin(), QStringLiteral("Admin"), QStringLiteral("MUDOR"));
        QTabWidget* tabs = frmSettings::loaded()->SSTab1;
        // The administrator lands on page 0 with every page enabled, so none of the guest's
        // restrictions remained.
        QCOMPARE(tabs->currentIndex(), 0);
        for (int page = 0; page < tabs->count(); ++page)
            QVERIFY(tabs->isTabEnabled(page));
    }

    // Builds the settings window directly, without the login, to check its page captions, its
    // first page and its close button. In the captions, '&&' shows a literal ampersand.
    void settingsPages()
    {
        auto* settings = new frmSettings;
        QCOMPARE(settings->windowTitle(), QStringLiteral("Settings"));
        const QStringList captions = {QStringLiteral("&Admin Settings"), QStringLiteral("Ce&ntre Details"),
                                      QStringLiteral("Syste&m Settings"), QStringLiteral("Cali&bration"),
                                      QStringLiteral("Make && Model"),   QStringLiteral("Miscellaneous")};
        QCOMPARE(settings->SSTab1->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(settings->SSTab1->tabText(i), captions[i]);
        // Page 1 by default, the same page a guest lands on.
        QCOMPARE(settings->SSTab1->currentIndex(), 1);
        QCOMPARE(settings->cmdClose->text(), QStringLiteral("Cl&ose"));
        settings->showModal();

        // Its closing releases Settings and keeps "Close" while a calibration report is open.
        MainToolbar::setPressed(TbButton::Settings, true);
        MainToolbar::showClose();
        // These set by hand what the login and an open calibration report would have set, so that
        // the closing rule run by Escape has something to undo.
        app().Flags.OpenFlagSettings = true;
        app().Flags.OpenFlagCalReport = true;
        QTest::keyClick(settings, Qt::Key_Escape);
        QVERIFY(!app().Flags.OpenFlagSettings);
        QVERIFY(!MainToolbar::isPressed(TbButton::Settings));
        // Close remains because the calibration report's flag is still set.
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));
    }
};

// Runs the private slots in declaration order inside a QApplication, which the windows need.
QTEST_MAIN(LoginTest)
#include "tst_login.moc"
