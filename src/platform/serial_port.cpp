#include "platform/serial_port.h"

#include "platform/settings_store.h"
#include "platform/tovix_error.h"

#include <QFileInfo>
#include <QSerialPort>

SerialPort::SerialPort(QObject* parent) : QObject(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialPort::readyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // An unplugged adapter reports a resource error; a pseudo-terminal whose other end went
        // away reports read errors, again and again until the port is closed.
        if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && m_port->isOpen())
            emit lineLost();
    });
}

SerialPort::~SerialPort()
{
    close();
}

QString SerialPort::deviceForCom(int comNumber)
{
    const QString env = qEnvironmentVariable(qPrintable(QStringLiteral("TOVIX_COM%1").arg(comNumber)));
    if (!env.isEmpty())
        return env;
    const QString mapped = SettingsStore::read(QString::fromLatin1(SettingsStore::App),
                                               QString::fromLatin1(SettingsStore::PortsSection),
                                               QStringLiteral("COM%1").arg(comNumber));
    if (!mapped.isEmpty())
        return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}

void SerialPort::open(int comNumber, qint32 baud)
{
    if (comNumber < 1)
        throw TovixError(ErrorNo::InvalidPortNumber, QStringLiteral("Invalid port number"));
    openDevice(deviceForCom(comNumber), baud);
    m_com = comNumber;
}

void SerialPort::openDevice(const QString& device, qint32 baud)
{
    if (m_port->isOpen())
        throw TovixError(ErrorNo::PortAlreadyOpen, QStringLiteral("Port already open"));
    if (!QFileInfo::exists(device))
        throw TovixError(ErrorNo::InvalidPortNumber, QStringLiteral("Invalid port number"));
    // A full path is opened as it stands; pseudo-terminals are not listed by the port enumerator.
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const auto err = m_port->error();
        m_port->clearError();
        if (err == QSerialPort::PermissionError)
            throw TovixError(ErrorNo::PortAlreadyOpen, QStringLiteral("Port already open"));
        throw TovixError(ErrorNo::InvalidPortNumber, QStringLiteral("Invalid port number"));
    }
    // Line settings. Pseudo-terminals may refuse some of these with UnsupportedOperationError;
    // that is not fatal.
    m_port->setBaudRate(baud);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->clearError();
}

void SerialPort::close()
{
    if (m_port->isOpen())
        m_port->close();
    m_com = 0;
}

bool SerialPort::isOpen() const
{
    return m_port->isOpen();
}

QString SerialPort::device() const
{
    return m_port->portName();
}

qint64 SerialPort::write(const QByteArray& data)
{
    if (!m_port->isOpen())
        throw TovixError(ErrorNo::PortNotOpen, QStringLiteral("Port is closed"));
    const qint64 n = m_port->write(data);
    m_port->flush();
    return n;
}

QByteArray SerialPort::readAll()
{
    if (!m_port->isOpen())
        return {};
    return m_port->readAll();
}

qint64 SerialPort::bytesAvailable() const
{
    return m_port->isOpen() ? m_port->bytesAvailable() : 0;
}

void SerialPort::discardInput()
{
    if (m_port->isOpen()) {
        m_port->clear(QSerialPort::Input);
        m_port->readAll();
    }
}
