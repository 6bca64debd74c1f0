// The simulated analyser: the stream layouts it produces and the command people start.
#include "analyser_simulator.h"
#include "analyser/line_settings.h"
#include "platform/serial_port.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A tagged field's value as the receiving side cuts it: from k characters after the last
// occurrence of the tag up to the next "$".
QByteArray fieldValue(const QByteArray& set, const char* tag, int k)
{
    const qsizetype p = set.lastIndexOf(tag);
    if (p < 0)
        return "<missing>";
    const qsizetype q = set.indexOf('$', p);
    return q < 0 ? "<open>" : set.mid(p + k, q - p - k);
}

QByteArray collect(SerialPort& port, int minBytes, int timeoutMs = 30000)
{
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (got.size() < minBytes && t.elapsed() < timeoutMs) {
        QTest::qWait(20);
        got += port.readAll();
    }
    return got;
}

// Sends a frame one character at a time, each after the previous one's answer, and returns
// everything that came back, a reply of replyLength characters included.
QByteArray exchange(SerialPort& port, const QByteArray& frame, int replyLength)
{
    QByteArray got;
    for (char c : frame) {
        port.write(QByteArray(1, c));
        got += collect(port, 2);
    }
    if (replyLength)
        got += collect(port, replyLength);
    return got;
}

// Starts the simulator command (TOVIX_SIM) and returns the device it printed, or empty text.
QString startCommand(QProcess& sim, const QStringList& arguments)
{
    sim.start(qEnvironmentVariable("TOVIX_SIM"), arguments);
    if (!sim.waitForStarted() || !sim.waitForReadyRead(30000))
        return {};
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

} // namespace

class TestAnalyserSim : public QObject
{
    Q_OBJECT
private slots:
    void measurementLayouts_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("205") << 205
                             << QStringList{"*M", "*N", "*O", "*P", "*Q", "*R", "*S", "*T", "*U", "*V", "*W", "*X", "*Y", "*A"}
                             << QStringList{};
        QTest::newRow("202") << 202 << QStringList{"*M", "*N", "*R", "*S", "*T", "*U", "*V", "*A"}
                             << QStringList{"*O", "*P", "*Q", "*W", "*X", "*Y"};
    }
    // Each tag's value comes out where the receiver looks for it, and the set ends on a field
    // whose "$" stands at least 8 beyond its "*".
    void measurementLayouts()
    {
        QFETCH(int, model);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        AnalyserSimulator::Readings r;
        r.co = QStringLiteral("1.23");
        r.hc = QStringLiteral("456");
        r.rpm = QStringLiteral("2400");
        r.sensorTemp = QStringLiteral("  41.5");
        r.afr = QStringLiteral("14.71");
        const QByteArray set = AnalyserSimulator::measurementSet(model, r, QStringLiteral("00CA-0042"), {});
        for (const QString& tag : present)
            QVERIFY2(set.contains(tag.toLatin1()), qPrintable(tag));
        for (const QString& tag : absent)
            QVERIFY2(!set.contains(tag.toLatin1()), qPrintable(tag));
        QCOMPARE(fieldValue(set, "*M", 4), QByteArray("1.23"));
        QCOMPARE(fieldValue(set, "*N", 4), QByteArray("456"));
        QCOMPARE(fieldValue(set, "*R", 3), QByteArray("2400"));
        QCOMPARE(fieldValue(set, "*V", 3), QByteArray("  41.5"));
        const qsizetype a = set.indexOf("*A");
        QCOMPARE(set.mid(a + 3, 9), QByteArray("00CA-0042"));
        const char* last = model == 205 ? "*Y" : "*V";
        const qsizetype y = set.lastIndexOf(last);
        QVERIFY(set.indexOf('$', y) >= y + 8);
        QVERIFY(set.endsWith('$'));
    }

    // At natural width the padding goes, and so do a fraction's trailing zeros beyond its first
    // digit; leading zeros and the zeros of a whole number stay.
    void naturalWidthValues_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("sent");
        QTest::newRow("padded whole number") << "   40" << "40";
        QTest::newRow("whole number ending in zeros") << "  800" << "800";
        QTest::newRow("leading zero kept") << "041" << "041";
        QTest::newRow("fraction") << "14.70" << "14.7";
        QTest::newRow("fraction, one digit stays") << "1.000" << "1.0";
        QTest::newRow("padded fraction") << " 0.50" << "0.5";
        QTest::newRow("small fraction") << " 0.05" << "0.05";
        QTest::newRow("already natural") << "40.2" << "40.2";
    }
    void naturalWidthValues()
    {
        QFETCH(QString, given);
        QFETCH(QString, sent);
        AnalyserSimulator::Readings r;
        r.sensorTemp = given;
        r.afr = given;
        const AnalyserSimulator::Readings n = r.atNaturalWidth();
        QCOMPARE(n.sensorTemp, sent);
        QCOMPARE(n.afr, sent);
    }

    // With natural width on, every field carries its natural value and the set's last field
    // ends short of 8 characters; off, the readings go as given.
    void naturalWidthSets_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<QByteArray>("lastField");
        QTest::newRow("205") << 205 << QByteArray("*Y") << QByteArray("*Y=14.7$");
        QTest::newRow("202") << 202 << QByteArray("*V") << QByteArray("*V=40$");
    }
    void naturalWidthSets()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, last);
        QFETCH(QByteArray, lastField);
        AnalyserSimulator sim;
        sim.setModel(model);
        QVERIFY(!sim.measurementSet().endsWith(lastField));
        sim.setNaturalWidth(true);
        const QByteArray set = sim.measurementSet();
        QVERIFY2(set.endsWith(lastField), set.constData());
        QVERIFY(set.indexOf('$', set.lastIndexOf(last)) < set.lastIndexOf(last) + 8);
        QCOMPARE(fieldValue(set, "*M", 4), QByteArray("0.05"));
        QCOMPARE(fieldValue(set, "*N", 4), QByteArray("120"));
        QCOMPARE(fieldValue(set, "*R", 3), QByteArray("800"));
        QVERIFY(!set.contains(' '));
    }

    // Model 201 sends its printed report; each value sits right after its marker in its width.
    void printout()
    {
        AnalyserSimulator::Readings r;
        r.co = QStringLiteral("0.35");
        r.hc = QStringLiteral("1200");
        r.rpm = QStringLiteral("780");
        r.oilTemp = QStringLiteral("72");
        const QByteArray p = AnalyserSimulator::measurementSet(201, r, {}, {QStringLiteral("  CENTRE  "), {}, {}});
        auto after = [&](const char* marker, int width) {
            const qsizetype i = p.lastIndexOf(marker);
            return i < 0 ? QByteArray("<missing>") : p.mid(i + qsizetype(qstrlen(marker)), width);
        };
        QCOMPARE(after("CO    :", 7), QByteArray("   0.35"));
        QCOMPARE(after("HC    :", 7), QByteArray("   1200"));
        QCOMPARE(after("RPM  :", 6), QByteArray("   780"));
        QCOMPARE(after("TEMP  :", 6), QByteArray("    72"));
        QVERIFY(p.contains("KORVA"));
        QVERIFY(p.startsWith("CENTRE\r\n"));
        QVERIFY(!p.contains("*A"));
    }

    void calibrationLayouts()
    {
        AnalyserSimulator::CalibrationReadings c;
        c.coTag = QStringLiteral("3.50");
        c.noxObserved = QStringLiteral("2995");
        const QByteArray s205 = AnalyserSimulator::calibrationSet(205, c);
        for (const char* tag : {"*I", "*H", "*J", "*K", "*L", "*N", "*M", "*O", "*P", "*Q"})
            QVERIFY2(s205.contains(tag), tag);
        QCOMPARE(fieldValue(s205, "*J", 3), QByteArray("3.50"));
        QCOMPARE(fieldValue(s205, "*Q", 3), QByteArray("2995"));
        const QByteArray s202 = AnalyserSimulator::calibrationSet(202, c);
        for (const char* tag : {"*N", "*M", "*H", "*I", "*J"})
            QVERIFY2(s202.contains(tag), tag);
        QVERIFY(!s202.contains("*K") && !s202.contains("*O") && !s202.contains("*P") && !s202.contains("*Q"));
        QVERIFY(AnalyserSimulator::calibrationSet(201, c).isEmpty());
    }

    // Streaming at a rate delivers whole sets on the line; stopping stops them.
    void streamsAtRate()
    {
        AnalyserSimulator sim;
        sim.setModel(202);
        QVERIFY(sim.start());
        SerialPort port;
        port.openDevice(sim.devicePath(), 9600);
        const QByteArray one = sim.measurementSet();
        sim.startStream(40);
        const QByteArray got = collect(port, int(one.size()) * 3);
        QVERIFY(got.startsWith(one + one));
        QVERIFY(sim.setsSent() >= 3);
        sim.stopStream();
        // Every set sent before the stop arrives, however late a busy machine's line delivers it;
        // then nothing more comes.
        const qsizetype sent = sim.setsSent() * one.size();
        QByteArray all = got;
        QTRY_VERIFY_WITH_TIMEOUT((all += port.readAll()).size() >= sent, 30000);
        QCOMPARE(all.size(), sent);
        QTest::qWait(150);
        QCOMPARE(port.readAll(), QByteArray());
    }

    // Every rate the settings window offers: the line as the program's serial layer sets it on
    // the pseudo-terminal (a classic rate by its constant, 14400, 28800, 56000, 128000 and
    // 256000 as rates of their own) reads back as that rate, and an analyser at that speed
    // answers. Another speed is noise it does not answer.
    void everyOfferedRateIsUnderstood_data()
    {
        QTest::addColumn<int>("rate");
        for (const QString& rate : LineSettings::baudRates())
            QTest::newRow(qPrintable(rate)) << rate.toInt();
    }
    void everyOfferedRateIsUnderstood()
    {
        QFETCH(int, rate);
        AnalyserSimulator sim;
        QVERIFY(sim.start());
        sim.setLineSpeed(rate);
        {
            SerialPort port;
            port.openDevice(sim.devicePath(), rate);
            QCOMPARE(sim.programLineSpeed(), rate);
            QCOMPARE(exchange(port, "*A$", 11), QByteArray("#*#A#$*00CD-0102$"));
        }
        SerialPort other;
        other.openDevice(sim.devicePath(), rate == 9600 ? 14400 : 9600);
        QCOMPARE(sim.programLineSpeed(), rate == 9600 ? 14400 : 9600);
        other.write("*A$");
        QCOMPARE(collect(other, 1, 400), QByteArray());
        QCOMPARE(sim.received(), QByteArray("*A$*A$"));
        QCOMPARE(sim.frames(), QStringList{"*A$"});
    }

    // The command's --baud takes those rates too.
    void commandAtAnOfferedRate_data()
    {
        QTest::addColumn<int>("rate");
        for (int rate : {14400, 28800, 56000, 128000, 256000, 9600})
            QTest::newRow(qPrintable(QString::number(rate))) << rate;
    }
    void commandAtAnOfferedRate()
    {
        QFETCH(int, rate);
        if (qEnvironmentVariable("TOVIX_SIM").isEmpty())
            QSKIP("TOVIX_SIM not set (run under CTest)");
        QProcess sim;
        const QString device = startCommand(sim, {"--baud", QString::number(rate), "--stream-rate", "0", "--quiet"});
        QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));
        {
            SerialPort port;
            port.openDevice(device, rate);
            QCOMPARE(exchange(port, "*B$", 11), QByteArray("#*#B#$*0203-000B$"));
        }
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
    }

    // Writes replace the stored values and clear the markers of an unconfigured instrument.
    void writesClearMarkers()
    {
        AnalyserSimulator sim;
        QVERIFY(sim.start());
        sim.setUnconfigured(true);
        sim.setNoDueDate(true);
        SerialPort port;
        port.openDevice(sim.devicePath(), 9600);
        QCOMPARE(exchange(port, "*B$", 11), QByteArray("#*#B#$*\xff\xff\xff\xff\xff\xff\xff\xff\xff$"));
        QCOMPARE(exchange(port, "*C$", 3), QByteArray("#*#C#$*_$"));
        exchange(port, "*b0100-0001$", 0);
        exchange(port, "*c01-Feb-28$", 0);
        QCOMPARE(exchange(port, "*B$", 11), QByteArray("#*#B#$*0100-0001$"));
        QCOMPARE(exchange(port, "*C$", 11), QByteArray("#*#C#$*01-Feb-28$"));
        QCOMPARE(sim.frames(), (QStringList{"*B$", "*C$", "*b0100-0001$", "*c01-Feb-28$", "*B$", "*C$"}));
    }

    // Left running with nobody on the line (the program not started yet, or its port closed),
    // the command drops what nobody reads, as a serial line does: it stays idle instead of
    // spinning on a full line, and whoever opens the port then reads fresh sets, not a backlog of
    // old ones, and gets its answers at once. The stream is fast enough to fill a
    // pseudo-terminal's buffer (about 20 KB) twice over while nobody reads, and slow enough that
    // a full buffer holds several seconds of it.
    void commandIdleWhileNobodyReads()
    {
        if (qEnvironmentVariable("TOVIX_SIM").isEmpty())
            QSKIP("TOVIX_SIM not set (run under CTest)");
        const int rate = 50;
        AnalyserSimulator same;
        same.setModel(205);
        same.setReadings(AnalyserSimulator::Readings().atFieldWidth());
        const double bytesPerSecond = double(rate) * double(same.measurementSet().size());

        QProcess sim;
        const QString device = startCommand(sim, {"--model", "205", "--stream-rate", QString::number(rate), "--quiet"});
        QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));
        const auto cpuSeconds = [pid = sim.processId()] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return -1.0;
            const QByteArray text = stat.readAll();
            // After the command's name in parentheses: state is field 3, utime 14, stime 15.
            const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
            return f.size() > 12 ? (f.at(11).toDouble() + f.at(12).toDouble()) / double(::sysconf(_SC_CLK_TCK)) : -1.0;
        };
        const double cpuBefore = cpuSeconds();
        QVERIFY(cpuBefore >= 0);
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(int(2.0 * 20480 / bytesPerSecond * 1000));
        const double cpu = cpuSeconds() - cpuBefore;
        const double share = cpu / (double(wall.elapsed()) / 1000.0);
        QVERIFY2(share < 0.1, qPrintable(QStringLiteral("the simulator used %1 s of CPU in %2 s with nobody reading")
                                               .arg(cpu)
                                               .arg(double(wall.elapsed()) / 1000.0)));

        // What waits on the line when the port opens is what came within the last second or so.
        const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        termios t{};
        QVERIFY(::tcgetattr(fd, &t) == 0);
        ::cfmakeraw(&t);
        QVERIFY(::tcsetattr(fd, TCSANOW, &t) == 0);
        const auto readWaiting = [fd] {
            QByteArray got;
            char buf[4096];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
                got.append(buf, int(n));
            return got;
        };
        const QByteArray backlog = readWaiting();
        QVERIFY2(backlog.size() <= 1.5 * bytesPerSecond,
                 qPrintable(QStringLiteral("%1 bytes were waiting: %2 s of the stream")
                                .arg(backlog.size())
                                .arg(double(backlog.size()) / bytesPerSecond)));

        // A character is answered at once, after what the stream sent meanwhile.
        QVERIFY(::write(fd, "*", 1) == 1);
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((got += readWaiting()).contains("#*"), 5000);
        ::close(fd);
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
    }

    // The command prints its device and answers there as the chosen model; with stream rate 0
    // it sends nothing of its own.
    void command()
    {
        if (qEnvironmentVariable("TOVIX_SIM").isEmpty())
            QSKIP("TOVIX_SIM not set (run under CTest)");
        QProcess sim;
        const QString device = startCommand(sim, {"--model", "201", "--key", "00c9-0042", "--no-due-date", "--stream-rate", "0"});
        QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));
        SerialPort port;
        port.openDevice(device, 9600);
        QCOMPARE(exchange(port, "*A$", 11), QByteArray("#*#A#$*00C9-0042$"));
        // The event loop reads the command's output; a whole line, once there, stays until read.
        QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 30000);
        QCOMPARE(QString::fromLocal8Bit(sim.readLine()).trimmed(), QStringLiteral("frame *A$"));
        QCOMPARE(collect(port, 1, 1500), QByteArray());
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
    }

    // Started as a newcomer starts it (no stream option), the command streams readings; a
    // configuration exchange gets clean answers, the stream resting until the line has been
    // quiet for a while and then going on.
    void commandStreamsByDefault()
    {
        if (qEnvironmentVariable("TOVIX_SIM").isEmpty())
            QSKIP("TOVIX_SIM not set (run under CTest)");
        QProcess sim;
        const QString device = startCommand(sim, {"--model", "205", "--key", "00CD-0102", "--quiet"});
        QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));
        SerialPort port;
        port.openDevice(device, 9600);

        // A whole set ends at the "$" of its "*Y" field.
        const auto untilSetEnd = [&port](int timeoutMs) {
            QByteArray got;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < timeoutMs) {
                got += port.readAll();
                const qsizetype y = got.lastIndexOf("*Y");
                if (y >= 0 && got.indexOf('$', y) > y)
                    return got;
                QTest::qWait(10);
            }
            return got;
        };
        const QByteArray first = untilSetEnd(30000);
        QVERIFY2(first.contains("*A=00CD-0102") && first.contains("*M"), first.constData());

        // Right after a set, so that the next one would be due within the exchange's rest.
        QCOMPARE(exchange(port, "*B$", 11), QByteArray("#*#B#$*0203-000B$"));
        QCOMPARE(collect(port, 1, 1500), QByteArray());
        const QByteArray resumed = untilSetEnd(30000);
        QVERIFY2(resumed.contains("*A=00CD-0102"), resumed.constData());
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
    }

    // Started with a stream rate, the command streams its model's sets with the readings given.
    void commandStreams()
    {
        if (qEnvironmentVariable("TOVIX_SIM").isEmpty())
            QSKIP("TOVIX_SIM not set (run under CTest)");
        QProcess sim;
        const QString device = startCommand(
            sim, {"--model", "205", "--stream-rate", "20", "--reading", "co=4.80", "--reading", "hc=2300", "--reading",
                  "rpm=123456", "--identity", "0000-0000", "--quiet"});
        QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));
        SerialPort port;
        port.openDevice(device, 9600);
        port.readAll();
        const QByteArray got = collect(port, 400);
        QVERIFY2(got.count("*Y") >= 2, got.constData());
        // Values given on the command line are sent at the field's width, as an analyser sends
        // them; a longer one as it is.
        QCOMPARE(fieldValue(got, "*M", 4), QByteArray(" 4.80"));
        QCOMPARE(fieldValue(got, "*N", 4), QByteArray(" 2300"));
        QCOMPARE(fieldValue(got, "*R", 3), QByteArray("123456"));
        QCOMPARE(fieldValue(got, "*W", 4), QByteArray(" 0.06"));
        QVERIFY(got.contains("*A=0000-0000"));
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
    }

    // Started with --natural-width, the command streams short values.
    void commandStreamsAtNaturalWidth()
    {
        const QString program = qEnvironmentVariable("TOVIX_SIM");
        if (program.isEmpty())
            QSKIP("TOVIX_SIM not set (run under CTest)");
        QProcess sim;
        sim.start(program, {QStringLiteral("--model"), QStringLiteral("202"), QStringLiteral("--stream-rate"), QStringLiteral("20"),
                            QStringLiteral("--reading"), QStringLiteral("sensortemp=40.20"), QStringLiteral("--natural-width"),
                            QStringLiteral("--quiet")});
        QVERIFY(sim.waitForStarted());
        QVERIFY(sim.waitForReadyRead(30000));
        SerialPort port;
        port.openDevice(QString::fromLocal8Bit(sim.readLine()).trimmed(), 9600);
        const QByteArray got = collect(port, 200);
        QVERIFY2(got.count("*V=40.2$") >= 2, got.constData());
        QCOMPARE(fieldValue(got, "*U", 3), QByteArray("65"));
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
    }

    // --link PATH: the device is reachable under a fixed path while the simulator runs; the link
    // goes when it ends, however it is ended.
    void linkFollowsTheRun_data()
    {
        QTest::addColumn<int>("ending");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void linkFollowsTheRun()
    {
        if (qEnvironmentVariable("TOVIX_SIM").isEmpty())
            QSKIP("TOVIX_SIM not set (run under CTest)");
        QFETCH(int, ending);
        QTemporaryDir dir;
        const QString link = dir.filePath("analyser");
        QProcess sim;
        const QString device = startCommand(sim, {"--stream-rate", "20", "--quiet", "--link", link});
        QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));
        QCOMPARE(QFileInfo(link).symLinkTarget(), device);

        // The program opens the link as its port and gets the stream.
        SerialPort port;
        port.openDevice(link, 9600);
        QVERIFY(port.isOpen());
        QVERIFY(collect(port, 60).contains("*Y"));
        port.close();

        ::kill(pid_t(sim.processId()), ending);
        QVERIFY(sim.waitForFinished(30000));
        QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // What is at the path decides: a stale link of an earlier simulator (its device gone) is
    // replaced; a file, a link elsewhere, or the link of a simulator still running is left as it is
    // and the start refused.
    void linkReplacesOnlyAStaleLinkOfItsOwn_data()
    {
        QTest::addColumn<QString>("before"); // file, folder, elsewhere, stale, running
        QTest::addColumn<bool>("started");
        QTest::newRow("nothing there") << "" << true;
        QTest::newRow("stale link") << "stale" << true;
        QTest::newRow("regular file") << "file" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("link elsewhere") << "elsewhere" << false;
        QTest::newRow("link of a running simulator") << "running" << false;
    }
    void linkReplacesOnlyAStaleLinkOfItsOwn()
    {
        if (qEnvironmentVariable("TOVIX_SIM").isEmpty())
            QSKIP("TOVIX_SIM not set (run under CTest)");
        QFETCH(QString, before);
        QFETCH(bool, started);
        QTemporaryDir dir;
        const QString link = dir.filePath("analyser");
        const QString other = dir.filePath("settings.ini");
        {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        QProcess first;
        QString firstDevice;
        if (before == u"file")
            QVERIFY(QFile::copy(other, link));
        else if (before == u"folder")
            QVERIFY(QDir().mkdir(link));
        else if (before == u"elsewhere")
            QVERIFY(QFile::link(other, link));
        else if (before == u"stale")
            QVERIFY(QFile::link(QStringLiteral("/dev/pts/999999"), link));
        else if (before == u"running") {
            firstDevice = startCommand(first, {"--stream-rate", "0", "--quiet", "--link", link});
            QVERIFY(!firstDevice.isEmpty());
        }
        const QString beforeTarget = QFileInfo(link).symLinkTarget();

        QProcess sim;
        const QString device = startCommand(sim, {"--stream-rate", "0", "--quiet", "--link", link});
        if (started) {
            QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));
            QCOMPARE(QFileInfo(link).symLinkTarget(), device);
            sim.terminate();
            QVERIFY(sim.waitForFinished(30000));
            QVERIFY(!QFileInfo(link).isSymLink());
        } else {
            QVERIFY(sim.state() == QProcess::NotRunning || sim.waitForFinished(30000));
            QCOMPARE(sim.exitCode(), 2);
            const QString why = QString::fromLocal8Bit(sim.readAllStandardError());
            QVERIFY2(why.contains(link), qPrintable(why));
            // Untouched: the same kind of entry, the same target, the same content.
            QCOMPARE(QFileInfo(link).symLinkTarget(), beforeTarget);
            QCOMPARE(QFileInfo(link).isDir(), before == u"folder");
            QFile f(other);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("keep me"));
        }
        if (before == u"running") {
            // The first simulator still owns its link, and removes it when it ends.
            QCOMPARE(QFileInfo(link).symLinkTarget(), firstDevice);
            first.terminate();
            QVERIFY(first.waitForFinished(30000));
            QVERIFY(!QFileInfo(link).isSymLink());
        }
    }
};

QTEST_MAIN(TestAnalyserSim)
#include "tst_analyser_sim.moc"
