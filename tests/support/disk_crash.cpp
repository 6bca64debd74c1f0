#include "disk_crash.h"

#include "platform/database.h"
#include "platform/disk_stop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace DiskCrash {
namespace {

QByteArray bytes(const QString& path)
{
    QFile f(path);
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
    const QString folder = QFileInfo(link).absolutePath() + QStringLiteral("/../") + folderName;
    QDir().mkpath(folder);
    const QString target = QFileInfo(folder).canonicalFilePath() + QStringLiteral("/centre.sqlite");
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(link + QLatin1String(suffix));
    if (!QFile::rename(link, target) || !QFile::link(target, link))
        QTest::qFail("cannot put the database behind a link", __FILE__, __LINE__);
    return target;
}

void crashAndOpen()
{
    const QString database = Database::sqliteFileName();
    const bool hadWal = QFileInfo::exists(database + QStringLiteral("-wal"));
    const QByteArray main = bytes(database), wal = bytes(database + QStringLiteral("-wal"));
    Database::close(); // a checkpoint, perhaps: what it wrote is put back below
    write(database, main);
    if (hadWal)
        write(database + QStringLiteral("-wal"), wal);
    else
        QFile::remove(database + QStringLiteral("-wal"));
    QFile::remove(database + QStringLiteral("-shm"));
    DiskStop::clearForTests();
    Database::open();
}

} // namespace DiskCrash
