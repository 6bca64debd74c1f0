/*
 * A small-disk rerun. The child knows it is the child by the variable holding its mount folder.
 * rerun() probes unshare, starts this executable under unshare through a shell that mounts a tmpfs
 * of kib KiB there and runs the row, then looks in the merged output for that row's PASS line.
 * fill() writes zero pages until the disk refuses any more, then shrinks the file to free what is
 * asked.
 */
#include "small_disk.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

namespace SmallDisk {

namespace {
const char* const Variable = "TOVIX_SMALL_DISK";
}

QString mountPoint()
{
    return qEnvironmentVariable(Variable);
}

Run rerun(int kib)
{
    Run r;
    {
        QProcess probe;
        // `unshare -rm true` succeeds only where a user and mount namespace can be made without
        // privileges; a failure or more than 10 s marks the run unavailable.
        probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
            r.unavailable = true;
            return r;
        }
    }
    QTemporaryDir mount;
    // The function name, plus a colon and the data tag when there is one, e.g. "fullDisk:full
    // disk", which selects one row on the command line.
    const QString row = QString::fromLatin1(QTest::currentTestFunction())
        + (QTest::currentDataTag() ? u':' + QString::fromLatin1(QTest::currentDataTag()) : QString());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(Variable), mount.path());
    // TMPDIR too, so a TestEnv's temporary folder in the child lands on the small disk.
    env.insert(QStringLiteral("TMPDIR"), mount.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=%1k tovix-small \"$0\" && exec \"$@\"").arg(kib), mount.path(),
                 QCoreApplication::applicationFilePath(), row});
    // After 120 s the child is killed; its output is still read, and a killed child is not a
    // normal exit, so it cannot count as passed.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
    }
    r.output = QString::fromLocal8Bit(child.readAll());
    // Only a failed mount with a nonzero exit is "unavailable"; any other failure is reported as a
    // failed row with its output.
    if (r.output.contains(QLatin1String("mount: ")) && child.exitCode() != 0) {
        r.unavailable = true;
        return r;
    }
    // The row itself passed (not skipped).
    const QString passLine = QStringLiteral("::%1(%2)").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                             QString::fromLatin1(QTest::currentDataTag()));
    bool rowPassed = false;
    // A skipped row prints no PASS line, so a skip in the child counts as not passed.
    for (const QString& line : r.output.split(u'\n'))
        rowPassed = rowPassed || (line.startsWith(QLatin1String("PASS")) && line.contains(passLine));
    r.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && rowPassed;
    return r;
}

QString fill(const QString& folder, qint64 leave)
{
    const QString path = folder + QStringLiteral("/filler");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    const QByteArray chunk(4096, '\0');
    // Stops at the first short write or failed flush, that is, when the disk is full.
    while (f.write(chunk) == chunk.size() && f.flush()) {
    }
    f.close();
    // Give back what is to stay free.
    const qint64 size = QFileInfo(path).size();
    // Shrinking by leave frees that many bytes, e.g. 4096 leaves one page free; it is clamped at 0
    // when the file is smaller than leave.
    QFile::resize(path, qMax<qint64>(0, size - leave));
    return path;
}

} // namespace SmallDisk
