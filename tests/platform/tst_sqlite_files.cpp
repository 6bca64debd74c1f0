#include "platform/database.h"
#include "platform/sqlite_files.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// A connection of its own to path, opened as the program's connections are (Qt's SQLite driver).
class Connection
{
public:
    explicit Connection(const QString& path)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("layer-test"));
        m_db.setDatabaseName(path);
        m_opened = m_db.open();
    }
    ~Connection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("layer-test"));
    }
    bool opened() const { return m_opened; }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
    bool m_opened = false;
};

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// The layer under SQLite: once the database is open, every connection the program makes goes
// through it, and a call the system refuses is written down for its own file with what was asked
// and the system's error, whichever connection made it.
class TestSqliteFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { SqliteFiles::clearFaults(); }
    void cleanup() { SqliteFiles::clearFaults(); }

    // A file SQLite could not open (its folder is not there): the system's own error, for that file.
    void aFileThatCannotBeOpenedIsNamed()
    {
        TestEnv env;
        env.openDatabase();
        const QString path = env.programFolder() + QStringLiteral("/no such folder/x.sqlite");
        const quint64 mark = SqliteFiles::mark();
        {
            Connection c(path);
            QVERIFY(!c.opened());
        }
        const std::optional<SqliteFiles::Failure> f = SqliteFiles::failureOf(mark, path);
        QVERIFY(f);
        QCOMPARE(f->told(), QStringLiteral("The file '%1' could not be opened (%2)").arg(QDir::toNativeSeparators(path), systemText(ENOENT)));
        QVERIFY(!SqliteFiles::failureOf(mark, Database::filePath()));
    }

    // A read refused for one file of a connection (here a file attached to the working database's
    // connection) is that file's, never the connection's main file's; a read of a file cut short
    // (less than asked, the end of the file for SQLite) is no failure.
    void aReadIsToldForTheFileThatFailed_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("a read refused") << true;
        QTest::newRow("a file cut short") << false;
    }
    void aReadIsToldForTheFileThatFailed()
    {
        QFETCH(bool, refused);
        TestEnv env;
        env.openDatabase();
        const QString other = env.programFolder() + QStringLiteral("/other.sqlite");
        {
            Connection c(other);
            QVERIFY(c.opened());
            sqlExec(c.db(), QStringLiteral("create table t (v)"));
            sqlExec(c.db(), QStringLiteral("insert into t values (randomblob(20000))"));
        }
        if (!refused)
            QVERIFY(QFile::resize(other, 4096 + 100)); // the second page only partly there
        const quint64 mark = SqliteFiles::mark();
        if (refused)
            SqliteFiles::failCalls(QStringLiteral("other.sqlite"), SqliteFiles::Operation::Read, EIO, 1, -1);
        QSqlDatabase db = Database::connection();
        QString failed;
        try {
            sqlExec(db, QStringLiteral("ATTACH DATABASE ? AS other"), {other});
            sqlExec(db, QStringLiteral("select length(v) from other.t"));
        } catch (const TovixError& e) {
            failed = e.description;
        }
        QSqlQuery(db).exec(QStringLiteral("DETACH DATABASE other"));
        QVERIFY2(!failed.isEmpty(), "the read did not fail");
        const std::optional<SqliteFiles::Failure> f = SqliteFiles::failureOf(mark, other);
        if (refused) {
            QVERIFY(f);
            QCOMPARE(f->told(), QStringLiteral("The file '%1' could not be read (%2)").arg(QDir::toNativeSeparators(other), systemText(EIO)));
        } else {
            QVERIFY2(!f, qPrintable(f ? f->told() : QString()));
        }
        QVERIFY(!SqliteFiles::failureOf(mark, Database::filePath()));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestSqliteFiles tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_sqlite_files.moc"
