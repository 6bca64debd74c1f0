#pragma once

#include "size_limit.h"
#include "small_disk.h"

#include <QMetaType>
#include <QString>
#include <QTest>

#include <memory>

// Writes that fail the ways a centre's PC makes them fail, as the rows of a _data() table (column
// "way"):
//   "size limit"               a file-size limit around the write (SizeLimit): EFBIG;
//   "full disk, one page free" the row runs again on a small disk of its own (SmallDisk), filled
//                              up to one page before the write: ENOSPC part-way;
//   "full disk"                the same, nothing free: ENOSPC at the first byte.
// A test function using them starts with FAILING_WRITE_RERUN(way, kib), then sets up what it
// needs, makes a During around the write under test, and checks what the operator is told
// against expectedText().
namespace FailingWrite {

enum class Way { SizeLimit, DiskOnePageFree, DiskFull };

void addRows();
bool onDisk(Way way);

// What the operator is told of a write of file that failed that way, nothing having been what:
// WriteFailure::text for a file too large, WriteFailure::diskFullText of file's folder for a full
// disk.
QString expectedText(Way way, const QString& file, const QString& what);

// The failure, for the life of this object: the size limit (limitBytes), or the small disk filled.
// end() (or the destructor) lifts it: the limit put back, the filler removed.
class During
{
public:
    explicit During(Way way, qint64 limitBytes = 1024);
    ~During();
    During(const During&) = delete;
    During& operator=(const During&) = delete;
    void end();

private:
    std::unique_ptr<SizeLimit> m_limit;
    QString m_filler;
};

} // namespace FailingWrite

Q_DECLARE_METATYPE(FailingWrite::Way)

// In the test executable itself, a disk row is run again on a small disk of kib KiB (skipped where
// the machine allows no mount namespace of its own) and the function returns; on that disk, and
// for the size limit, it goes on.
#define FAILING_WRITE_RERUN(way, kib)                                                                  \
    do {                                                                                               \
        if (FailingWrite::onDisk(way) && SmallDisk::mountPoint().isEmpty()) {                          \
            const SmallDisk::Run rerun_ = SmallDisk::rerun(kib);                                       \
            if (rerun_.unavailable)                                                                    \
                QSKIP("no small disk of its own here (no unprivileged mount namespace)");              \
            QVERIFY2(rerun_.passed, qPrintable(rerun_.output));                                        \
            return;                                                                                    \
        }                                                                                              \
    } while (false)
