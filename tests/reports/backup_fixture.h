#pragma once

// Tests stored with a distinct value in every one of the 91 columns, and reading them back from
// the working database or from another file.
#include "stored_tests.h"

#include "platform/database.h"
#include "platform/program_folder.h"
#include "inspection/photo_files.h"
#include "inspection/saved_tests.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace BackupFixture {

inline QString pucc(int i)
{
    return QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0'));
}

inline QVariantList fullRow(int i, const QString& date)
{
    using namespace SavedTests;
    QVariantList v(Col::Count);
    for (int c = 0; c < Col::Count; ++c)
        v[c] = QStringLiteral("c%1-%2").arg(c).arg(i);
    v[Col::PUCCNo] = pucc(i);
    v[Col::TestDate] = date;
    v[Col::CerNo] = double(1000 + i);
    v[Col::Fee] = 60.5;
    v[Col::Month] = i % 13;
    v[Col::COCorrectFlag] = QVariant(); // a null travels as a null
    return v;
}

// Tests 1.. on the given days, in this order.
inline void addTests(const QStringList& days, int firstNumber = 1)
{
    int i = firstNumber;
    for (const QString& d : days)
        insertStoredRow(fullRow(i++, d));
}

// A small JPEG of its own for test i.
inline QByteArray photoOf(int i)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tests firstNumber.. on the given days, passed, each with its photograph under its usual name.
inline void addTestsWithPhotos(const QStringList& days, int firstNumber = 1)
{
    using namespace SavedTests;
    int i = firstNumber;
    for (const QString& d : days) {
        QVariantList row = fullRow(i, d);
        row[Col::Result] = QStringLiteral("PASS");
        row[Col::Picture] = PhotoFiles::fileName(pucc(i), true);
        insertStoredRow(row);
        writeBytes(PhotoFiles::path(row[Col::Picture].toString()), photoOf(i));
        ++i;
    }
}

// The files of the Picture folder (not its work folders).
inline QStringList pictureFiles()
{
    return QDir(ProgramFolder::picturePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

inline QList<QVariantList> rowsOf(QSqlDatabase db, const QString& where = QStringLiteral("1"),
                                  const QVariantList& binds = {})
{
    QList<QVariantList> out;
    QSqlQuery q = sqlExec(db, QStringLiteral("select * from tbl_Details where %1 order by TestDate, PUCCNo").arg(where), binds);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c);
        out << row;
    }
    return out;
}

inline qint64 countOf(QSqlDatabase db)
{
    QSqlQuery q = sqlExec(db, QStringLiteral("select count(*) from tbl_Details"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Writes over 60 pages of the database file at path, from a quarter of the way in, as a disk that
// lost them would: SQLite's check finds a hundred problems. False when the file cannot be written.
inline bool damagePages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 pages = f.size() / 4096;
    for (qint64 p = pages / 4; p < pages / 4 + 60 && p < pages; ++p)
        if (!f.seek(p * 4096) || f.write(QByteArray(4096, '\xA5')) != 4096)
            return false;
    return true;
}

inline QString integrityOf(QSqlDatabase db)
{
    QSqlQuery q = sqlExec(db, QStringLiteral("PRAGMA integrity_check"));
    return q.next() ? q.value(0).toString() : QString();
}

// A connection to another file for the length of a scope.
class OtherFile
{
public:
    explicit OtherFile(const QString& path)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-file"));
        m_db.setDatabaseName(path);
        QVERIFY(m_db.open());
    }
    ~OtherFile()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other-file"));
    }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
};

} // namespace BackupFixture
