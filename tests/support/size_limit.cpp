#include "size_limit.h"

#include <algorithm>

SizeLimit::SizeLimit(rlim_t bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &m_before) != 0)
        return;
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lowered = m_before;
    lowered.rlim_cur = std::min(bytes, m_before.rlim_max); // RLIM_INFINITY is the largest value
    m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
}

SizeLimit::~SizeLimit()
{
    if (m_active)
        ::setrlimit(RLIMIT_FSIZE, &m_before);
    if (m_handler != SIG_ERR)
        std::signal(SIGXFSZ, m_handler);
}
