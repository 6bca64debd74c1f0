#pragma once

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

// A file-size limit for the life of this object: no file this process writes grows past bytes
// (the database and logs included, so keep it around the write under test only). Only the soft
// limit is lowered and SIGXFSZ is ignored, so a write past it fails with EFBIG instead of ending
// the process; both are put back when the object goes.
class SizeLimit
{
public:
    explicit SizeLimit(qint64 bytes);
    ~SizeLimit();
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};
