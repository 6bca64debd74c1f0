#include "platform/serial_port.h"

#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

SerialPort::SerialPort(QObject* parent) : QObject(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialPort::readyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // An unplugged adapter reports a resource error; a pseudo-terminal whose other end went
        // away reports read errors, again and again until the port is closed.
        if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && m_port->isOpen()) {
            m_lost = true;
            emit lineLost();
        }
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

namespace {

// A busy port and a forbidden one both come back from QSerialPort as PermissionError (the lock
// file of another holder, EBUSY, EACCES). Whether this process may read and write the device
// at all tells them apart; the check uses the effective ids and capabilities, as open() does.
bool mayReadAndWrite(const QString& device)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(device).constData(), R_OK | W_OK, AT_EACCESS) == 0;
}

QString userName()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("uid %1").arg(::geteuid());
}

// The group that grants read and write access to the device, if any other than root's
// (on Debian the serial devices belong to group dialout, mode 0660).
QString accessGroup(const QString& device)
{
    struct stat st{};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0 || st.st_gid == 0
        || (st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {};
    if (const group* gr = ::getgrgid(st.st_gid); gr && gr->gr_name && *gr->gr_name)
        return QString::fromLocal8Bit(gr->gr_name);
    return {};
}

TovixError permissionDenied(const QString& device, int comNumber)
{
    const QString port = comNumber > 0 ? QStringLiteral("comport : %1 (%2)").arg(comNumber).arg(device) : device;
    const QString user = userName();
    const QString group = accessGroup(device);
    QString remedy;
    if (group.isEmpty())
        remedy = QStringLiteral("Ask the administrator to give user %1 read and write access to %2.").arg(user, device);
    else
        remedy = QStringLiteral("Add the user to group %1 (as administrator: adduser %2 %1), then log out and log in again.")
                     .arg(group, user);
    return TovixError(ErrorNo::PermissionDenied,
                      port + QStringLiteral(" cannot be opened: permission denied.\nUser ") + user
                          + QStringLiteral(" may not use this serial device. ") + remedy);
}

} // namespace

void SerialPort::open(int comNumber, qint32 baud)
{
    if (comNumber < 1)
        throw TovixError(ErrorNo::InvalidPortNumber, QStringLiteral("Invalid port number"));
    openAs(deviceForCom(comNumber), baud, comNumber);
    m_com = comNumber;
}

void SerialPort::openDevice(const QString& device, qint32 baud)
{
    openAs(device, baud, 0);
}

void SerialPort::openAs(const QString& device, qint32 baud, int comNumber)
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
        if (err == QSerialPort::PermissionError) {
            if (!mayReadAndWrite(device))
                throw permissionDenied(device, comNumber);
            throw TovixError(ErrorNo::PortAlreadyOpen, QStringLiteral("Port already open"));
        }
        throw TovixError(ErrorNo::InvalidPortNumber, QStringLiteral("Invalid port number"));
    }
    // A baud rate the device refuses leaves the line at another speed: the port is not used so.
    if (!m_port->setBaudRate(baud)) {
        const QString why = m_port->errorString();
        m_port->close();
        m_port->clearError();
        throw TovixError(ErrorNo::SetCommStateFailed,
                         QStringLiteral("Could not set comm state: %1 refused the baud rate %2 (%3).")
                             .arg(device)
                             .arg(baud)
                             .arg(why));
    }
    // The other line settings. Pseudo-terminals may refuse some of these with
    // UnsupportedOperationError; that is not fatal.
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->clearError();
    m_path = device;
    m_lost = false;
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

bool SerialPort::deviceGone() const
{
    if (!m_port->isOpen())
        return false;
    if (m_lost)
        return true;
    struct stat opened{}, named{};
    if (::fstat(int(m_port->handle()), &opened) != 0 || ::stat(QFile::encodeName(m_path).constData(), &named) != 0)
        return true;
    return opened.st_rdev != named.st_rdev || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino;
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

bool ShowPortOpenFailure(const TovixError& e, int com, const QString& title)
{
    switch (e.number) {
    case ErrorNo::InvalidPortNumber:
        Dialogs::message(QStringLiteral("System doesn't having comport : ") + QString::number(com), title,
                         Dialogs::Icon::Critical);
        return true;
    case ErrorNo::PortAlreadyOpen:
        Dialogs::message(QStringLiteral("comport : ") + QString::number(com) + QStringLiteral(" is already opened."), title,
                         Dialogs::Icon::Critical);
        return true;
    case ErrorNo::PermissionDenied:
        // The description names the device, the user and what to do.
        Dialogs::message(e.description, title, Dialogs::Icon::Critical);
        return true;
    default: return false;
    }
}
