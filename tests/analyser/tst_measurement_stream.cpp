/*
 * Tests the analyser's measurement stream: a Receiver that gathers serial chunks into measurement
 * sets, and helpers that cut tagged fields, judge completion and identity, and map a set to
 * numbered display boxes. The builders field, set205, set202 and printout compose streams in the
 * analyser's text formats. feed drives a fresh Receiver chunk by chunk and records outcomes, box
 * texts, leftover buffer and sync error count in a Run, so compareRuns can show that splitting a
 * stream changes nothing. Other tests call isComplete, fieldValue, identityOf, identityAccepted
 * and boxTexts on whole text and compare them with the Receiver's incremental view. The last two
 * tests need a TestEnv for settings, app state and dialogs.
 */
#include "dialog_script.h"
#include "test_env.h"

#include "platform/settings_store.h"
#include "session/app_state.h"
#include "analyser/measurement_stream.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Measurement;

namespace {

// Configured instrument key passed to every receive call; sets built with it as identity are
// expected to be accepted.
const QString Key = QStringLiteral("00CD-0102");

// A tagged field: "*", tag, filler (two characters for the gases, one for the rest), value, "$".
QString field(char tag, const QString& value)
{
    // Gas tags get the two-character filler ": ", e.g. field('M', "0.42") gives "*M: 0.42$", while
    // field('R', "0850") gives "*R:0850$".
    const bool gas = QByteArray("MWNOPQ").contains(tag);
    return QStringLiteral("*") + QChar::fromLatin1(tag) + (gas ? QStringLiteral(": ") : QStringLiteral(":")) + value
        + u'$';
}

// One model-205 line: identity, then M, W, N, O, P, Q, R, S, T, U, V, X, Y, ended by CRLF; the
// default afr "14.70" makes the last field full width, and tests pass "14.7" for a short one.
QString set205(const QString& identity, const QString& m, const QString& w = QStringLiteral("0.51"),
               const QString& n = QStringLiteral("120"), const QString& afr = QStringLiteral("14.70"))
{
    // chopped(1) drops the identity field's '$', so the line starts "*A:" plus the identity with
    // "*M" right after it.
    return field('A', identity).chopped(1) + field('M', m) + field('W', w) + field('N', n) + field('O', "14.2")
        + field('P', "0.80") + field('Q', "35") + field('R', "0850") + field('S', "101") + field('T', "0.51")
        + field('U', "072") + field('V', "041") + field('X', "1.001") + field('Y', afr) + QStringLiteral("\r\n");
}

// One model-202 line with tags M, N, R, S, T, U, V; the last field, V, is the sensor temperature
// whose width the tests vary.
QString set202(const QString& identity, const QString& m, const QString& n, const QString& sensor = QStringLiteral("40.25"))
{
    return field('A', identity).chopped(1) + field('M', m) + field('N', n) + field('R', "0790") + field('S', "100")
        + field('T', "0.52") + field('U', "065") + field('V', sensor) + QStringLiteral("\r\n");
}

// A model-201 printout: a header line, CO and HC lines carrying the given values, fixed RPM and
// TEMP lines and a dashed line.
QString printout(const QString& co, const QString& hc)
{
    return QStringLiteral("   KORVA INSTRUMENTS\r\nTEST REPORT\r\nCO    :") + co + QStringLiteral("\r\nHC    :") + hc
        + QStringLiteral("\r\nRPM  :  0820\r\nTEMP  :  068 C\r\n---------\r\n");
}

// Everything one feed pass observed; compareRuns checks each member.
struct Run
{
    QStringList log; // kind and set text of every outcome
    // Box index to the last text written there; later sets overwrite earlier ones, so only each
    // box's final text is compared.
    QMap<int, QString> boxes;
    // The receiver's unconsumed buffer after the last chunk.
    QString rest;
    int syncErrors = 0;
};

// Runs one new Receiver over the chunks in order. Box texts are taken only from Accepted and
// Printout outcomes, so refused sets reach the log but never the boxes.
Run feed(const QList<QByteArray>& chunks, int model, const QString& fuel, bool coCorrector = true)
{
    Receiver r;
    Run run;
    for (const QByteArray& c : chunks) {
        // A chunk may yield zero, one or several outcomes.
        for (const Receiver::Outcome& o : r.receive(c, model, Key)) {
            run.log << QString::number(o.kind) + u'|' + o.set.text;
            if (o.kind == Receiver::Outcome::Accepted || o.kind == Receiver::Outcome::Printout)
                for (const BoxText& b : boxTexts(o.set, model, coCorrector, fuel))
                    run.boxes[b.index] = b.text;
        }
    }
    run.rest = r.receiveBuffer();
    run.syncErrors = r.syncErrorCount();
    return run;
}

// QVERIFY2 returns only from this helper, but the failure is still recorded, with a message that
// names the split that failed.
void compareRuns(const Run& a, const Run& b, const QString& how)
{
    QVERIFY2(a.log == b.log, qPrintable(how));
    QVERIFY2(a.boxes == b.boxes, qPrintable(how));
    QVERIFY2(a.rest == b.rest, qPrintable(how));
    QVERIFY2(a.syncErrors == b.syncErrors, qPrintable(how));
}

} // namespace

// Qt Test slots; each *_data slot supplies the rows its matching slot runs once per row.
class TestMeasurementStream : public QObject
{
    Q_OBJECT
private slots:
    // Every split of a stream gives the same sets, boxes and leftover text as the whole stream.
    void anySplitGivesTheSameResult_data()
    {
        QTest::addColumn<QString>("stream");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("fuel");
        // Expected number of outcomes for the whole stream, refused sets included.
        QTest::addColumn<int>("sets");
        // The leading "xx" is noise before the first set; the trailing "*M: 9" has no '$' and must
        // be left in the same place in rest for every split.
        QTest::newRow("205, two sets and a tail") << (QStringLiteral("xx") + set205(Key, "0.42") + set205(Key, "0.44") + "*M: 9")
                                                  << Model205 << "Petrol" << 2;
        QTest::newRow("205, refused then accepted") << (set205("0000-0000", "0.42") + set205(Key, "0.43"))
                                                    << Model205 << "LPG" << 2;
        // Control bytes, a stray "*A" and "**$$" lie before and between the sets.
        QTest::newRow("202 with noise") << (QStringLiteral("\x01\x02noise*A") + set202(Key, "1.20", "0300") + "**$$"
                                            + set202(Key, "1.25", "0310"))
                                        << Model202 << "CNG" << 2;
        // Three sets with a short AFR: only two outcomes, since the third has no following field
        // to close it.
        QTest::newRow("205, AFR of four: each set closed by the next one's first field")
            << (set205(Key, "0.42", "0.40", "120", "14.7") + set205(Key, "0.43", "0.41", "130", "14.7")
                + set205(Key, "0.44", "0.42", "140", "14.7"))
            << Model205 << "Petrol" << 2;
        QTest::newRow("202, sensor temperature 041, then 40.2, then full width")
            << (set202(Key, "1.20", "0300", "041") + set202(Key, "1.25", "0310", "40.2") + set202(Key, "1.30", "0320"))
            << Model202 << "LPG" << 2;
        // Two printouts, each closed once its TEMP value is complete.
        QTest::newRow("printout") << (printout(" 0.123 ", "  0045 ") + printout(" 0.200 ", "  0050 "))
                                  << Model201Printout << "Petrol" << 2;
        // Model201 never completes a set, so no outcome at all.
        QTest::newRow("201 never completes") << set205(Key, "0.42") << Model201 << "Petrol" << 0;
    }
    void anySplitGivesTheSameResult()
    {
        QFETCH(QString, stream);
        QFETCH(int, model);
        QFETCH(QString, fuel);
        QFETCH(int, sets);
        // The streams are single-byte characters, so one char maps to one byte.
        const QByteArray bytes = stream.toLatin1();
        const Run whole = feed({bytes}, model, fuel);
        // The whole-stream run is the reference for every split below.
        QCOMPARE(whole.log.size(), sets);

        // i runs to size inclusive, so both an empty first chunk and an empty second chunk are
        // tried.
        for (int i = 0; i <= bytes.size(); ++i)
            compareRuns(feed({bytes.left(i), bytes.mid(i)}, model, fuel), whole, QStringLiteral("split at %1").arg(i));

        QList<QByteArray> single;
        // One byte per chunk, so every field is cut at every position.
        for (char c : bytes)
            single << QByteArray(1, c);
        compareRuns(feed(single, model, fuel), whole, QStringLiteral("byte by byte"));

        // The fixed seed 7 makes the random chunk sizes the same on every run.
        QRandomGenerator rng(7);
        for (int round = 0; round < 20; ++round) {
            QList<QByteArray> chunks;
            for (int i = 0; i < bytes.size();) {
                // Chunks of 1 to 11 bytes; mid clips the last one at the end of the stream.
                const int n = rng.bounded(1, 12);
                chunks << bytes.mid(i, n);
                i += n;
            }
            compareRuns(feed(chunks, model, fuel), whole, QStringLiteral("random chunks %1").arg(round));
        }
    }

    void cuttingRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<char>("tag");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("value");
        // The value begins after the filler: two characters for gas tags, one for the rest.
        QTest::newRow("gas field") << "*M: 0.42$" << 'M' << true << "0.42";
        QTest::newRow("one-filler field") << "*R:0850$" << 'R' << true << "0850";
        QTest::newRow("later of two wins") << "*M: 0.42$*M: 0.47$" << 'M' << true << "0.47";
        // Spaces inside and around the value are kept; nothing is trimmed.
        QTest::newRow("value kept as sent") << "*N:  12 0 $" << 'N' << true << " 12 0 ";
        // An empty value still counts as taken, so it empties the box rather than leaving it
        // alone.
        QTest::newRow("empty value empties the box") << "*R:$" << 'R' << true << "";
        // An unterminated field gives no value, even though an earlier field is whole.
        QTest::newRow("no dollar after the tag") << "*M: 0.42$*O: 14" << 'O' << false << "";
        QTest::newRow("dollar inside the filler") << "*M$0.42" << 'M' << false << "";
        QTest::newRow("missing tag") << "*M: 0.42$" << 'W' << false << "";
        QTest::newRow("tag search is case-sensitive") << "*m: 0.42$" << 'M' << false << "";
        // The value runs to the first '$' even across another '*', so "*X:1" becomes part of Y's
        // value.
        QTest::newRow("value runs to the first dollar") << "*Y:14.70*X:1$" << 'Y' << true << "14.70*X:1";
    }
    void cuttingRule()
    {
        QFETCH(QString, text);
        QFETCH(char, tag);
        QFETCH(bool, taken);
        QFETCH(QString, value);
        const auto v = fieldValue(text, tag);
        QCOMPARE(v.has_value(), taken);
        if (taken)
            QCOMPARE(*v, value);
    }

    // The incremental test of the receiver agrees with the test on the whole text.
    void completion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("complete");
        // trimmed drops the trailing CRLF, so the text ends at the '$' of the *Y field.
        const QString full = set205(Key, "0.42").trimmed();
        QString noW = full;
        noW.remove(field('W', "0.51"));
        QTest::newRow("205 complete") << full << Model205 << true;
        QTest::newRow("205 without *W never completes") << noW + "*Y:14.70$" << Model205 << false;
        // Offsets count from the '*' of the last "*Y": in "*Y:14.7$" the '$' sits at 7, in
        // "*Y:14.70$" at 8. The rows show that a 205 set completes only once a '$' lies 8 or more
        // beyond it.
        QTest::newRow("205, *Y value of four: dollar 7 beyond") << full.left(full.lastIndexOf("*Y")) + "*Y:14.7$" << Model205 << false;
        QTest::newRow("205, a later dollar 8 beyond completes")
            << full.left(full.lastIndexOf("*Y")) + "*Y:14.7$$" << Model205 << true;
        QTest::newRow("205, a set closes only at the end of its *Y field")
            << set205(Key, "0.42").mid(set205(Key, "0.42").indexOf("*O")) + set205(Key, "0.43").left(30) << Model205 << false;
        // "*Y:14.7$" has its '$' at 7, but the '$' of the following "*M: 0.43$" lies at 16, so the
        // set completes.
        QTest::newRow("205, *Y of four, then the next field's dollar 8 beyond")
            << full.left(full.lastIndexOf("*Y")) + "*Y:14.7$*M: 0.43$" << Model205 << true;
        // "*Y:1$*R$" puts the second '$' at 7, one short; "*Y:1$*R:$" on the next row puts it at 8
        // and completes.
        QTest::newRow("205, *Y of one, the next dollar 7 beyond") << full.left(full.lastIndexOf("*Y")) + "*Y:1$*R$"
                                                                 << Model205 << false;
        QTest::newRow("205, *Y of one, the next dollar 8 beyond") << full.left(full.lastIndexOf("*Y")) + "*Y:1$*R:$"
                                                                 << Model205 << true;
        // W arrives only after the first '$' 8 beyond *Y, so that '$' finds W missing and the text
        // stays incomplete until a later *Y gets its own.
        QTest::newRow("205, a tag still missing at the first dollar 8 beyond")
            << noW + "*Y:14.70$" + field('W', "0.51") << Model205 << false;
        QTest::newRow("205, ... until the next *Y") << noW + "*Y:14.70$" + field('W', "0.51") + "*Y:14.7$*R:0850$"
                                                   << Model205 << true;
        // Only the last "*Y" counts: its '$' lies at 4, and the earlier "*Y" is not consulted.
        QTest::newRow("205, only the last *Y counts")
            << full.left(full.lastIndexOf("*Y")) + "*Y:14.70*Y:1$" << Model205 << false;
        QTest::newRow("202 complete") << set202(Key, "1.2", "300") << Model202 << true;
        // "*V:041$" and "*V:40.2$" put the '$' at 6 and 7 beyond "*V", short of the full-width
        // "*V:40.25$" at 8, so a 202 set with a short V waits for more text.
        QTest::newRow("202, sensor temperature 041 alone") << set202(Key, "1.2", "300", "041") << Model202 << false;
        QTest::newRow("202, sensor temperature 40.2 alone") << set202(Key, "1.2", "300", "40.2") << Model202 << false;
        QTest::newRow("202, sensor temperature 041, then the next set's first field")
            << set202(Key, "1.2", "300", "041") + field('A', Key).chopped(1) + field('M', "1.3") << Model202 << true;
        // A 202 line lacks W, O, P, Q, X and Y, so it never completes under model 205.
        QTest::newRow("202 stream on 205") << set202(Key, "1.2", "300") << Model205 << false;
        QTest::newRow("printout complete") << printout("0.1", "40") << Model201Printout << true;
        QTest::newRow("printout without KORVA") << printout("0.1", "40").remove("KORVA") << Model201Printout << false;
        // The TEMP marker "TEMP  :" is 7 characters: +12 ends at "  068" and +13 adds the space,
        // so the TEMP value is six characters wide.
        QTest::newRow("printout, TEMP value not complete yet")
            << printout("0.1", "40").left(printout("0.1", "40").indexOf("TEMP  :") + 12) << Model201Printout << false;
        QTest::newRow("printout, TEMP value complete")
            << printout("0.1", "40").left(printout("0.1", "40").indexOf("TEMP  :") + 13) << Model201Printout << true;
        // With three blanks instead of four the CO marker is not found, so the printout never
        // completes.
        QTest::newRow("printout, marker blanks count") << printout("0.1", "40").replace("CO    :", "CO   :") << Model201Printout << false;
        QTest::newRow("model 201") << full << Model201 << false;
        QTest::newRow("model code 3") << full << 3 << false;
    }
    void completion()
    {
        QFETCH(QString, text);
        QFETCH(int, model);
        QFETCH(bool, complete);
        // The whole-text check and the receiver must agree: one outcome when complete, none
        // otherwise.
        QCOMPARE(isComplete(text, model), complete);
        Receiver r;
        const auto out = r.receive(text.toLatin1(), model, Key);
        QCOMPARE(out.size(), complete ? 1 : 0);
    }

    void identity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("accepted");
        // With an "*A" present, the identity is the 9 characters starting 3 after its '*',
        // whatever the separator.
        QTest::newRow("own key") << "*A 00CD-0102*M: 1$" << Key << "00CD-0102" << true;
        QTest::newRow("no key while one is configured") << "*A 0000-0000*M: 1$" << Key << "0000-0000" << false;
        // An identity that differs from the key is still accepted, so acceptance is not an
        // equality test.
        QTest::newRow("another instrument's key") << "*A 00CA-7777*M: 1$" << Key << "00CA-7777" << true;
        QTest::newRow("no key on both sides") << "*A 0000-0000*M: 1$" << "0000-0000" << "0000-0000" << true;
        // The identity search finds a lower-case "*a", unlike fieldValue, which is case-sensitive.
        QTest::newRow("lower-case tag counts") << "*a:0000-0000*M: 1$" << Key << "0000-0000" << false;
        QTest::newRow("last *A wins") << "*A 0000-0000*A 00CD-0102" << Key << "00CD-0102" << true;
        // Without "*A", the identity is mid(2, 9): "xy0000-0000*M" gives "0000-0000" and "*M:
        // 0.42$*N: 1$" gives ": 0.42$*N".
        QTest::newRow("no *A: characters 3 to 11") << "xy0000-0000*M: 1$" << Key << "0000-0000" << false;
        QTest::newRow("no *A, other text") << "*M: 0.42$*N: 1$" << Key << ": 0.42$*N" << true;
        // A short text gives only what is there: mid(2, 9) of "ab12" is "12".
        QTest::newRow("short text") << "ab12" << Key << "12" << true;
    }
    void identity()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, identity);
        QFETCH(bool, accepted);
        QCOMPARE(identityOf(text), identity);
        QCOMPARE(identityAccepted(identityOf(text), key), accepted);
    }

    // Six refused sets pass in silence, the seventh cuts the stream off; nothing more is taken
    // in until Stop or Reset, and an accepted set in between starts the count again.
    void identityRuleCutsOffTheSeventhRefusedSet()
    {
        Receiver r;
        const QByteArray refused = set205("0000-0000", "0.42").toLatin1();
        const QByteArray good = set205(Key, "0.40").toLatin1();

        // The accepted set after five refused ones brings the error count back to zero.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(r.receive(refused, Model205, Key).value(0).kind, Receiver::Outcome::Refused);
        QCOMPARE(r.receive(good, Model205, Key).value(0).kind, Receiver::Outcome::Accepted);
        QCOMPARE(r.syncErrorCount(), 0);

        QList<Receiver::Outcome::Kind> kinds;
        // Eight refused sets in one chunk: six Refused outcomes, then CutOff on the seventh, and
        // the eighth is dropped with the buffer emptied.
        for (const auto& o : r.receive(refused.repeated(8), Model205, Key))
            kinds << o.kind;
        QCOMPARE(kinds.size(), 7); // the eighth set is not even taken in
        QCOMPARE(kinds.count(Receiver::Outcome::Refused), 6);
        QCOMPARE(kinds.last(), Receiver::Outcome::CutOff);
        QCOMPARE(r.syncErrorCount(), 7);
        QVERIFY(!r.acceptsInput());
        QVERIFY(r.receiveBuffer().isEmpty());
        // While cut off, even a good set yields nothing and is not buffered.
        QVERIFY(r.receive(good, Model205, Key).isEmpty());
        QVERIFY(r.receiveBuffer().isEmpty());

        // Resetting the sync errors reopens input, so the same good set is accepted again.
        r.resetSyncErrors();
        QCOMPARE(r.receive(good, Model205, Key).value(0).kind, Receiver::Outcome::Accepted);
    }

    // Start pressed while the analyser is half-way through a set: the first set closes at the
    // end of the first whole set, every value taken complete, and the next set is exactly one set.
    void receptionStartedMidSetFallsIntoStep()
    {
        // Reception starts at "*P" of the first set, so its M, W and N (N = 111) are never seen.
        const QString first = set205(Key, "0.41", "0.40", "111");
        const QString stream = first.mid(first.indexOf("*P")) + set205(Key, "0.42", "0.39", "120")
            + set205(Key, "0.43", "0.38", "130");
        Receiver r;
        const auto out = r.receive(stream.toLatin1(), Model205, Key);
        // The first outcome joins the first set's tail with the whole second set; the third set is
        // the second outcome.
        QCOMPARE(out.size(), 2);
        for (char tag : QByteArray("MWNOPQRSTUVXY"))
            QVERIFY2(out[0].set.value(tag).has_value(), &tag);
        // Box entry 2 is N's box, 15 for petrol, and holds the second set's "120", not the lost
        // "111".
        QCOMPARE(boxTexts(out[0].set, Model205, true, "Petrol").value(2), (BoxText{15, "120"}));
        // The second set's CRLF stays in the buffer and so begins the next set's text.
        QCOMPARE(out[1].set.text, QStringLiteral("\r\n") + set205(Key, "0.43", "0.38", "130").trimmed());
    }

    // Wherever in a set the reception begins, with the last value at full width or short: every
    // set handed over carries a value for each of the model's tags, each value one that a whole
    // set sent; from the second set on, each set holds exactly one reading of the stream, in order.
    void everySetWholeWhereverReceptionBegins_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("last"); // the value of the set's last field
        QTest::addColumn<QString>("lastReading"); // the HC of the last set handed over
        // lastReading is the fifth set's N when its last field is full width; a short last field
        // leaves the fifth set waiting, so the fourth is the last handed over.
        QTest::newRow("205, AFR at full width") << Model205 << "14.70" << "105";
        QTest::newRow("205, AFR 14.7") << Model205 << "14.7" << "104"; // the fifth waits for a field after it
        QTest::newRow("202, sensor temperature at full width") << Model202 << "40.25" << "105";
        QTest::newRow("202, sensor temperature 041") << Model202 << "041" << "104";
        QTest::newRow("202, sensor temperature 40.2") << Model202 << "40.2" << "104";
    }
    void everySetWholeWhereverReceptionBegins()
    {
        QFETCH(int, model);
        QFETCH(QString, last);
        QFETCH(QString, lastReading);
        // Set k carries M "0.4k" and N "10k", so N numbers the sets in sending order.
        auto set = [&](int k) {
            const QString m = QStringLiteral("0.4") + QString::number(k);
            const QString n = QStringLiteral("10") + QString::number(k);
            return model == Model205 ? set205(Key, m, QStringLiteral("0.51"), n, last) : set202(Key, m, n, last);
        };
        const QString tags = model == Model205 ? QStringLiteral("MWNOPQRSTUVXY") : QStringLiteral("MNRSTUV");
        const QString first = set(1);
        QString rest;
        for (int k = 2; k <= 5; ++k)
            rest += set(k);
        // Every start offset within the first set is tried.
        for (qsizetype begin = 0; begin < first.size(); ++begin) {
            const QString how = QStringLiteral("reception begun at %1: ").arg(begin);
            Receiver r;
            const auto out = r.receive((first.mid(begin) + rest).toLatin1(), model, Key);
            // The four whole sets after the partial first must give at least three outcomes.
            QVERIFY2(out.size() >= 3, qPrintable(how + QString::number(out.size()) + " sets"));
            for (const auto& o : out) {
                QCOMPARE(o.kind, Receiver::Outcome::Accepted);
                for (QChar t : tags) {
                    const auto v = o.set.value(char(t.unicode()));
                    QVERIFY2(v.has_value(), qPrintable(how + t));
                    // Each value must appear as a whole field in some sent set, so none is cut
                    // short or spliced from two sets.
                    QVERIFY2(rest.contains(field(char(t.unicode()), *v)) || first.contains(field(char(t.unicode()), *v)),
                             qPrintable(how + t + " = " + *v));
                }
            }
            const QString firstReading = *out[0].set.value('N');
            // The first outcome ends either with set 1's own tail or with set 2, depending on
            // where reception began.
            QVERIFY2(firstReading == "101" || firstReading == "102", qPrintable(how + firstReading));
            for (qsizetype i = 1; i < out.size(); ++i) {
                QCOMPARE(out[i].set.text.count(QStringLiteral("*N")), 1);
                // Later sets follow in order: if the first reading is "102", set i = 1 must read
                // "103".
                QCOMPARE(*out[i].set.value('N'), QStringLiteral("10") + QString::number(firstReading.right(1).toInt() + i));
            }
            QCOMPARE(*out.last().set.value('N'), lastReading);
        }
    }

    void printoutSetsIgnoreIdentity()
    {
        Receiver r;
        // The prefix makes identityOf read "0000-0000", which the identity rows refuse against
        // Key, yet the printout is still handed over.
        const auto out = r.receive(printout("0.1", "40").prepend("xx0000-0000").toLatin1(), Model201Printout, Key);
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].kind, Receiver::Outcome::Printout);
        QVERIFY(out[0].set.printout);
    }

    void boxes_data()
    {
        QTest::addColumn<QString>("stream");
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("coCorrector");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<QString>("expected"); // "index=text;..." in writing order
        const QString s205 = set205(Key, "0.42", "0.39", "120");
        // Box order after M, W and N: P 18, O 17, Q 19, R 21, U 22, V 23, S 24, X 25, Y 26, T 27.
        const QString rest205 = "18=0.80;17=14.2;19=35;21=0850;22=072;23=041;24=101;25=1.001;26=14.70;27=0.51";
        // Corrector on puts M in 14 and W in 20, off swaps them; N goes to 15 for "Petrol", 16 for
        // "LPG" and "CNG", and nowhere for any other fuel string.
        QTest::newRow("205, corrector on") << s205 << Model205 << true << "Petrol" << "14=0.42;20=0.39;15=120;" + rest205;
        QTest::newRow("205, corrector off") << s205 << Model205 << false << "Petrol" << "20=0.42;14=0.39;15=120;" + rest205;
        QTest::newRow("205, LPG") << s205 << Model205 << true << "LPG" << "14=0.42;20=0.39;16=120;" + rest205;
        QTest::newRow("205, CNG") << s205 << Model205 << true << "CNG" << "14=0.42;20=0.39;16=120;" + rest205;
        QTest::newRow("205, no fuel") << s205 << Model205 << true << "" << "14=0.42;20=0.39;" + rest205;
        QTest::newRow("205, fuel compared exactly") << s205 << Model205 << true << "petrol" << "14=0.42;20=0.39;" + rest205;
        // Model 202 writes M to 20 and "----" to 14 whatever the corrector; then S, T, R, U, V.
        const QString rest202 = "24=100;27=0.52;21=0790;22=065;23=40.25";
        QTest::newRow("202 ignores the corrector") << set202(Key, "1.20", "0300") << Model202 << false << "Petrol"
                                                   << "20=1.20;14=----;15=0300;" + rest202;
        QTest::newRow("202, LPG") << set202(Key, "1.20", "0300") << Model202 << true << "LPG"
                                  << "20=1.20;14=----;16=0300;" + rest202;
        QTest::newRow("202, no fuel") << set202(Key, "1.20", "0300") << Model202 << true << "" << "20=1.20;14=----;" + rest202;
        // The later "*S:999" has no '$', so S gets no value and box 24 is skipped instead of
        // keeping "100".
        QTest::newRow("202, a last *S without dollar is skipped")
            << set202(Key, "1.20", "0300") + "*S:999" << Model202 << true << "Petrol"
            << "20=1.20;14=----;15=0300;27=0.52;21=0790;22=065;23=40.25";
        // Printout values are kept as sent, spaces included: HC to 15, or 16 with no fuel, and RPM
        // and TEMP to 21 and 22.
        QTest::newRow("printout, petrol") << printout(" 0.123 ", "  0045 ") << Model201Printout << true << "Petrol"
                                          << "14=----;20= 0.123 ;15=  0045 ;21=  0820;22=  068 ";
        QTest::newRow("printout, no fuel: RHC box") << printout(" 0.123 ", "  0045 ") << Model201Printout << true << ""
                                                   << "14=----;20= 0.123 ;16=  0045 ;21=  0820;22=  068 ";
        // The later "CO    :" wins and is cut at the end of text as "0.2". HC takes seven
        // characters after its marker regardless of line ends, so "40\r\nRPM".
        QTest::newRow("printout, short tail") << (printout("0.1", "40") + "CO    :0.2") << Model201Printout << true << "CNG"
                                              << "14=----;20=0.2;16=40\r\nRPM;21=  0820;22=  068 ";
    }
    void boxes()
    {
        QFETCH(QString, stream);
        QFETCH(int, model);
        QFETCH(bool, coCorrector);
        QFETCH(QString, fuel);
        QFETCH(QString, expected);
        MeasurementSet set;
        set.text = stream;
        // The set is built directly, so the printout flag that Receiver would set is set by hand.
        set.printout = model == Model201Printout;
        QStringList got;
        for (const BoxText& b : boxTexts(set, model, coCorrector, fuel))
            got << QString::number(b.index) + u'=' + b.text;
        QCOMPARE(got.join(u';'), expected);
    }

    // The buffer keeps the newest 64 KiB; tags pushed out of it no longer count.
    void receiveBufferIsBounded()
    {
        Receiver r;
        const QString s = set205(Key, "0.42");
        // w is the start of the "*W" field, so the first part holds A, M and N only.
        const qsizetype w = s.indexOf("*W");
        // Everything up to *W, then a long run of noise, then the rest of the set.
        r.receive(s.left(w).toLatin1(), Model205, Key);
        // 200 KiB of noise is well over the limit, so everything sent before it is pushed out.
        const QByteArray noise(200 * 1024, '.');
        r.receive(noise, Model205, Key);
        QCOMPARE(r.receiveBuffer().size(), ReceiveBufferLimit);
        const auto out = r.receive(s.mid(w).toLatin1(), Model205, Key);
        QVERIFY(out.isEmpty()); // *M and *N fell out of the buffer
        QCOMPARE(isComplete(r.receiveBuffer(), Model205), false);
        QCOMPARE(r.receiveBuffer().size(), ReceiveBufferLimit);
        QVERIFY(r.receiveBuffer().endsWith(s.mid(w)));

        // The tail's tags still count, but its "*Y" field had its "$" while "*M" and "*N" were
        // missing: the next whole set closes at its own end with every value its own, and the
        // stream stays in step after it.
        const auto next = r.receive((set205(Key, "0.47") + set205(Key, "0.48")).toLatin1(), Model205, Key);
        QCOMPARE(next.size(), 2);
        QCOMPARE(next[0].set.value('M').value_or("none"), QStringLiteral("0.47"));
        // The first set began in the leftover tail, so its text ends with that tail followed by
        // the whole new set.
        QVERIFY(next[0].set.text.endsWith(s.mid(w) + set205(Key, "0.47").trimmed()));
        QCOMPARE(next[1].set.text, set205(Key, "0.48").trimmed().prepend("\r\n"));
        // Only the last set's closing CRLF remains.
        QCOMPARE(r.receiveBuffer(), QStringLiteral("\r\n"));
    }

    void coCorrectorFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        // A "0" or "1" in CHECK sets the corrector; empty or any other text keeps the previous
        // value.
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("0") << "0" << true << false;
        QTest::newRow("empty keeps it") << "" << true << true;
        QTest::newRow("not a truth value keeps it") << "yes" << false << false;
    }
    void coCorrectorFollowsTheSetting()
    {
        QFETCH(QString, check);
        QFETCH(bool, before);
        QFETCH(bool, after);
        // TestEnv gives this test its own settings and app state.
        TestEnv env;
        QVERIFY(SettingsStore::set(QStringLiteral("CHECK"), check));
        app().CoCorrector = before;
        // refreshCoCorrector both returns the new value and stores it in app().CoCorrector.
        QCOMPARE(refreshCoCorrector(), after);
        QCOMPARE(app().CoCorrector, after);
    }

    void synchronizationErrorBox()
    {
        TestEnv env;
        DialogScript script;
        // The OK answer is queued before the box is shown, so the dialog closes at once.
        script.answerOk();
        showSynchronizationError();
        QCOMPARE(script.last().text, QStringLiteral("Instrument Synchronization error."));
        // "Alert message" is 13 characters, padded with 13 spaces to 26.
        QCOMPARE(script.last().title, QStringLiteral("Alert message") + QString(13, u' '));
        QCOMPARE(script.last().title.size(), 26);
        QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class lives in this
// .cpp.
QTEST_MAIN(TestMeasurementStream)
#include "tst_measurement_stream.moc"
