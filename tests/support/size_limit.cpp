/*
 * The constructor saves the SIGXFSZ handler and the current soft limit before lowering only the
 * soft limit; the destructor restores both.
 */
#include "size_limit.h"

#include <csignal>
#include <sys/resource.h>

SizeLimit::SizeLimit(qint64 bytes)
{
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    m_soft = r.rlim_cur;
    r.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &r);
}

SizeLimit::~SizeLimit()
{
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = rlim_t(m_soft);
    ::setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, m_handler);
}
