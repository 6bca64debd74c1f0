/*
 * Helps tests bring the database into the state a crash leaves behind. They can then check how the
 * program recovers. The helpers can move the database file behind a symbolic link, and reopen it
 * from its on-disk bytes alone. They can also run a writer step with the -wal sync refused, and
 * build the stop text for that refusal.
 */
#include "disk_crash.h"

#include "platform/database.h"
#include "platform/disk_stop.h"
#include "platform/sqlite_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>

namespace DiskCrash {
namespace {

QByteArray bytes(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1").arg(path)), __FILE__, __LINE__);
}

} // namespace

QString moveDatabaseBehindALink(const QString& folderName)
{
    const QString link = Database::filePath();
    // The folder is a sibling of the program folder, reached through "..".
    const QString folder = QFileInfo(link).absolutePath() + QStringLiteral("/../") + folderName;
    QDir().mkpath(folder);
    // The canonical path resolves the ".." so the link points to a clean absolute target.
    const QString target = QFileInfo(folder).canonicalFilePath() + QStringLiteral("/centre.sqlite");
    // Side files left under the link's name would not follow the renamed database, so they are
    // removed first.
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(link + QLatin1String(suffix));
    if (!QFile::rename(link, target) || !QFile::link(target, link))
        QTest::qFail("cannot put the database behind a link", __FILE__, __LINE__);
    return target;
}

void crashAndOpen()
{
    const QString database = Database::sqliteFileName();
    // Recorded first, so a -wal that the close creates or keeps can be told apart from one that
    // really existed.
    const bool hadWal = QFileInfo::exists(database + QStringLiteral("-wal"));
    const QByteArray main = bytes(database), wal = bytes(database + QStringLiteral("-wal"));
    Database::close(); // a checkpoint, perhaps: what it wrote is put back below
    write(database, main);
    if (hadWal)
        write(database + QStringLiteral("-wal"), wal);
    else
        QFile::remove(database + QStringLiteral("-wal"));
    // The -shm is deleted whatever happened, so the reopen rebuilds its index from the -wal.
    QFile::remove(database + QStringLiteral("-shm"));
    // Forgets any earlier stop, so the open behaves as a fresh start.
    DiskStop::clearForTests();
    Database::open();
}

bool commitLeftUnknown(const std::function<void()>& step)
{
    int ended = 0;
    // Counts the program's end instead of letting the process end.
    DiskStop::setEnd([&ended] { ++ended; });
    // Only the file name is given, so the fault matches the -wal by name.
    SqliteFiles::failCalls(QFileInfo(Database::sqliteFileName()).fileName() + QStringLiteral("-wal"),
                           SqliteFiles::Operation::Sync, EIO);
    step();
    const int fired = SqliteFiles::faultsFired();
    SqliteFiles::clearFaults();
    // Both hooks are reset before checking, so a failed comparison leaves no fault behind for
    // later tests.
    DiskStop::setEnd([] {});
    return QTest::qCompare(fired, 1, "the refused syncs", "1", __FILE__, __LINE__)
           && QTest::qCompare(ended, 1, "the program's ends", "1", __FILE__, __LINE__);
}

QString stopWords(const QString& during, const QString& outcome, const QString& after)
{
    SqliteFiles::Failure f;
    f.file = Database::sqliteFileName() + QStringLiteral("-wal");
    f.operation = SqliteFiles::Operation::Sync;
    f.systemError = EIO;
    // The Writing object stays alive while the text is built, so DiskStop::text can place during,
    // outcome and after in its words.
    const DiskStop::Writing writing(during, outcome, after);
    return DiskStop::text(f);
}

} // namespace DiskCrash
