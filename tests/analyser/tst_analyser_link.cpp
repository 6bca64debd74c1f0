// The analyser's configuration link against the simulated analyser on a pseudo-terminal.
#include "analyser_simulator.h"
#include "platform/clock.h"
#include "analyser/analyser_link.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using Delivery = AnalyserSimulator::AckDelivery;
using Failure = AnalyserLink::Failure;

// Registers both simulator enums with the meta-type system so QTest::addColumn can carry them as
// data columns.
Q_DECLARE_METATYPE(AnalyserSimulator::AckDelivery)
Q_DECLARE_METATYPE(AnalyserSimulator::Answer)

class TestAnalyserLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Created in init() and destroyed in cleanup() for every test, so no simulator setting or link
    // state carries over from one test to the next.
    std::unique_ptr<AnalyserSimulator> sim;
    std::unique_ptr<AnalyserLink> link;

    // Only a real-time bound for the QTRY waits; the timings under test are driven through
    // Clock::advance.
    static constexpr int Wait = 30000; // real milliseconds a test waits for something that should happen at once

    // Freezes Clock at one fixed instant, so deadlines move only when a test calls Clock::advance.
    void useFakeClock() { Clock::setFake(QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0))); }

    // Lets the event loop run for a while with the fake clock standing still.
    static void settle(int ms = 150) { QTest::qWait(ms); }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        sim = std::make_unique<AnalyserSimulator>();
        QVERIFY(sim->start());
        // The pseudo-terminal path is put in TOVIX_COM1 before the link opens port 1, which the
        // test then expects to be open.
        qputenv("TOVIX_COM1", sim->devicePath().toLocal8Bit());
        link = std::make_unique<AnalyserLink>();
        link->openPort(1, 9600);
        QVERIFY(link->isPortOpen());
    }

    void cleanup()
    {
        // Teardown runs in reverse order of creation: the link goes while the simulator still
        // exists, and the environment variable is removed last.
        link.reset();
        sim.reset();
        env.reset();
        qunsetenv("TOVIX_COM1");
    }

    // A reply counts only after "#$": "*1234-00A5$" alone is incomplete, while in
    // "#C#$*30-Jun-27$" the value between the "*" and the closing "$" is "30-Jun-27".
    void replyValue_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("acknowledgement and reply") << QByteArray("#$*1234-00A5$") << true << QByteArray("1234-00A5");
        QTest::newRow("acknowledgement alone is no reply") << QByteArray("#$") << false << QByteArray();
        QTest::newRow("reply still arriving") << QByteArray("#$*12") << false << QByteArray();
        QTest::newRow("no acknowledgement yet") << QByteArray("*1234-00A5$") << false << QByteArray();
        QTest::newRow("joined with the previous acknowledgement") << QByteArray("#C#$*30-Jun-27$") << true
                                                                 << QByteArray("30-Jun-27");
        QTest::newRow("no-due-date marker") << QByteArray("#$*_$") << true << QByteArray("_");
        QTest::newRow("empty value") << QByteArray("#$*$") << true << QByteArray();
        QTest::newRow("unconfigured marker") << QByteArray("#$*\xff\xff\xff$") << true << QByteArray("\xff\xff\xff");
        // Bytes between the acknowledgement and the "*" are skipped, as the CR LF row shows.
        QTest::newRow("stray bytes before the reply") << QByteArray("#$\r\n*0203-000B$") << true << QByteArray("0203-000B");
    }
    void replyValue()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(bool, complete);
        QFETCH(QByteArray, value);
        // replyValue is called without a link instance, so buffers are checked without the port.
        const auto v = AnalyserLink::replyValue(buffer);
        QCOMPARE(v.has_value(), complete);
        if (complete)
            QCOMPARE(*v, value);
    }

    // Every read request gets its value, however the acknowledgements come.
    void requestReadsValue_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<Delivery>("delivery");
        QTest::addColumn<QByteArray>("expected");
        const struct
        {
            const char* name;
            Delivery d;
        } deliveries[] = {{"whole", Delivery::Whole}, {"split", Delivery::Split}, {"joined", Delivery::Joined}};
        for (const auto& d : deliveries) {
            QTest::addRow("key, %s", d.name) << QByteArray("*A$") << d.d << QByteArray("00CD-4711");
            QTest::addRow("version, %s", d.name) << QByteArray("*B$") << d.d << QByteArray("0203-000B");
            QTest::addRow("due date, %s", d.name) << QByteArray("*C$") << d.d << QByteArray("30-Jun-27");
        }
        QTest::newRow("heading 2, blanks kept") << QByteArray("*E$") << Delivery::Whole << QByteArray("   MAIN ROAD  ");
        QTest::newRow("sensor number") << QByteArray("*G$") << Delivery::Joined << QByteArray("SN-4711");
    }
    void requestReadsValue()
    {
        QFETCH(QByteArray, request);
        QFETCH(Delivery, delivery);
        QFETCH(QByteArray, expected);
        // The simulator's key and heading 2 are set so the expected values of "*A$" and "*E$" are
        // known; the other values are not set here.
        sim->setKey(QStringLiteral("00CD-4711"));
        sim->setHeading(2, QStringLiteral("   MAIN ROAD  "));
        sim->setAckDelivery(delivery);
        // The spies are attached before request(), so no signal is missed.
        QSignalSpy acked(link.get(), &AnalyserLink::requestAcknowledged);
        QSignalSpy reply(link.get(), &AnalyserLink::replyReceived);
        QSignalSpy failed(link.get(), &AnalyserLink::failed);
        link->request(request);
        // The link is busy from the request until its reply arrives, and idle again after it.
        QVERIFY(link->isBusy());
        QTRY_COMPARE_WITH_TIMEOUT(reply.count(), 1, Wait);
        QCOMPARE(reply.at(0).at(0).toByteArray(), expected);
        QCOMPARE(acked.count(), 1);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!link->isBusy());
        // The simulator saw exactly one frame, the request itself, whatever the delivery.
        QCOMPARE(sim->frames(), QStringList{QString::fromLatin1(request)});
    }

    // A request character must be acknowledged within 3 s of being sent.
    void requestAcknowledgementDeadline_data()
    {
        QTest::addColumn<int>("ackAfterMs");
        QTest::addColumn<bool>("accepted");
        // The rows straddle 3000 ms: 2999 is accepted and exactly 3000 already fails, so the
        // deadline is exclusive.
        QTest::newRow("2.4 s") << 2400 << true;
        QTest::newRow("just inside") << 2999 << true;
        QTest::newRow("at the deadline") << 3000 << false;
        QTest::newRow("4 s") << 4000 << false;
    }
    void requestAcknowledgementDeadline()
    {
        QFETCH(int, ackAfterMs);
        QFETCH(bool, accepted);
        useFakeClock();
        sim->setHoldAcknowledgements(true);
        QSignalSpy reply(link.get(), &AnalyserLink::replyReceived);
        QSignalSpy failed(link.get(), &AnalyserLink::failed);
        link->request("*B$");
        // The clock is advanced only once the simulator holds the first acknowledgement, so the
        // delay is measured from the sent character.
        QTRY_COMPARE_WITH_TIMEOUT(sim->heldCount(), 1, Wait);
        Clock::advance(ackAfterMs);
        sim->setHoldAcknowledgements(false); // the first acknowledgement now, the rest at once
        if (accepted) {
            QTRY_COMPARE_WITH_TIMEOUT(reply.count(), 1, Wait);
            QCOMPARE(failed.count(), 0);
            QCOMPARE(sim->received(), QByteArray("*B$"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, Wait);
            QCOMPARE(failed.at(0).at(0).value<Failure>(), Failure::NoAcknowledgement);
            // Settling lets any late reply show up before the count is checked.
            settle();
            QCOMPARE(reply.count(), 0);
            // After the failure the link sends none of "B$", only the first character.
            QCOMPARE(sim->received(), QByteArray("*")); // nothing after the unacknowledged character
        }
    }

    // An analyser outside its configuration mode, or a line that only loops back, never
    // acknowledges: the request fails once 3 s have passed, not before.
    void requestWithoutAcknowledgement_data()
    {
        QTest::addColumn<AnalyserSimulator::Answer>("answer");
        QTest::newRow("silent") << AnalyserSimulator::Answer::Silent;
        QTest::newRow("echo only") << AnalyserSimulator::Answer::Echo;
    }
    void requestWithoutAcknowledgement()
    {
        QFETCH(AnalyserSimulator::Answer, answer);
        useFakeClock();
        sim->setAnswer(answer);
        QSignalSpy failed(link.get(), &AnalyserLink::failed);
        link->request("*B$");
        // Waiting for the "*" to arrive makes the clock run from the sent character, not from the
        // call.
        QTRY_COMPARE_WITH_TIMEOUT(sim->received(), QByteArray("*"), Wait);
        // 2999 ms later the link is still waiting; the 1 ms after that reaches 3000 and fails the
        // request.
        Clock::advance(2999);
        settle();
        QCOMPARE(failed.count(), 0);
        QVERIFY(link->isBusy());
        Clock::advance(1);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, Wait);
        QCOMPARE(failed.at(0).at(0).value<Failure>(), Failure::NoAcknowledgement);
        QVERIFY(!link->isBusy());
    }

    // An empty request has no character to acknowledge and no last character to find its reply
    // after: it is refused at once, sends nothing, and leaves a running exchange alone.
    void emptyRequestIsRefused()
    {
        QSignalSpy acked(link.get(), &AnalyserLink::requestAcknowledged);
        QSignalSpy reply(link.get(), &AnalyserLink::replyReceived);
        QSignalSpy failed(link.get(), &AnalyserLink::failed);
        // request() returns false for an empty request and true for an accepted one.
        QVERIFY(!link->request(QByteArray()));
        QVERIFY(!link->isBusy());
        settle();
        QCOMPARE(sim->received(), QByteArray());
        QCOMPARE(acked.count() + reply.count() + failed.count(), 0);

        QVERIFY(link->request("*B$"));
        // An empty request while "*B$" runs is refused, leaves the link busy and leaves the reply
        // unchanged.
        QVERIFY(!link->request(""));
        QVERIFY(link->isBusy());
        QTRY_COMPARE_WITH_TIMEOUT(reply.count(), 1, Wait);
        QCOMPARE(reply.at(0).at(0).toByteArray(), QByteArray("0203-000B"));
        QCOMPARE(failed.count(), 0);
    }

    // An acknowledged request whose reply never comes ends after 5 s instead of waiting forever.
    void replyTimeout()
    {
        useFakeClock();
        sim->setRepliesEnabled(false);
        QSignalSpy acked(link.get(), &AnalyserLink::requestAcknowledged);
        QSignalSpy failed(link.get(), &AnalyserLink::failed);
        link->request("*C$");
        QTRY_COMPARE_WITH_TIMEOUT(acked.count(), 1, Wait);
        // The receive buffer holds only the acknowledgement, which replyValue treats as
        // incomplete.
        QCOMPARE(link->receiveBuffer(), QByteArray("#$")); // the acknowledgement alone is no reply
        // The reply deadline is 5 s: 4999 ms pass without failure, and the next millisecond gives
        // NoReply.
        Clock::advance(4999);
        settle();
        QCOMPARE(failed.count(), 0);
        Clock::advance(1);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, Wait);
        QCOMPARE(failed.at(0).at(0).value<Failure>(), Failure::NoReply);
    }

    // The frames go out whole, in order, each acknowledged character reported; the next frame
    // follows a pause of one second.
    void writeFrames_data()
    {
        QTest::addColumn<Delivery>("delivery");
        QTest::newRow("whole") << Delivery::Whole;
        QTest::newRow("split") << Delivery::Split;
        QTest::newRow("joined") << Delivery::Joined;
    }
    void writeFrames()
    {
        QFETCH(Delivery, delivery);
        useFakeClock();
        sim->setAckDelivery(delivery);
        QSignalSpy progress(link.get(), &AnalyserLink::characterWritten);
        QSignalSpy written(link.get(), &AnalyserLink::frameWritten);
        QSignalSpy finished(link.get(), &AnalyserLink::writeFinished);
        QSignalSpy failed(link.get(), &AnalyserLink::failed);
        // Each frame has 12 characters, so the first frameWritten comes after 12 characterWritten
        // signals.
        const QList<QByteArray> frames{"*a00CA-0007$", "*b0100-0003$", "*c31-Dec-27$"};
        link->writeFrames(frames);

        QTRY_COMPARE_WITH_TIMEOUT(written.count(), 1, Wait);
        QCOMPARE(progress.count(), 12);
        // Both arguments of the last progress signal are 12 at the end of the first frame.
        QCOMPARE(progress.last().at(0).toInt(), 12);
        QCOMPARE(progress.last().at(1).toInt(), 12);
        // The pause: nothing of the second frame before a second has passed.
        Clock::advance(999);
        settle();
        QCOMPARE(sim->received(), frames.at(0));
        Clock::advance(1);
        QTRY_COMPARE_WITH_TIMEOUT(written.count(), 2, Wait);
        // After the second frame another second of pause lets the third go out, and writeFinished
        // follows it.
        Clock::advance(1000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Wait);
        QCOMPARE(failed.count(), 0);
        // The simulator stores what it received, so its key, version and due date match the
        // frames' values.
        QCOMPARE(sim->frames(), (QStringList{"*a00CA-0007$", "*b0100-0003$", "*c31-Dec-27$"}));
        QCOMPARE(sim->key(), QStringLiteral("00CA-0007"));
        QCOMPARE(sim->version(), QStringLiteral("0100-0003"));
        QCOMPARE(sim->dueDate(), QStringLiteral("31-Dec-27"));
    }

    // "#&" ends the write at that character; no later character or frame is sent.
    void writeRejected_data()
    {
        QTest::addColumn<int>("rejectAt");
        QTest::addColumn<int>("framesWritten");
        // Characters are counted across frames at 12 per frame: character 15 lies in the second
        // frame (one frame written), and 36 is the last of the third (two written).
        QTest::newRow("first character") << 1 << 0;
        QTest::newRow("in the key") << 5 << 0;
        QTest::newRow("in the version frame") << 15 << 1;
        QTest::newRow("last character of the due date") << 36 << 2;
    }
    void writeRejected()
    {
        QFETCH(int, rejectAt);
        QFETCH(int, framesWritten);
        sim->setRejectAtCharacter(rejectAt);
        QSignalSpy failed(link.get(), &AnalyserLink::failed);
        QSignalSpy finished(link.get(), &AnalyserLink::writeFinished);
        // This test uses no fake clock, so the rejection is awaited in real time.
        link->setTiming({3000, 3000, 5000, 50, 500});
        link->writeFrames({"*a00CA-0007$", "*b0100-0003$", "*c31-Dec-27$"});
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, Wait);
        QCOMPARE(failed.at(0).at(0).value<Failure>(), Failure::Rejected);
        settle(200);
        QCOMPARE(finished.count(), 0);
        // The simulator received exactly up to the rejected character and nothing after it.
        QCOMPARE(sim->charactersReceived(), rejectAt);
        QCOMPARE(sim->frames().size(), framesWritten);
    }

    // The whole frame must be acknowledged within 3 s of its first character, however promptly
    // each single character is answered.
    void writeFrameDeadline_data()
    {
        QTest::addColumn<int>("msPerCharacter");
        QTest::addColumn<int>("charactersSent");
        QTest::addColumn<bool>("written");
        // Each received character advances the clock: 12 × 240 = 2880 ms stays inside, 12 × 250 =
        // 3000 reaches the deadline, and at 300 ms the 10th character reaches 3000 ms, so only 10
        // are sent.
        QTest::newRow("12 x 240 ms") << 240 << 12 << true;
        QTest::newRow("12 x 250 ms reaches the deadline") << 250 << 12 << false;
        QTest::newRow("12 x 300 ms") << 300 << 10 << false;
    }
    void writeFrameDeadline()
    {
        QFETCH(int, msPerCharacter);
        QFETCH(int, charactersSent);
        QFETCH(bool, written);
        useFakeClock();
        connect(sim.get(), &AnalyserSimulator::characterReceived, this, [msPerCharacter](char) { Clock::advance(msPerCharacter); });
        QSignalSpy failed(link.get(), &AnalyserLink::failed);
        QSignalSpy finished(link.get(), &AnalyserLink::writeFinished);
        link->writeFrames({"*a00CA-0007$"});
        if (written) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Wait);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, Wait);
            QCOMPARE(failed.at(0).at(0).value<Failure>(), Failure::NoAcknowledgement);
        }
        QCOMPARE(sim->charactersReceived(), charactersSent);
        // Removes the lambda, so the clock is no longer advanced by received characters.
        disconnect(sim.get(), nullptr, this, nullptr);
    }

    void writeToSilentAnalyser()
    {
        useFakeClock();
        sim->setAnswer(AnalyserSimulator::Answer::Silent);
        QSignalSpy failed(link.get(), &AnalyserLink::failed);
        link->writeFrames({"*a00CA-0007$", "*b0100-0003$"});
        QTRY_COMPARE_WITH_TIMEOUT(sim->charactersReceived(), 1, Wait);
        // 3000 ms is the acknowledgement deadline, so one advance is enough to fail the write.
        Clock::advance(3000);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, Wait);
        QCOMPARE(failed.at(0).at(0).value<Failure>(), Failure::NoAcknowledgement);
        // Silence stops the write at its first character, and the second frame is never started.
        QCOMPARE(sim->received(), QByteArray("*"));
    }

    void probe_data()
    {
        QTest::addColumn<AnalyserSimulator::Answer>("answer");
        QTest::addColumn<AnalyserLink::ProbeResult>("result");
        // Acknowledgements mean LinkAndFirmware, an echo means LineOnly, and silence means
        // Nothing.
        QTest::newRow("configuration mode") << AnalyserSimulator::Answer::Acknowledge << AnalyserLink::ProbeResult::LinkAndFirmware;
        QTest::newRow("line loops back") << AnalyserSimulator::Answer::Echo << AnalyserLink::ProbeResult::LineOnly;
        QTest::newRow("nothing") << AnalyserSimulator::Answer::Silent << AnalyserLink::ProbeResult::Nothing;
    }
    void probe()
    {
        QFETCH(AnalyserSimulator::Answer, answer);
        QFETCH(AnalyserLink::ProbeResult, result);
        useFakeClock();
        sim->setAnswer(answer);
        QSignalSpy done(link.get(), &AnalyserLink::probeFinished);
        // probe() gives no result while the fake clock stands still, even after 200 real ms;
        // advancing 500 ms makes it finish.
        link->probe();
        settle(200);
        QCOMPARE(done.count(), 0);
        Clock::advance(500);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Wait);
        QCOMPARE(done.at(0).at(0).value<AnalyserLink::ProbeResult>(), result);
    }
};

// Runs each private slot as a test, with init() before and cleanup() after each, and the data
// functions feeding their rows.
QTEST_MAIN(TestAnalyserLink)
#include "tst_analyser_link.moc"
