/*
 * Makes a pseudo-terminal that this process may not open, and keeps file modes binding for root.
 * Both classes do this by clearing the permission-override capabilities from the thread's
 * effective set, and restoring them in the destructor. A constructor step that fails sets the
 * failure text and stops there.
 */
#include "denied_device.h"

#include "pseudo_terminal.h"

#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Sets or clears the effective bits of the two capabilities that let root read and write any file.
bool setFileOverride(bool on)
{
    // Version 3 of the capability interface, with pid 0 for the calling thread; it spreads the 64
    // capability bits over two 32-bit words.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // The word index is cap / 32 and the bit is cap % 32; for example, capability 2 is word 0,
        // bit value 4.
        const unsigned bit = 1u << (cap % 32);
        if (on)
            data[cap / 32].effective |= data[cap / 32].permitted & bit;
        else
            data[cap / 32].effective &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

DeniedDevice::DeniedDevice(unsigned mode, const char* group) : m_pty(std::make_unique<PseudoTerminal>())
{
    if (!m_pty->open()) {
        m_failure = QStringLiteral("no pseudo-terminal");
        return;
    }
    const QByteArray path = QFile::encodeName(m_pty->slavePath());
    if (group) {
        const ::group* gr = ::getgrnam(group);
        if (!gr || ::chown(path.constData(), uid_t(-1), gr->gr_gid) != 0) {
            m_failure = QStringLiteral("cannot give the pseudo-terminal to group ") + QString::fromLatin1(group);
            return;
        }
    }
    if (::chmod(path.constData(), mode_t(mode)) != 0) {
        m_failure = QStringLiteral("cannot change the mode of the pseudo-terminal");
        return;
    }
    // Root passes permission checks through these capabilities, so a chmod alone would not deny it
    // access.
    if (::geteuid() == 0) {
        if (!setFileOverride(false)) {
            m_failure = QStringLiteral("running as root and cannot give up the file-permission override");
            return;
        }
        // Set only after a successful drop, so the destructor restores only what was taken away.
        m_capsDropped = true;
    }
    // AT_EACCESS checks with the effective ids and capabilities, so access that still succeeds
    // means the device is not really denied.
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) == 0)
        m_failure = QStringLiteral("this process may open the device all the same");
}

DeniedDevice::~DeniedDevice()
{
    if (m_capsDropped)
        setFileOverride(true);
}

QString DeniedDevice::path() const
{
    return m_pty->slavePath();
}

QString DeniedDevice::user()
{
    return QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
}

PermissionsHold::PermissionsHold()
{
    // A process that is not root is already bound by file modes, so there is nothing to drop.
    if (::geteuid() != 0)
        return;
    if (!setFileOverride(false))
        m_failure = QStringLiteral("running as root and cannot give up the file-permission override");
    else
        m_capsDropped = true;
}

PermissionsHold::~PermissionsHold()
{
    if (m_capsDropped)
        setFileOverride(true);
}
