#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "pseudo_terminal.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>

class TestSerialPort : public QObject
{
    Q_OBJECT
private slots:
    void comMapping()
    {
        TestEnv env;
        qunsetenv("TOVIX_COM4");
        QCOMPARE(SerialPort::deviceForCom(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(SerialPort::deviceForCom(15), QStringLiteral("/dev/ttyS14"));

        SettingsStore::save("Tovix", "Ports", "COM4", "/dev/ttyUSB0");
        QCOMPARE(SerialPort::deviceForCom(4), QStringLiteral("/dev/ttyUSB0"));

        // The environment wins over the settings file.
        qputenv("TOVIX_COM4", "/dev/pts/77");
        QCOMPARE(SerialPort::deviceForCom(4), QStringLiteral("/dev/pts/77"));
        qunsetenv("TOVIX_COM4");
    }

    void exchangesBytesWithPseudoTerminal()
    {
        TestEnv env;
        PseudoTerminal pty;
        QVERIFY(pty.open());
        qputenv("TOVIX_COM3", pty.slavePath().toLocal8Bit());

        SerialPort port;
        port.open(3, 9600);
        QVERIFY(port.isOpen());
        QCOMPARE(port.comNumber(), 3);

        // Program to analyser.
        QSignalSpy ptyReady(&pty, &PseudoTerminal::readyRead);
        port.write("*A$");
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((got += pty.readAll()).size() >= 3, 3000);
        QCOMPARE(got, QByteArray("*A$"));

        // Analyser to program, in two chunks.
        QSignalSpy ready(&port, &SerialPort::readyRead);
        pty.write("#*");
        pty.write("#A");
        QByteArray back;
        QTRY_VERIFY_WITH_TIMEOUT((back += port.readAll()).size() >= 4, 3000);
        QCOMPARE(back, QByteArray("#*#A"));
        QVERIFY(ready.count() >= 1);

        // Opening twice is refused; closing and reopening works.
        try {
            port.open(3, 9600);
            QFAIL("second open accepted");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, ErrorNo::PortAlreadyOpen);
        }
        port.close();
        QVERIFY(!port.isOpen());
        port.open(3, 9600);
        QVERIFY(port.isOpen());
        qunsetenv("TOVIX_COM3");
    }

    void missingDeviceIsInvalidPort()
    {
        TestEnv env;
        qputenv("TOVIX_COM9", "/dev/does-not-exist-tovix");
        SerialPort port;
        try {
            port.open(9, 9600);
            QFAIL("opened a missing device");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, ErrorNo::InvalidPortNumber);
        }
        QVERIFY(!port.isOpen());
        qunsetenv("TOVIX_COM9");
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serial_port.moc"
