#pragma once

#include <QString>
#include <memory>

class PseudoTerminal;

// A serial device this process may not open: a pseudo-terminal with the given mode (no access for
// its owner) and, if named, the given group (which this process is not in). When the tests
// run as root, the capabilities that override file permissions are taken out of the effective set
// of this thread while the object lives (they stay permitted and come back at the end), so that
// opening the device fails with "Permission denied" as it does for a user outside its group.
class DeniedDevice
{
public:
    explicit DeniedDevice(unsigned mode = 0, const char* group = nullptr);
    ~DeniedDevice();
    DeniedDevice(const DeniedDevice&) = delete;
    DeniedDevice& operator=(const DeniedDevice&) = delete;

    // Empty when the device is ready; otherwise why not (the test skips).
    QString failure() const { return m_failure; }
    QString path() const;
    // The name of the user this process runs as, as the serial layer's message names it.
    static QString user();

private:
    std::unique_ptr<PseudoTerminal> m_pty;
    QString m_failure;
    bool m_capsDropped = false;
};

// While it lives, a folder's or a file's mode holds for this thread as for any user: when the
// tests run as root, the capabilities that override file permissions are out of the thread's
// effective set (they stay permitted and come back at the end). failure(): why not (the test skips).
class PermissionsHold
{
public:
    PermissionsHold();
    ~PermissionsHold();
    PermissionsHold(const PermissionsHold&) = delete;
    PermissionsHold& operator=(const PermissionsHold&) = delete;
    QString failure() const { return m_failure; }

private:
    QString m_failure;
    bool m_capsDropped = false;
};
