#pragma once

#include <csignal>
#include <sys/resource.h>

// A file-size limit for the write under test: while it lives, no file of this process grows past
// bytes, and a write past it fails with EFBIG (SIGXFSZ ignored) instead of ending the process.
// Only the soft limit is lowered, so it can be raised back; the limit and the signal's handling
// are put back as they were when it goes. The limit holds for every file the process writes (the
// database and logs too): keep it around the write alone.
class SizeLimit
{
public:
    explicit SizeLimit(rlim_t bytes);
    ~SizeLimit();
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;

    // The limit is in force.
    bool active() const { return m_active; }

private:
    struct rlimit m_before {};
    void (*m_handler)(int) = SIG_ERR; // SIG_ERR: not changed
    bool m_active = false;
};
