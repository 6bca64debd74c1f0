/*
 * Supplies the three write failures as test rows and sets each one up. During either fills the
 * small disk, leaving 4096 bytes or none, or installs a SizeLimit. end(), also run by the
 * destructor, lifts it; expectedText() picks the message each way should give.
 */
#include "failing_write.h"

#include "platform/whole_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace FailingWrite {

void addRows()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("size limit") << Way::SizeLimit;
    QTest::newRow("full disk, one page free") << Way::DiskOnePageFree;
    QTest::newRow("full disk") << Way::DiskFull;
}

bool onDisk(Way way)
{
    return way != Way::SizeLimit;
}

QString expectedText(Way way, const QString& file, const QString& what)
{
    if (onDisk(way))
        return WriteFailure::diskFullText(QFileInfo(file).absolutePath(), what);
    return WriteFailure::text(file, EFBIG, what);
}

During::During(Way way, qint64 limitBytes)
{
    if (onDisk(way))
        m_filler = SmallDisk::fill(SmallDisk::mountPoint(), way == Way::DiskOnePageFree ? 4096 : 0);
    else
        m_limit = std::make_unique<SizeLimit>(limitBytes);
}

During::~During()
{
    end();
}

void During::end()
{
    // end() may run twice (once by hand, then by the destructor); the reset and cleared members
    // make the second call do nothing.
    m_limit.reset();
    if (!m_filler.isEmpty())
        QFile::remove(m_filler);
    m_filler.clear();
}

} // namespace FailingWrite
