#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "denied_device.h"
#include "pseudo_terminal.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Opens and expects a TovixError; returns it (number 0 when the open succeeded).
TovixError openFails(SerialPort& port, int com, qint32 baud)
{
    try {
        port.open(com, baud);
    } catch (const TovixError& e) {
        return e;
    }
    return TovixError(0, QString());
}

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<PseudoTerminal> pty; // COM 3

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        pty = std::make_unique<PseudoTerminal>();
        QVERIFY(pty->open());
        qputenv("TOVIX_COM3", pty->slavePath().toLocal8Bit());
    }

    void cleanup()
    {
        for (const char* name : {"TOVIX_COM3", "TOVIX_COM4", "TOVIX_COM5", "TOVIX_COM9"})
            qunsetenv(name);
        pty.reset();
        env.reset();
    }

    void comMapping()
    {
        qunsetenv("TOVIX_COM4");
        QCOMPARE(SerialPort::deviceForCom(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(SerialPort::deviceForCom(15), QStringLiteral("/dev/ttyS14"));

        QVERIFY(SettingsStore::save("Tovix", "Ports", "COM4", "/dev/ttyUSB0"));
        QCOMPARE(SerialPort::deviceForCom(4), QStringLiteral("/dev/ttyUSB0"));

        // The environment wins over the settings file.
        qputenv("TOVIX_COM4", "/dev/pts/77");
        QCOMPARE(SerialPort::deviceForCom(4), QStringLiteral("/dev/pts/77"));
    }

    void exchangesBytesWithPseudoTerminal()
    {
        SerialPort port;
        port.open(3, 9600);
        QVERIFY(port.isOpen());
        QCOMPARE(port.comNumber(), 3);

        // Program to analyser.
        QSignalSpy ptyReady(pty.get(), &PseudoTerminal::readyRead);
        port.write("*A$");
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((got += pty->readAll()).size() >= 3, 30000);
        QCOMPARE(got, QByteArray("*A$"));

        // Analyser to program, in two chunks.
        QSignalSpy ready(&port, &SerialPort::readyRead);
        pty->write("#*");
        pty->write("#A");
        QByteArray back;
        QTRY_VERIFY_WITH_TIMEOUT((back += port.readAll()).size() >= 4, 30000);
        QCOMPARE(back, QByteArray("#*#A"));
        QVERIFY(ready.count() >= 1);

        // Opening twice is refused; closing and reopening works.
        QCOMPARE(openFails(port, 3, 9600).number, ErrorNo::PortAlreadyOpen);
        port.close();
        QVERIFY(!port.isOpen());
        port.open(3, 9600);
        QVERIFY(port.isOpen());
    }

    // A device this user may not open is not "already open": its own error, and a message that
    // names the port, the device, the user and the remedy.
    void deniedDeviceIsPermissionDenied_data()
    {
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<QString>("remedy");
        QTest::newRow("group may use it") << 0060u << QByteArray("dialout")
                                          << "Add the user to group dialout (as administrator: adduser %1 dialout), "
                                             "then log out and log in again.";
        QTest::newRow("nobody may use it") << 0000u << QByteArray()
                                           << "Ask the administrator to give user %1 read and write access to %2.";
    }
    void deniedDeviceIsPermissionDenied()
    {
        QFETCH(unsigned, mode);
        QFETCH(QByteArray, group);
        QFETCH(QString, remedy);
        const QString user = DeniedDevice::user();
        DeniedDevice device(mode, group.isEmpty() ? nullptr : group.constData());
        if (!device.failure().isEmpty())
            QSKIP(qPrintable(device.failure()));
        qputenv("TOVIX_COM5", device.path().toLocal8Bit());
        SerialPort port;
        const TovixError e = openFails(port, 5, 9600);
        QCOMPARE(e.number, ErrorNo::PermissionDenied);
        QCOMPARE(e.description, QStringLiteral("comport : 5 (%1) cannot be opened: permission denied.\n"
                                               "User %2 may not use this serial device. ")
                                        .arg(device.path(), user)
                                    + remedy.arg(user, device.path()));
        QVERIFY(!port.isOpen());
    }

    // Another holder of the device (its lock file) keeps the error of a busy port.
    void deviceHeldElsewhereIsAlreadyOpen()
    {
        SerialPort holder;
        holder.open(3, 9600);
        SerialPort port;
        const TovixError e = openFails(port, 3, 9600);
        QCOMPARE(e.number, ErrorNo::PortAlreadyOpen);
        QCOMPARE(e.description, QStringLiteral("Port already open"));
        QVERIFY(!port.isOpen());
    }

    // A baud rate the device refuses is an error, and the port is not left open at another speed.
    void refusedBaudRate()
    {
        SerialPort port;
        const TovixError e = openFails(port, 3, 0);
        QCOMPARE(e.number, ErrorNo::SetCommStateFailed);
        QVERIFY2(e.description.startsWith(QStringLiteral("Could not set comm state: %1 refused the baud rate 0")
                                              .arg(pty->slavePath())),
                 qPrintable(e.description));
        QVERIFY(!port.isOpen());
        // Nothing is left held: the next open at a rate the device takes works.
        port.open(3, 19200);
        QVERIFY(port.isOpen());
    }

    void missingDeviceIsInvalidPort()
    {
        qputenv("TOVIX_COM9", "/dev/does-not-exist-tovix");
        SerialPort port;
        QCOMPARE(openFails(port, 9, 9600).number, ErrorNo::InvalidPortNumber);
        QVERIFY(!port.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serial_port.moc"
