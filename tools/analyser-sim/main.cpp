// tovix-analyser-sim: a simulated exhaust-gas analyser on a pseudo-terminal.
//
// Prints the device path on its first line of output, then answers configuration frames as an
// analyser in configuration mode does and streams measurement sets (one a second unless told
// otherwise, resting while the program talks to it) or calibration sets. Point the program's
// COM 1 at the printed device: TOVIX_COM1=<device>, or key COM1 in section [Ports] of the
// settings file. With --link PATH the device is also reachable under PATH, a symbolic link made
// at start and removed at the end, so the settings can name one device for good.
#include "analyser_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long the line must be quiet before a stream that rested for an exchange goes on.
constexpr int ConfigurationQuietMs = 3000;

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

int fail(const QString& message)
{
    QTextStream(stderr) << "tovix-analyser-sim: " << message << Qt::endl;
    return 2;
}

// --- The fixed link to the device ---------------------------------------------------------------
//
// A link is the simulator's own when it points into /dev/pts/. It is stale when nothing holds its
// device: every running simulator keeps an exclusive lock on its own device for as long as it runs,
// and a device opened by the program refuses to be opened again. A stale link of our own is
// replaced; anything else at the path is left alone and the start refused.

// What the link at the path was made for and what it points to; kept for the signal handler.
char LinkPath[4096];
char LinkTarget[4096];
int DeviceLock = -1;

// Removes the link if it still points to this simulator's device (async-signal-safe).
void removeOwnLink()
{
    if (!LinkPath[0])
        return;
    char now[sizeof LinkTarget];
    const ssize_t n = ::readlink(LinkPath, now, sizeof now - 1);
    if (n >= 0) {
        now[n] = '\0';
        if (std::strcmp(now, LinkTarget) == 0)
            ::unlink(LinkPath);
    }
    LinkPath[0] = '\0';
}

void endOnSignal(int sig)
{
    removeOwnLink();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Empty when the path may be (re)made as our link; otherwise why not.
QString linkRefusal(const QByteArray& path, const QByteArray& ownDevice)
{
    struct stat st{};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISLNK(st.st_mode))
        return QStringLiteral("it exists and is not a link");
    char target[4096];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
    if (n < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    target[n] = '\0';
    if (std::strncmp(target, "/dev/pts/", 9) != 0)
        return QStringLiteral("it is a link to %1, not to a pseudo-terminal").arg(QString::fromLocal8Bit(target));
    if (ownDevice == target) // a stale link whose device number has come round to this simulator
        return {};
    const int fd = ::open(target, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? QString() // the device is gone: stale
                               : QStringLiteral("its device %1 is in use").arg(QString::fromLocal8Bit(target));
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held ? QStringLiteral("another simulator is running on it (%1)").arg(QString::fromLocal8Bit(target))
                : QString();
}

// Makes the link (replacing a stale one of our own in one step); empty on success, else why not.
QString makeLink(const QString& linkPath, const QString& device)
{
    const QByteArray path = QFile::encodeName(linkPath);
    const QByteArray target = QFile::encodeName(device);
    if (path.size() >= int(sizeof LinkPath) || target.size() >= int(sizeof LinkTarget))
        return QStringLiteral("the path is too long");
    DeviceLock = ::open(target.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (DeviceLock < 0 || ::flock(DeviceLock, LOCK_EX | LOCK_NB) != 0)
        return QStringLiteral("cannot lock %1").arg(device);
    if (const QString why = linkRefusal(path, target); !why.isEmpty())
        return why;
    const QByteArray temporary = path + ".tmp-" + QByteArray::number(qint64(::getpid()));
    ::unlink(temporary.constData());
    if (::symlink(target.constData(), temporary.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (::rename(temporary.constData(), path.constData()) != 0) {
        const int e = errno;
        ::unlink(temporary.constData());
        return QString::fromLocal8Bit(std::strerror(e));
    }
    std::memcpy(LinkPath, path.constData(), size_t(path.size()) + 1);
    std::memcpy(LinkTarget, target.constData(), size_t(target.size()) + 1);
    std::signal(SIGINT, endOnSignal);
    std::signal(SIGTERM, endOnSignal);
    std::signal(SIGHUP, endOnSignal);
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovix-analyser-sim"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "A simulated exhaust-gas analyser on a pseudo-terminal. Prints the device path, then answers "
        "configuration frames (the analyser in CONFIG. SYSTEM) and streams readings on request."));
    cli.addHelpOption();
    const QCommandLineOption model({QStringLiteral("m"), QStringLiteral("model")},
                                   QStringLiteral("Analyser model: 201, 202 or 205 (default 205)."), QStringLiteral("model"),
                                   QStringLiteral("205"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Instrument key (default <model group>-0102)."),
                                 QStringLiteral("XXXX-XXXX"));
    const QCommandLineOption version(QStringLiteral("version-text"), QStringLiteral("Stored version (default 0203-000B)."),
                                     QStringLiteral("XXXX-XXXX"));
    const QCommandLineOption dueDate(QStringLiteral("due-date"), QStringLiteral("Stored due date (default 30-Jun-27)."),
                                     QStringLiteral("dd-mmm-yy"));
    const QCommandLineOption heading1(QStringLiteral("heading1"), QStringLiteral("Printout heading line 1."), QStringLiteral("text"));
    const QCommandLineOption heading2(QStringLiteral("heading2"), QStringLiteral("Printout heading line 2."), QStringLiteral("text"));
    const QCommandLineOption heading3(QStringLiteral("heading3"), QStringLiteral("Printout heading line 3."), QStringLiteral("text"));
    const QCommandLineOption sensor(QStringLiteral("sensor-no"), QStringLiteral("Sensor number."), QStringLiteral("text"));
    const QCommandLineOption unconfigured(QStringLiteral("unconfigured"),
                                          QStringLiteral("The memory holds no configuration (version reply marked)."));
    const QCommandLineOption noDueDate(QStringLiteral("no-due-date"), QStringLiteral("No due date stored."));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Not in configuration mode: answer nothing."));
    const QCommandLineOption echo(QStringLiteral("echo"), QStringLiteral("Only loop the line back (firmware not answering)."));
    const QCommandLineOption ackDelay(QStringLiteral("ack-delay"), QStringLiteral("Delay of each acknowledgement in ms."),
                                      QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption ackMode(QStringLiteral("ack"), QStringLiteral("Acknowledgements: whole, split or joined."),
                                     QStringLiteral("mode"), QStringLiteral("whole"));
    const QCommandLineOption rejectAt(QStringLiteral("reject-at"),
                                      QStringLiteral("Refuse the n-th character received with \"#&\"."), QStringLiteral("n"));
    const QCommandLineOption noReplies(QStringLiteral("no-replies"), QStringLiteral("Acknowledge read requests but never reply."));
    const QCommandLineOption streamRate(QStringLiteral("stream-rate"),
                                        QStringLiteral("Stream this many sets per second (default 1; 0: no stream, configuration "
                                                       "answers only). The stream rests while the program talks to the analyser."),
                                        QStringLiteral("sets"), QStringLiteral("1"));
    const QCommandLineOption streamKind(QStringLiteral("stream"), QStringLiteral("What to stream: measurement or calibration."),
                                        QStringLiteral("kind"), QStringLiteral("measurement"));
    const QCommandLineOption identity(QStringLiteral("identity"),
                                      QStringLiteral("Identity sent with each measurement set (default: the key)."),
                                      QStringLiteral("XXXX-XXXX"));
    const QCommandLineOption reading(QStringLiteral("reading"),
                                     QStringLiteral("A reading sent in the stream, e.g. co=0.12 hc=240 rpm=780 (repeatable). "
                                                    "Names: co, cocorr, hc, co2, o2, nox, rpm, pressure, pef, oiltemp, "
                                                    "sensortemp, lambda, afr."),
                                     QStringLiteral("name=value"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not log the frames received."));
    cli.addOptions({model, key, version, dueDate, heading1, heading2, heading3, sensor, unconfigured, noDueDate, silent,
                    echo, ackDelay, ackMode, rejectAt, noReplies, streamRate, streamKind, identity, reading, quiet});
    const QCommandLineOption naturalWidth(
        QStringLiteral("natural-width"),
        QStringLiteral("Send measurement values at their natural width (e.g. AFR 14.7, sensor temperature 40) instead of "
                       "padded to five characters, so the last field of a set ends short."));
    cli.addOption(naturalWidth);
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  QStringLiteral("The analyser's line speed, any rate the program offers (110 to 256000, "
                                                 "14400, 28800, 56000, 128000 and 256000 included): characters the program "
                                                 "sends at another speed are not understood (default: any speed)."),
                                  QStringLiteral("rate"));
    cli.addOption(baud);
    const QCommandLineOption link(
        QStringLiteral("link"),
        QStringLiteral("Also make the device reachable as PATH, a symbolic link made at start and removed at the end. "
                       "A stale link left by an earlier simulator is replaced; any other file is left alone."),
        QStringLiteral("PATH"));
    cli.addOption(link);
    cli.process(app);

    AnalyserSimulator sim;
    bool ok = false;
    const int m = cli.value(model).toInt(&ok);
    if (!ok || (m != 201 && m != 202 && m != 205))
        return fail(QStringLiteral("--model must be 201, 202 or 205"));
    sim.setModel(m);
    if (cli.isSet(key))
        sim.setKey(cli.value(key).toUpper());
    if (cli.isSet(version))
        sim.setVersion(cli.value(version));
    if (cli.isSet(dueDate))
        sim.setDueDate(cli.value(dueDate));
    if (cli.isSet(heading1))
        sim.setHeading(1, cli.value(heading1));
    if (cli.isSet(heading2))
        sim.setHeading(2, cli.value(heading2));
    if (cli.isSet(heading3))
        sim.setHeading(3, cli.value(heading3));
    if (cli.isSet(sensor))
        sim.setSensorNumber(cli.value(sensor));
    if (cli.isSet(baud)) {
        const int rate = cli.value(baud).toInt(&ok);
        if (!ok || rate <= 0)
            return fail(QStringLiteral("--baud must be a line speed such as 9600"));
        sim.setLineSpeed(rate);
    }
    sim.setUnconfigured(cli.isSet(unconfigured));
    sim.setNoDueDate(cli.isSet(noDueDate));
    if (cli.isSet(silent))
        sim.setAnswer(AnalyserSimulator::Answer::Silent);
    else if (cli.isSet(echo))
        sim.setAnswer(AnalyserSimulator::Answer::Echo);
    sim.setAckDelayMs(cli.value(ackDelay).toInt());
    const QString ack = cli.value(ackMode).toLower();
    if (ack == QLatin1String("split"))
        sim.setAckDelivery(AnalyserSimulator::AckDelivery::Split);
    else if (ack == QLatin1String("joined"))
        sim.setAckDelivery(AnalyserSimulator::AckDelivery::Joined);
    else if (ack != QLatin1String("whole"))
        return fail(QStringLiteral("--ack must be whole, split or joined"));
    if (cli.isSet(rejectAt))
        sim.setRejectAtCharacter(cli.value(rejectAt).toInt());
    sim.setRepliesEnabled(!cli.isSet(noReplies));
    if (cli.isSet(identity))
        sim.setIdentity(cli.value(identity));

    AnalyserSimulator::Readings r;
    for (const QString& item : cli.values(reading)) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq <= 0)
            return fail(QStringLiteral("--reading wants name=value, got ") + item);
        const QString name = item.left(eq).toLower();
        const QString value = item.mid(eq + 1);
        QString* target = name == u"co"           ? &r.co
                          : name == u"cocorr"     ? &r.coCorrected
                          : name == u"hc"         ? &r.hc
                          : name == u"co2"        ? &r.co2
                          : name == u"o2"         ? &r.o2
                          : name == u"nox"        ? &r.nox
                          : name == u"rpm"        ? &r.rpm
                          : name == u"pressure"   ? &r.pressure
                          : name == u"pef"        ? &r.pef
                          : name == u"oiltemp"    ? &r.oilTemp
                          : name == u"sensortemp" ? &r.sensorTemp
                          : name == u"lambda"     ? &r.lambda
                          : name == u"afr"        ? &r.afr
                                                  : nullptr;
        if (!target)
            return fail(QStringLiteral("unknown reading ") + name);
        *target = value;
    }
    // Values are sent at the field's width, as an analyser sends them (or, with --natural-width,
    // at their natural width).
    sim.setReadings(r.atFieldWidth());
    sim.setNaturalWidth(cli.isSet(naturalWidth));

    if (!sim.start())
        return fail(QStringLiteral("cannot open a pseudo-terminal"));
    if (cli.isSet(link)) {
        if (const QString why = makeLink(cli.value(link), sim.devicePath()); !why.isEmpty())
            return fail(QStringLiteral("cannot make the link %1: %2").arg(cli.value(link), why));
    }
    out() << sim.devicePath() << Qt::endl;

    if (!cli.isSet(quiet)) {
        QObject::connect(&sim, &AnalyserSimulator::frameReceived, &app, [&sim](const QString& frame) {
            QString shown = frame;
            shown.replace(QChar(0xFF), QStringLiteral("\\xff"));
            out() << "frame " << shown;
            if (frame.size() > 2 && frame.at(1).isLower())
                out() << "  (stored: key " << sim.key() << ", version " << sim.version() << ", due date "
                      << sim.dueDate() << ")";
            out() << Qt::endl;
        });
    }

    const double rate = cli.value(streamRate).toDouble();
    if (rate > 0) {
        const auto kind = cli.value(streamKind).toLower() == QLatin1String("calibration")
                              ? AnalyserSimulator::StreamKind::Calibration
                              : AnalyserSimulator::StreamKind::Measurement;
        const int intervalMs = int(1000.0 / rate);
        sim.startStream(intervalMs, kind);
        // An analyser answering configuration frames is in its configuration screen, which sends
        // no sets: the stream rests from the first character received until the line has been
        // quiet for a while, so that no set falls into the middle of an exchange.
        if (sim.answer() == AnalyserSimulator::Answer::Acknowledge) {
            auto* resume = new QTimer(&app);
            resume->setSingleShot(true);
            resume->setInterval(ConfigurationQuietMs);
            QObject::connect(resume, &QTimer::timeout, &sim, [&sim, intervalMs, kind] { sim.startStream(intervalMs, kind); });
            QObject::connect(&sim, &AnalyserSimulator::characterReceived, resume, [&sim, resume] {
                sim.stopStream();
                resume->start();
            });
        }
    }

    const int status = app.exec();
    removeOwnLink();
    return status;
}
