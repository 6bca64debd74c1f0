/*
 * Checks the entry rules of the vehicle form in VehicleValidation: the per-box character filters
 * in EntryFilter, the CCE percentage worked out from the CO limit and reading, which boxes take
 * the focus colour or are read-only, where Enter moves, and the manufacture-year check. The year
 * check is driven by a DialogScript that answers each message and month prompt in the order they
 * appear, and each yearCheck row then checks that no answer was left over and no unscripted dialog
 * came. The current year is given in the input, except in the last test, which takes it from a
 * fake clock.
 */
#include "dialog_script.h"
#include "test_env.h"

#include "platform/clock.h"
#include "inspection/vehicle_validation.h"

#include <QTest>

using namespace VehicleValidation;
using Outcome = YearCheck::Outcome;

// Lets the outcome enum be used as a QTest data column.
Q_DECLARE_METATYPE(YearCheck::Outcome)

namespace {
const QString Selection = QStringLiteral("Manufacture date selection");
const QString Details = QStringLiteral("Manufacture date details");
const QString MonthPrompt = QStringLiteral("Enter month (number of the month).");
// Expected messages are written as "text|title"; yearCheck splits them at the bar.
const QString Mismatch = QStringLiteral("Vehicle type and manufacture date are mismatching.|") + Selection;
const QString Invalid = QStringLiteral("Invalid date|") + Details;
const QString Ask = QStringLiteral("?");

// Types the text into box `index` one character at a time, as the change handler sees it.
QString type(EntryFilter& f, int index, QString box, const QString& typed)
{
    // Each returned text is fed back as the box's text before the next character, so a refused
    // character is gone when the next one arrives; when no text is returned, the box keeps what
    // was typed. Example in box 29: "1", then "12", then "12a" returns "12".
    for (QChar c : typed)
        box = f.changed(index, box + c).value_or(box + c);
    return box;
}
} // namespace

class TestVehicleValidation : public QObject
{
    Q_OBJECT
private slots:
    void filters_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Box 7 keeps letters of either case, digits, dashes and blanks; it drops a slash, dot,
        // underscore, hash, star and a non-ASCII letter.
        QTest::newRow("registration: slash refused") << 7 << "KA-01 AB/" << "KA-01 AB";
        QTest::newRow("registration: small letters stay") << 7 << "ka01" << "ka01";
        QTest::newRow("registration: every refused character") << 7 << "K.A_0#1*" << "KA01";
        QTest::newRow("registration: non-ASCII letter refused") << 7 << QString::fromUtf8("KAé") << "KA";
        QTest::newRow("fee: letter refused") << 29 << "12a" << "12";
        // Boxes 29 and 13 take digits only, so blanks and dots are dropped as well.
        QTest::newRow("speedometer: only digits") << 13 << "1 2.5x3" << "1253";
        QTest::newRow("other boxes take anything") << 1 << "R/avi #1" << "R/avi #1";
    }
    void filters()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        EntryFilter f;
        QCOMPARE(type(f, index, QString(), typed), shown);
    }

    void filterExaminesOnlyTheLastCharacter()
    {
        EntryFilter f;
        QCOMPARE(type(f, 29, {}, "12"), QStringLiteral("12"));
        // A refused character typed in the middle stays.
        QCOMPARE(f.changed(29, "1a2"), QStringLiteral("1a2"));
        // Each box keeps its own last accepted text.
        QCOMPARE(type(f, 13, {}, "99"), QStringLiteral("99"));
        // Box 29's last accepted text is "1a2", which was accepted because its last character was
        // a digit, so the refused "x" brings that text back.
        QCOMPARE(f.changed(29, "1a2x"), QStringLiteral("1a2"));
        QCOMPARE(f.changed(13, "99x"), QStringLiteral("99"));
        // Emptied box: the last accepted text is empty, so a refused first character leaves it empty.
        QCOMPARE(f.changed(13, ""), QString());
        QCOMPARE(f.changed(13, "x"), QString());
        // Box 20 has no filter, so no replacement is returned.
        QVERIFY(!f.changed(20, "abc").has_value());
    }

    void cce_data()
    {
        // The rows fit (limit − CO) / limit × 100, with CO read from the six characters after the
        // first and the result written to at most 15 significant digits. Example: limit 4.5 and "
        // 1.2345678", read as 1.2345, give 3.2655 / 4.5 × 100 = 72.5666666666667.
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("co");
        QTest::addColumn<QString>("cce"); // "keep": the CCE box keeps its text
        QTest::newRow("4.5 and 0.45") << "4.5" << " 0.45" << "90";
        QTest::newRow("3 and 1") << "3" << " 1" << "66.6666666666667";
        QTest::newRow("first character skipped") << "3" << "1" << "100";
        // A CO that is empty, dashes or not wholly a number reads as 0, which gives 100.
        QTest::newRow("empty CO") << "4.5" << "" << "100";
        QTest::newRow("dashes") << "4.5" << "--" << "100";
        QTest::newRow("six characters from the second") << "4.5" << " 1.2345678" << "72.5666666666667";
        QTest::newRow("not a number reads 0") << "4.5" << " 1.2x" << "100";
        // A CO reading above the limit gives a negative value.
        QTest::newRow("above the limit") << "0.5" << " 1" << "-100";
        // A limit that is empty or not a number gives no text, so the CCE box keeps its own.
        QTest::newRow("empty limit") << "" << " 1" << "keep";
        QTest::newRow("limit without number") << "----" << " 1" << "keep";
    }
    void cce()
    {
        QFETCH(QString, limit);
        QFETCH(QString, co);
        QFETCH(QString, cce);
        const std::optional<QString> r = cceText(limit, co);
        if (cce == QLatin1String("keep"))
            QVERIFY(!r.has_value());
        else
            QCOMPARE(r.value_or("keep"), cce);
    }

    void boxesAndKeys()
    {
        // The rows show the month list enabled only for the four-character year, not for three,
        // five or no characters.
        QVERIFY(!monthListEnabled("200"));
        QVERIFY(monthListEnabled("2000"));
        QVERIFY(!monthListEnabled("20001"));
        QVERIFY(!monthListEnabled(""));

        const QList<int> coloured{1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 29};
        const QList<int> readOnly{0, 5, 6, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
        // Indexes 0 to 32 are each checked against both lists; 30 to 32 are in neither.
        for (int i = 0; i <= 32; ++i) {
            QCOMPARE(takesFocusColour(i), coloured.contains(i));
            QCOMPARE(isReadOnlyBox(i), readOnly.contains(i));
        }
        QCOMPARE(FocusColour, QColor(0xBB, 0xD5, 0xFF));
    }

    void enterKey()
    {
        using W = EnterMove::When;
        // Enter targets by box: box 4 moves to box 7, past the read-only boxes 5 and 6; box 8
        // moves to box 29, and box 29 to the make list. Any index not listed must have no target
        // and the Never condition.
        const QMap<int, QPair<QString, W>> moves{
            {0, {"Text1_1", W::Always}},  {1, {"Text1_2", W::Always}},   {2, {"Text1_3", W::Always}},
            {3, {"Text1_4", W::Always}},  {4, {"Text1_7", W::Always}},   {7, {"cboEngTyp", W::IfEnabled}},
            {8, {"Text1_29", W::Always}}, {9, {"Text1_10", W::IfVisible}}, {10, {"Text1_11", W::Always}},
            {11, {"Text1_12", W::Always}}, {12, {"Text1_13", W::Always}}, {29, {"cboMake", W::IfVisibleAndEnabled}}};
        for (int i = 0; i <= 32; ++i) {
            const EnterMove m = enterMove(i);
            const auto expected = moves.value(i, {QString(), W::Never});
            QCOMPARE(m.target, expected.first);
            QCOMPARE(m.when, expected.second);
        }
    }

    // answers: what the month prompt gets, in turn. dialogs: what is shown, in order; "?" stands
    // for the month prompt, anything else is "text|title" of an error-icon message.
    void yearCheck_data()
    {
        // Each row gives the box index of the chosen vehicle type, its text, the year typed and
        // the month answers. It expects the dialogs shown, the outcome, whether the year is
        // cleared, the month list state, the month answered and whether the year box is widened.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<int>("monthList"); // -1 not touched, 0 disabled, 1 enabled
        QTest::addColumn<int>("month");     // intMon: the month answered, -1 none
        QTest::addColumn<bool>("widen");

        const QString up = "2W Mfg On/Before 31st Mar 2000";
        const QString after = "2W Mfg After 31st Mar 2000";
        const QStringList none;

        QTest::newRow("no vehicle type") << -1 << "" << "1800" << none << none << Outcome::NotChecked << false << -1 << -1 << false;
        // A blank year is refused with a prompt to enter it, and the year is kept; a non-number or
        // a three-digit year is refused and cleared.
        QTest::newRow("empty") << 0 << up << "   " << none
                               << QStringList{"enter year of manufactured the vehicle |" + Selection}
                               << Outcome::Refused << false << -1 << -1 << false;
        QTest::newRow("not numeric") << 0 << up << "19x9" << none << QStringList{"enter numeric value.|" + Selection}
                                     << Outcome::Refused << true << -1 << -1 << false;
        QTest::newRow("too short") << 0 << up << "999" << none << QStringList{"invalid data.|" + Selection}
                                   << Outcome::Refused << true << -1 << -1 << false;

        // Up to March 2000: indexes 0, 2, 5, 9.
        for (int i : {0, 2, 5, 9})
            QTest::addRow("index %d, 2001", i) << i << up << "2001" << none << QStringList{Mismatch} << Outcome::Mismatch << true << 1 << -1 << false;
        // For the first group, a year after the cut-off year is a mismatch that clears the year
        // and enables the month list. In the cut-off year the month is asked: month 3 passes,
        // disables the month list and widens the year box, while month 4 is a mismatch.
        QTest::newRow("index 0, 2000, March") << 0 << up << "2000" << QStringList{"3"} << QStringList{Ask}
                                              << Outcome::Passed << false << 0 << 3 << true;
        QTest::newRow("index 0, 2000, April") << 0 << up << "2000" << QStringList{"4"} << QStringList{Ask, Mismatch}
                                              << Outcome::Mismatch << true << 0 << 4 << false;
        // A zero month is asked again until a non-zero answer comes, here after two zeros.
        QTest::newRow("index 0, 2000, zero asks again") << 0 << up << "2000" << QStringList{"0", "0", "2"} << QStringList{Ask, Ask, Ask}
                                                        << Outcome::Passed << false << 0 << 2 << true;
        // A fractional answer is rounded half to even, so 2.5 gives 2.
        QTest::newRow("index 0, 2000, half to even") << 0 << up << "2000" << QStringList{"2.5"} << QStringList{Ask}
                                                     << Outcome::Passed << false << 0 << 2 << true;
        // The year just below the lower bound is Invalid and is not cleared; the bound itself
        // passes.
        QTest::newRow("index 0, 1949") << 0 << up << "1949" << none << QStringList{Invalid} << Outcome::Invalid << false << 1 << -1 << false;
        QTest::newRow("index 0, 1950") << 0 << up << "1950" << none << none << Outcome::Passed << false << 1 << -1 << false;
        QTest::newRow("index 9, 1999") << 9 << "Truck Mfg On/Before 31st Mar 2000" << "1999" << none << none << Outcome::Passed << false << 1 << -1 << false;

        // From April 2000: indexes 1, 3, 4, 8.
        for (int i : {1, 3, 4, 8})
            QTest::addRow("index %d, 1999", i) << i << after << "1999" << none << QStringList{Mismatch} << Outcome::Mismatch << true << 1 << -1 << false;
        // For the second group the sides swap: in the cut-off year month 4 passes and month 3 is a
        // mismatch.
        QTest::newRow("index 1, 2000, April") << 1 << after << "2000" << QStringList{"4"} << QStringList{Ask}
                                              << Outcome::Passed << false << 0 << 4 << true;
        QTest::newRow("index 1, 2000, March") << 1 << after << "2000" << QStringList{"3"} << QStringList{Ask, Mismatch}
                                              << Outcome::Mismatch << true << 0 << 3 << false;
        // Unlike in the first group, a zero month here is asked once and ends as a mismatch with
        // month 0 kept.
        QTest::newRow("index 1, 2000, zero asked once") << 1 << after << "2000" << QStringList{"0"} << QStringList{Ask, Mismatch}
                                                        << Outcome::Mismatch << true << 0 << 0 << false;
        // The current year passes and the next one is Invalid.
        QTest::newRow("index 1, this year") << 1 << after << "2026" << none << none << Outcome::Passed << false << 1 << -1 << false;
        QTest::newRow("index 1, next year") << 1 << after << "2027" << none << QStringList{Invalid} << Outcome::Invalid << false << 1 << -1 << false;

        // "Other" in the second group's places and indexes 6, 7: 1950 to this year.
        QTest::newRow("Other at 4, 2000") << 4 << "Other" << "2000" << none << none << Outcome::Passed << false << 1 << -1 << false;
        // No month is asked for these rows in the cut-off year, and the month list stays enabled.
        QTest::newRow("Other at 4, 1949") << 4 << "Other" << "1949" << none << QStringList{Invalid} << Outcome::Invalid << false << 1 << -1 << false;
        QTest::newRow("index 6, 1949") << 6 << "Bus" << "1949" << none << QStringList{Invalid} << Outcome::Invalid << false << 1 << -1 << false;
        QTest::newRow("index 6, 1950") << 6 << "Bus" << "1950" << none << none << Outcome::Passed << false << 1 << -1 << false;
        QTest::newRow("Bus, 2000: month list stays enabled") << 6 << "Bus" << "2000" << none << none << Outcome::Passed << false << 1 << -1 << false;
        QTest::newRow("index 7, next year") << 7 << "Other" << "2027" << none << QStringList{Invalid} << Outcome::Invalid << false << 1 << -1 << false;
        // Index 7 with a type that is neither "Bus" nor "Other" passes in the cut-off year, but
        // the month list is disabled without asking.
        QTest::newRow("index 7, 2000, not Bus or Other") << 7 << "Tractor" << "2000" << none << none << Outcome::Passed << false << 0 << -1 << false;
        QTest::newRow("any other index") << 10 << "Truck" << "1800" << none << none << Outcome::Passed << false << 1 << -1 << false;

        // Answers that cannot be used.
        const QString typeMismatch = "Error No:13\n\nType mismatch|" + Selection;
        // An unusable month answer shows an error message after the prompt and gives Failed.
        // Cancelling (an empty answer) and text both give the type-mismatch message; a value past
        // 16 bits gives the overflow message.
        QTest::newRow("month prompt cancelled") << 0 << up << "2000" << QStringList{""} << QStringList{Ask, typeMismatch}
                                                << Outcome::Failed << false << 0 << -1 << false;
        QTest::newRow("month not a number") << 1 << after << "2000" << QStringList{"May"} << QStringList{Ask, typeMismatch}
                                            << Outcome::Failed << false << 0 << -1 << false;
        QTest::newRow("month beyond 16 bits") << 1 << after << "2000" << QStringList{"40000"}
                                              << QStringList{Ask, "Error No:6\n\nOverflow|" + Selection}
                                              << Outcome::Failed << false << 0 << -1 << false;
        // Month 13 is kept as the month and widens the year box before the error; -1 widens it
        // too.
        QTest::newRow("month 13") << 1 << after << "2000" << QStringList{"13"}
                                  << QStringList{Ask, "Error No:380\n\nInvalid property value|" + Selection}
                                  << Outcome::Failed << false << 0 << 13 << true;
        QTest::newRow("negative month") << 0 << up << "2000" << QStringList{"-1"}
                                        << QStringList{Ask, "Error No:380\n\nInvalid property value|" + Selection}
                                        << Outcome::Failed << false << 0 << -1 << true;
    }
    void yearCheck()
    {
        QFETCH(int, index);
        QFETCH(QString, typeText);
        QFETCH(QString, year);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, dialogs);
        QFETCH(Outcome, outcome);
        QFETCH(bool, clear);
        QFETCH(int, monthList);
        QFETCH(int, month);
        QFETCH(bool, widen);

        // Answers are queued in the order the dialogs appear: for each month prompt, an input
        // answer taken from answers in turn, and for each message an OK.
        DialogScript script;
        int answer = 0;
        for (const QString& d : dialogs) {
            if (d == Ask)
                script.answerInput(answers.value(answer++));
            else
                script.answerOk();
        }

        // The current year is passed in, so the next-year rows do not depend on the clock.
        const YearCheck r = checkYear(YearCheckInput{index, typeText, year, 2026});
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.clearYear, clear);
        QCOMPARE(r.monthListEnabled.has_value() ? int(*r.monthListEnabled) : -1, monthList);
        QCOMPARE(r.intMon.value_or(-1), month);
        QCOMPARE(r.widenYearBox, widen);

        // No dialog came without a scripted answer, and no answer was left unused.
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.shown().size(), dialogs.size());
        // Prompts must carry the month text and the details title; messages must carry the error
        // icon and an OK button.
        for (int i = 0; i < dialogs.size(); ++i) {
            const DialogScript::Shown& s = script.shown()[i];
            if (dialogs[i] == Ask) {
                QCOMPARE(s.kind, DialogScript::Kind::Input);
                QCOMPARE(s.text, MonthPrompt);
                QCOMPARE(s.title, Details);
            } else {
                const QStringList m = dialogs[i].split(u'|');
                QCOMPARE(s.kind, DialogScript::Kind::Message);
                QCOMPARE(s.text, m[0]);
                QCOMPARE(s.title, m[1]);
                QCOMPARE(s.icon, Dialogs::Icon::Critical);
                QCOMPARE(s.buttons, Dialogs::Buttons::Ok);
            }
        }
    }

    void currentYearFromTheClock()
    {
        TestEnv env;
        // With no current year in the input, checkYear takes it from the clock, faked here, so the
        // following year is Invalid and the faked year passes.
        Clock::setFake(QDateTime(QDate(2010, 6, 1), QTime(10, 0)));
        DialogScript script;
        // One OK answer covers the Invalid message of the first check.
        script.answerOk();
        QCOMPARE(checkYear(YearCheckInput{1, "2W Mfg After 31st Mar 2000", "2011"}).outcome, Outcome::Invalid);
        QCOMPARE(checkYear(YearCheckInput{1, "2W Mfg After 31st Mar 2000", "2010"}).outcome, Outcome::Passed);
    }
};

QTEST_MAIN(TestVehicleValidation)
#include "tst_vehicle_validation.moc"
