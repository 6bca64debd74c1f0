#include "pseudo_terminal.h"
#include "line_speed.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal(QObject* parent) : QObject(parent) {}

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::open()
{
    close();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0)
        return false;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        close();
        return false;
    }
    const char* name = ::ptsname(m_master);
    if (!name) {
        close();
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slaveKeep = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slaveKeep >= 0) {
        termios t{};
        if (::tcgetattr(m_slaveKeep, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(m_slaveKeep, TCSANOW, &t);
        }
    }
    termios t{};
    if (::tcgetattr(m_master, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_master, TCSANOW, &t);
    }
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PseudoTerminal::readyRead);
    return true;
}

void PseudoTerminal::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_slaveKeep >= 0)
        ::close(m_slaveKeep);
    m_slaveKeep = -1;
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    m_slavePath.clear();
    m_unreadAfterWrite = 0;
    m_readSeen.invalidate();
}

int PseudoTerminal::lineSpeed() const
{
    // The master shares the slave's line settings: what the program set when it opened its side.
    return terminalLineSpeed(m_master);
}

int PseudoTerminal::unread() const
{
    int n = 0;
    if (m_slaveKeep < 0 || ::ioctl(m_slaveKeep, FIONREAD, &n) != 0)
        return -1;
    return n;
}

void PseudoTerminal::dropStale()
{
    const int waiting = unread();
    if (waiting < 0)
        return;
    // Only this side writes to the line: less waiting than right after the last write means the
    // program has read since.
    if (waiting == 0 || waiting < m_unreadAfterWrite || !m_readSeen.isValid()) {
        m_readSeen.start();
        return;
    }
    if (m_readSeen.elapsed() < StaleMs)
        return;
    // Flushing the slave's input drops everything queued for it, the part beyond what the
    // count shows included.
    if (::tcflush(m_slaveKeep, TCIFLUSH) == 0)
        m_dropped += waiting;
    m_readSeen.start();
}

qint64 PseudoTerminal::write(const QByteArray& data)
{
    if (m_master < 0)
        return -1;
    dropStale();
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(m_master, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break; // the line is full: the rest is lost, never waited for
            return done > 0 ? done : -1;
        }
        done += n;
    }
    m_dropped += data.size() - done;
    m_unreadAfterWrite = qMax(0, unread());
    return done;
}

QByteArray PseudoTerminal::readAll()
{
    QByteArray out;
    if (m_master < 0)
        return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    return out;
}
