// tovix-analyser-sim: a simulated exhaust-gas analyser on a pseudo-terminal.
//
// Prints the device path on its first line of output, then answers configuration frames as an
// analyser in configuration mode does and streams measurement sets (one a second unless told
// otherwise, resting while the program talks to it) or calibration sets. Point the program's
// COM 1 at the printed device: TOVIX_COM1=<device>, or key COM1 in section [Ports] of the
// settings file.
#include "analyser_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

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
                                  QStringLiteral("The analyser's line speed: characters the program sends at another speed "
                                                 "are not understood (default: any speed)."),
                                  QStringLiteral("rate"));
    cli.addOption(baud);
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
    sim.setReadings(r);
    sim.setNaturalWidth(cli.isSet(naturalWidth));

    if (!sim.start())
        return fail(QStringLiteral("cannot open a pseudo-terminal"));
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

    return app.exec();
}
