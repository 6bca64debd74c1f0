#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

// The serial line to the analyser. COM n is the device named by $TOVIX_COM<n>, else by key
// COM<n> of section [Ports] in the settings file, else /dev/ttyS<n-1>. Always 8 data bits, no
// parity, 1 stop bit, no handshaking; no line-control signals are set (pseudo-terminals refuse
// them). Data arrives in arbitrary chunks through readyRead().
class SerialPort : public QObject
{
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    static QString deviceForCom(int comNumber);

    // Opens COM comNumber (1-based). Throws TovixError:
    //  - 8002 "Invalid port number" when the device does not exist or cannot be opened;
    //  - 8005 "Port already open" when this object or another process holds it;
    //  - 70 (permission denied) when this user may not read and write the device; the
    //    description is the whole message for the operator: the port, the device, the user and
    //    what to do about it;
    //  - 8015 when the device refuses the baud rate; the port is left closed.
    void open(int comNumber, qint32 baud);
    void openDevice(const QString& device, qint32 baud);
    void close();
    bool isOpen() const;
    // Open, but the device behind it has gone: the line was reported lost, or the device path
    // no longer leads to the device opened (removed, or now another device: an adapter plugged
    // in again, a simulator started again under the same link). Such a port is closed and
    // opened afresh rather than used.
    bool deviceGone() const;
    int comNumber() const { return m_com; }
    QString device() const;

    qint64 write(const QByteArray& data);
    QByteArray readAll();
    qint64 bytesAvailable() const;
    // Throws away whatever has arrived and not been read.
    void discardInput();

signals:
    void readyRead();
    // The device went away or can no longer be read while open (unplugged, the other end
    // closed). The port stays open until close() is called; close it on this signal.
    void lineLost();

private:
    void openAs(const QString& device, qint32 baud, int comNumber);

    QSerialPort* m_port;
    int m_com = 0;
    QString m_path;      // the device path as opened
    bool m_lost = false; // the line was reported lost since the port was opened
};

struct TovixError;

// The boxes of a port that would not open for a measurement run (the test window's Start, the
// calibration's Start): no such port, a port already open, or one this user may not open, each
// with the error icon under the given title. Returns false, showing nothing, for any other
// failure, which the caller reports in its own words.
bool ShowPortOpenFailure(const TovixError& e, int com, const QString& title);
