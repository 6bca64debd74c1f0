/*
 * Checks how certificate numbers are worked out, ordered, shown, saved and typed: a six-digit
 * serial follows a stored counter text, serials are ordered around the wrap from 999999 to 000000,
 * passed and failed numbers are built from the centre codes, counters are written back after a
 * save, and the serial prompt accepts or refuses typed answers. Each `_data` table feeds the slot
 * of the same name one row per run. Tests that touch settings or the database open a fresh TestEnv
 * and set app() fields first, since Numbering builds its numbers from that shared state.
 */
#include "dialog_script.h"
#include "test_env.h"

#include "platform/database.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "session/app_state.h"
#include "inspection/numbering.h"

#include <QTest>

using Dialogs::Icon;

// QTEST_MAIN below runs every private slot in turn, calling a slot's `_data` table first when one
// exists.
class TestNumbering : public QObject
{
    Q_OBJECT
private slots:
    void nextSerial_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("serial");
        // The counter text is read as a number, one is added and six digits are kept; empty text
        // counts as zero, so 0 + 1 gives 000001.
        QTest::newRow("empty") << "" << "000001";
        QTest::newRow("fresh installation") << "000001" << "000002";
        QTest::newRow("with zeros") << "000041" << "000042";
        // Leading zeros do not matter when reading, and the result is always padded back to six
        // digits.
        QTest::newRow("written by a rollback") << "41" << "000042";
        QTest::newRow("blanks around") << " 41 " << "000042";
        // Text that reads as no number counts as zero, the same as an empty counter.
        QTest::newRow("not a number") << "abc" << "000001";
        QTest::newRow("last before the wrap") << "999998" << "999999";
        // 999999 + 1 is 1000000, and keeping six digits gives 000000, so the serial wraps instead
        // of growing a seventh digit.
        QTest::newRow("wrap") << "999999" << "000000";
        QTest::newRow("below zero") << "-1" << "000000";
        // 9007199254740991 is 2^53 - 1; adding one gives 9007199254740992, whose last six digits,
        // 740992, are the serial expected here.
        QTest::newRow("below 2^53 the digits hold") << "9007199254740991" << "740992";
        QTest::newRow("2^53 reads as no number") << "9007199254740992" << "000001";
        QTest::newRow("beyond 64 bits reads as no number") << "99999999999999999999999999999" << "000001";
        QTest::newRow("far below zero") << "-99999999999999999999999999999" << "000001";
        QTest::newRow("beyond any number") << "1e400" << "000001";
    }
    void nextSerial()
    {
        QFETCH(QString, counter);
        QFETCH(QString, serial);
        QCOMPARE(Numbering::nextSerial(counter), serial);
    }

    // Counting order: a serial comes after the last given when it lies 1 to 499,999 numbers on
    // from it, going up with 000000 after 999999; the last itself, the half-way point and every
    // serial behind it do not.
    void countingOrder_data()
    {
        QTest::addColumn<qint64>("serial");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<bool>("after");
        // Each row is worked as the steps going up from last to serial, wrapping at 1000000: 502
        // to 503 is 1 step, so it comes after.
        QTest::newRow("the next") << qint64(503) << qint64(502) << true;
        QTest::newRow("the last itself") << qint64(502) << qint64(502) << false;
        QTest::newRow("an earlier backup's, no wrap") << qint64(490) << qint64(502) << false;
        QTest::newRow("the round before, seen past the wrap") << qint64(999999) << qint64(5) << false;
        // From 999999 up to 6 is 7 steps across the wrap, inside 1 to 499,999, so 6 comes after;
        // the reverse trip is 999,993 steps, so 999999 does not come after 5.
        QTest::newRow("past the wrap, seen from the round before") << qint64(6) << qint64(999999) << true;
        QTest::newRow("000000 after 999999") << qint64(0) << qint64(999999) << true;
        QTest::newRow("999999 before 000000") << qint64(999999) << qint64(0) << false;
        QTest::newRow("the furthest after") << qint64(499999) << qint64(0) << true;
        QTest::newRow("half-way round") << qint64(500000) << qint64(0) << false;
        // From 999995 up to 499995 is exactly 500,000 steps, the half-way point, which counts as
        // after in neither direction; one fewer, to 499994, counts.
        QTest::newRow("half-way round across the wrap") << qint64(499995) << qint64(999995) << false;
        QTest::newRow("the furthest after, across the wrap") << qint64(499994) << qint64(999995) << true;
        // From 1 to 600010 is 600,009 steps, more than half-way round, so the serial is taken as
        // behind.
        QTest::newRow("more than half-way from a new installation") << qint64(600010) << qint64(1) << false;
    }
    void countingOrder()
    {
        QFETCH(qint64, serial);
        QFETCH(qint64, last);
        QFETCH(bool, after);
        QCOMPARE(Numbering::comesAfter(serial, last), after);
        // Of two different serials exactly one comes after the other, unless half-way apart.
        if (serial != last && Numbering::stepsFrom(last, serial) != 500000)
            QCOMPARE(Numbering::comesAfter(last, serial), !after);
    }

    void numbersShownAndAssigned()
    {
        TestEnv env;
        env.openDatabase();
        // A passed number is the label code, then the station code, then the six-digit serial: AB
        // + 017 + 000002.
        app().CentreLabelCode = QStringLiteral("AB");
        app().CentreStationCode = QStringLiteral("017");
        env.setSettings({{"PASSPUCC", "000001"}, {"FAILPUCC", "000001"}});
        QCOMPARE(Numbering::nextPassedNumber(), QStringLiteral("AB017000002"));

        // CertificateSerial is set to 42 first so the check below shows that assigning a failed
        // number puts it back to zero.
        app().CertificateSerial = 42;
        QCOMPARE(Numbering::assignFailedNumber(), QStringLiteral("FAB017000002"));
        QCOMPARE(app().CertificateSerial, 0.0);

        env.setSettings({{"PASSPUCC", ""}});
        QCOMPARE(Numbering::nextPassedNumber(), QStringLiteral("AB017000001"));
        // Only shown: nothing is written.
        QCOMPARE(SettingsStore::get("PASSPUCC"), QString());
        // The failed counter still reads 000001 after assignFailedNumber, so only a save moves a
        // counter.
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000001"));
    }

    void counterAfterSave_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // A result of PASS in any letter case selects PASSPUCC; the value written is the last six
        // characters of the trimmed number.
        QTest::newRow("passed") << "PASS" << "AB017000042" << "PASSPUCC" << "000042";
        QTest::newRow("pass in small letters") << "pass" << "AB017000042" << "PASSPUCC" << "000042";
        QTest::newRow("failed") << "FAIL" << "FAB017000008" << "FAILPUCC" << "000008";
        // An empty result is not PASS, so it selects the failed counter.
        QTest::newRow("anything else counts as failed") << "" << "FAB017000008" << "FAILPUCC" << "000008";
        QTest::newRow("blanks around the number") << "PASS" << " AB017000042  " << "PASSPUCC" << "000042";
    }
    void counterAfterSave()
    {
        QFETCH(QString, result);
        QFETCH(QString, number);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // counterAfterSave only works out which key to write and with what value; saveCounter in
        // the next test does the writing.
        const Numbering::CounterWrite w = Numbering::counterAfterSave(result, number);
        QCOMPARE(w.key, key);
        QCOMPARE(w.value, value);
    }

    void countersMoveOnByOnePerSave()
    {
        TestEnv env;
        env.openDatabase();
        app().CentreLabelCode = QStringLiteral("AB");
        app().CentreStationCode = QStringLiteral("017");
        env.setSettings({{"PASSPUCC", "41"}, {"FAILPUCC", "000007"}});

        // A counter written without leading zeros: next is 000042, and Save writes it back padded.
        const QString passed = Numbering::nextPassedNumber();
        QCOMPARE(passed, QStringLiteral("AB017000042"));
        // saveCounter reports success with true; the stored text comes back padded even though the
        // counter was written as "41".
        QVERIFY(Numbering::saveCounter(QStringLiteral("PASS"), passed));
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000042"));

        // Two failed tests one after the other; the passed counter is untouched.
        const QString first = Numbering::assignFailedNumber();
        QCOMPARE(first, QStringLiteral("FAB017000008"));
        QVERIFY(Numbering::saveCounter(QStringLiteral("FAIL"), first));
        // The second failed number is 000009 only because the first was saved; it follows the
        // stored counter, not a count of calls.
        const QString second = Numbering::assignFailedNumber();
        QCOMPARE(second, QStringLiteral("FAB017000009"));
        QVERIFY(Numbering::saveCounter(QStringLiteral("FAIL"), second));
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000009"));
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000042"));
        QCOMPARE(Numbering::nextPassedNumber(), QStringLiteral("AB017000043"));
    }

    // Answers typed at the prompt in turn; each refused one names the message it must give.
    void serialPrompt_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("messages"); // "text|title" per refused answer
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("serial");

        // The Karnataka check's title is "Alert Message" with a capital M, unlike the other three.
        const QString numeric = "should enter numeric certificate number.|Alert message";
        const QString nonZero = "should enter non-zero certificate number.|Alert message";
        const QString invalid = "Invalid certificate number.|Alert message";
        const QString karnataka = "Please check Certificate no and PUC No.|Alert Message";

        // State 12 accepts only the serial after the counter, 41 + 1 = 42, with or without leading
        // zeros.
        QTest::newRow("Karnataka, expected serial") << 12 << "000041" << QStringList{"42"} << QStringList{} << true << 42.0;
        QTest::newRow("Karnataka, leading zero") << 12 << "000041" << QStringList{"042"} << QStringList{} << true << 42.0;
        QTest::newRow("Karnataka, counter without zeros") << 12 << "41" << QStringList{"42"} << QStringList{} << true << 42.0;
        QTest::newRow("Karnataka, other serial then the right one")
            << 12 << "000041" << QStringList{"43", "42"} << QStringList{karnataka} << true << 42.0;
        // The refused 43 was still written to the serial before the check refused it, so
        // cancelling leaves 43 rather than the starting value.
        QTest::newRow("Karnataka, other serial then nothing")
            << 12 << "000041" << QStringList{"43", ""} << QStringList{karnataka} << false << 43.0;
        // Outside state 12, any positive whole number is accepted, whatever the counter holds.
        QTest::newRow("elsewhere, any whole number") << 5 << "000041" << QStringList{"43"} << QStringList{} << true << 43.0;
        QTest::newRow("elsewhere, blanks around") << 23 << "000041" << QStringList{" 7 "} << QStringList{} << true << 7.0;
        // The checks run in this order: not numeric, then zero, then not plain digits; each
        // refused answer gives its own message.
        QTest::newRow("every refusal, then accepted")
            << 5 << "000041" << QStringList{"abc", "0", "42.5", "42"} << QStringList{numeric, nonZero, invalid} << true << 42.0;
        // 42.5 passes the numeric and non-zero checks and is written to the serial before the
        // digits check refuses it; cancel keeps it.
        QTest::newRow("refused fraction keeps its value, then cancel")
            << 5 << "000041" << QStringList{"42.5", ""} << QStringList{invalid} << false << 42.5;
        // 42.5 gets the invalid message rather than the Karnataka one, so the digits check runs
        // before the comparison with the counter.
        QTest::newRow("Karnataka checks the fraction first")
            << 12 << "000041" << QStringList{"42.5", "42"} << QStringList{invalid} << true << 42.0;
        // The serial of a form is the digits typed: a sign, a point, an exponent or a group
        // separator is refused, in every state, whatever number the text reads as.
        QTest::newRow("elsewhere, a sign or an exponent")
            << 5 << "000041" << QStringList{"-5", "+43", "1e3", "2E1", "43"} << QStringList{invalid, invalid, invalid, invalid}
            << true << 43.0;
        // " 1000 " is accepted after its blanks are trimmed, unlike the two forms with commas.
        QTest::newRow("elsewhere, group separators")
            << 5 << "000041" << QStringList{"1,000", "12,345", " 1000 "} << QStringList{invalid, invalid} << true << 1000.0;
        QTest::newRow("Karnataka, a group separator after the expected serial")
            << 12 << "000041" << QStringList{"42,000", "42"} << QStringList{invalid} << true << 42.0;
        QTest::newRow("Karnataka, decimal point without fraction")
            << 12 << "000041" << QStringList{"42.0", "42"} << QStringList{invalid} << true << 42.0;
        // Up to 15 digits after the leading zeros are kept and printed as typed.
        QTest::newRow("elsewhere, more digits than are kept")
            << 5 << "000041" << QStringList{"10000000000000000", "0000123456789012345"} << QStringList{invalid} << true
            << 123456789012345.0;
        QTest::newRow("Karnataka, the expected serial written with an exponent")
            << 12 << "000041" << QStringList{"4.2e1", "42"} << QStringList{invalid} << true << 42.0;
        // An empty first answer cancels at once, so the serial keeps its starting value of 99.
        QTest::newRow("nothing entered") << 12 << "000041" << QStringList{""} << QStringList{} << false << 99.0;
        // "inf" and "nan" fail the numeric check itself, not the later digits check.
        QTest::newRow("infinity is not a number")
            << 5 << "000041" << QStringList{"inf", "nan", "42"} << QStringList{numeric, numeric} << true << 42.0;
        QTest::newRow("not numeric, then cancel") << 5 << "000041" << QStringList{"abc", ""} << QStringList{numeric} << false << 99.0;
    }
    void serialPrompt()
    {
        QFETCH(int, state);
        QFETCH(QString, counter);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, accepted);
        QFETCH(double, serial);

        DialogScript script;
        // Every answer but the last is refused, so each is followed by an OK for its message; the
        // last one is either accepted or an empty cancel.
        for (int i = 0; i < answers.size(); ++i) {
            script.answerInput(answers[i]);
            if (i + 1 < answers.size())
                script.answerOk(); // the refusal message
        }

        // 99 is a value no row types, so an unchanged 99 shows the prompt never wrote the serial.
        double certificateSerial = 99;
        const Numbering::SerialPrompt r = Numbering::askCertificateSerial(state, counter, certificateSerial);
        QCOMPARE(r.accepted, accepted);
        // varTemp holds the text of the final answer typed, whether accepted or a cancel.
        QCOMPARE(r.varTemp, answers.last());
        QCOMPARE(certificateSerial, serial);
        // Nothing left pending means every scripted answer was used; nothing unexpected means no
        // dialog appeared beyond the script.
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.unexpected(), 0);

        // Prompt, message, prompt, message, ..., prompt.
        const auto& shown = script.shown();
        QCOMPARE(shown.size(), answers.size() + messages.size());
        for (int i = 0; i < shown.size(); ++i) {
            // Prompts take the even places and messages the odd ones, so place i = 3 shows
            // messages[1].
            if (i % 2 == 0) {
                QCOMPARE(shown[i].kind, DialogScript::Kind::Input);
                QCOMPARE(shown[i].text, QStringLiteral("Enter certificate number."));
                QCOMPARE(shown[i].title, QStringLiteral("Certificate Serial no."));
                QCOMPARE(shown[i].defaultText, QString());
            } else {
                const QStringList m = messages[i / 2].split(u'|');
                QCOMPARE(shown[i].kind, DialogScript::Kind::Message);
                QCOMPARE(shown[i].text, m[0]);
                QCOMPARE(shown[i].title, m[1]);
                QCOMPARE(shown[i].icon, Icon::Critical);
                QCOMPARE(shown[i].buttons, Dialogs::Buttons::Ok);
            }
        }
    }

    void serialPromptNeedsANumericCounter_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("counter");
        // An empty or non-numeric counter raises TypeMismatch in state 5 as well as 12, so the
        // counter is converted whatever the state.
        QTest::newRow("empty, Karnataka") << 12 << "";
        QTest::newRow("empty, elsewhere") << 5 << "";
        QTest::newRow("not a number") << 5 << "12x";
    }
    void serialPromptNeedsANumericCounter()
    {
        QFETCH(int, state);
        QFETCH(QString, counter);
        DialogScript script;
        script.answerInput("42");
        double serial = 0;
        try {
            Numbering::askCertificateSerial(state, counter, serial);
            QFAIL("no error raised");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, ErrorNo::TypeMismatch);
        }
        // The error comes after the answer was read and stored: the serial is already 42 and only
        // the one prompt was shown.
        QCOMPARE(serial, 42.0);
        QCOMPARE(script.shown().size(), 1);
    }

    // Karnataka's form serial is that of the number shown: the one after the counter, or, while
    // the counter is behind tests stored after it (it could not be written), after the last of them.
    void serialPromptReadsAppState_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("counter up to date") << QStringList{} << "AB017000042";
        QTest::newRow("counter behind two stored tests")
            << QStringList{"AB017000042", "AB017000043"} << "AB017000044";
    }
    void serialPromptReadsAppState()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, shown);
        TestEnv env;
        env.openDatabase();
        env.setSettings({{"PASSPUCC", "000041"}});
        // Rows stored in tbl_Details beyond the counter push the shown number past them: stored 42
        // and 43 give 44.
        for (const QString& n : stored)
            sqlExec("insert into tbl_Details (PUCCNo) values (?)", {n});
        app().StateIndex = 12;
        app().CentreLabelCode = QStringLiteral("AB");
        app().CentreStationCode = QStringLiteral("017");
        QCOMPARE(Numbering::nextPassedNumber(), shown);
        // The serial is typed without zeros: "000044" becomes 44, then "44".
        const QString serial = QString::number(shown.right(6).toInt());
        DialogScript script;
        // The first answer, 41, is the counter itself, so it is refused with the Karnataka message
        // before the right serial is typed.
        script.answerInput("41").answerOk().answerInput(serial);
        // Called with no arguments, the prompt reads the state and counter from app() and settings
        // and writes app().CertificateSerial.
        const Numbering::SerialPrompt r = Numbering::askCertificateSerial();
        QVERIFY(r.accepted);
        QCOMPARE(app().CertificateSerial, Num::val(serial));
        QCOMPARE(script.shown()[1].text, QStringLiteral("Please check Certificate no and PUC No."));
        // The prompt leaves the stored counter as it was; only a save moves it.
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000041"));
    }
};

// QTEST_MAIN supplies main; the moc include is needed because a Q_OBJECT class is declared in this
// .cpp file.
QTEST_MAIN(TestNumbering)
#include "tst_numbering.moc"
