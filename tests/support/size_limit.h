#pragma once

#include <QtGlobal>

// While it lives, no file of this process can grow past the given size: a write that would fails
// with EFBIG (SIGXFSZ is ignored meanwhile, so the process is not stopped by it). Only the soft
// limit is lowered, so the earlier one comes back at the end. It holds for every file the
// process writes, the database and logs too: set it just around the write under test.
class SizeLimit
{
public:
    explicit SizeLimit(qint64 bytes);
    ~SizeLimit();
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;

private:
    unsigned long long m_soft = 0;
    void (*m_handler)(int) = nullptr;
};
