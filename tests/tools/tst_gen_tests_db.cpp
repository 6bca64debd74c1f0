// The generator of stored tests: its command line writes nothing unless asked to generate, the
// database it makes names the centre that numbered its tests, and with --photos every generated
// test opens complete in the saved-test window.
#include "test_env.h"
#include "tests_db_generator.h"

#include "platform/database.h"
#include "platform/program_folder.h"
#include "inspection/photo_files.h"
#include "inspection/saved_tests.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

// Holds the command's exit code and what it wrote to its output and error streams. The code stays
// -1 until runIn stores the command's return value.
struct CommandRun
{
    int code = -1;
    QString out, err;
};

// Runs the command in an empty working folder, as a user at a shell would.
CommandRun runIn(const QString& folder, const QStringList& args)
{
    // The current folder is saved and restored so the change of folder does not leak into later
    // tests. Relative arguments such as "db.sqlite" resolve inside the given folder, which is how
    // the tests can check that folder for stray files.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    CommandRun r;
    {
        // The streams live in their own block so they are destroyed, and their buffered text
        // flushed into r.out and r.err, before r is read.
        QTextStream out(&r.out), err(&r.err);
        r.code = runGenTestsDbCommand(args, out, err);
    }
    QDir::setCurrent(before);
    return r;
}

// Reads the first nine columns of the lowest-rowid centre row as text. An empty table gives an
// empty list, so the size check of 9 also catches a missing centre.
QStringList centreRow()
{
    QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_Centre order by rowid"));
    QStringList row;
    if (q.next())
        for (int i = 0; i < 9; ++i)
            row << q.value(i).toString();
    return row;
}

} // namespace

class TstGenTestsDb : public QObject
{
    Q_OBJECT

private slots:
    // --help wins wherever it appears, even alongside arguments that would otherwise be valid.
    void helpPrintsUsageAndWritesNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("alone") << QStringList{"--help"};
        QTest::newRow("short") << QStringList{"-h"};
        QTest::newRow("with a path") << QStringList{"db.sqlite", "--help"};
        QTest::newRow("with everything") << QStringList{"--photos", "db.sqlite", "10", "--help"};
    }
    // Success here means all of these: exit code 0, usage on stdout, nothing on stderr, and a
    // folder listing (hidden entries included) that is still empty, so no database or side file
    // was created.
    void helpPrintsUsageAndWritesNothing()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const CommandRun r = runIn(dir.path(), args);
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("usage: tovix-gen-tests-db")));
        QVERIFY(r.out.contains(QStringLiteral("--photos")));
        QVERIFY(r.err.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // Each row pairs a refused argument list with the text the error must start with. "-5" is
    // refused as an option, not read as a number; "0" is refused like non-numeric rows; four
    // positional arguments is one too many.
    void refusedArgumentsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown long option") << QStringList{"--rows=5", "db.sqlite"} << "unknown option: --rows=5";
        QTest::newRow("unknown short option") << QStringList{"-x", "db.sqlite"} << "unknown option: -x";
        QTest::newRow("misspelt option after the path") << QStringList{"db.sqlite", "--photo"} << "unknown option: --photo";
        QTest::newRow("a lone dash") << QStringList{"-"} << "unknown option: -";
        QTest::newRow("negative rows") << QStringList{"db.sqlite", "-5"} << "unknown option: -5";
        QTest::newRow("no path") << QStringList{} << "usage:";
        QTest::newRow("too many") << QStringList{"db.sqlite", "1", "2", "3"} << "usage:";
        QTest::newRow("rows not a number") << QStringList{"db.sqlite", "ten"} << "ROWS must be a positive number";
        QTest::newRow("no rows") << QStringList{"db.sqlite", "0"} << "ROWS must be a positive number";
        QTest::newRow("seed not a number") << QStringList{"db.sqlite", "10", "x"} << "SEED must be";
    }
    // Every refusal must fail with a nonzero code, name the problem first, repeat the usage, and
    // leave the folder empty.
    void refusedArgumentsWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const CommandRun r = runIn(dir.path(), args);
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.startsWith(says), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("usage: tovix-gen-tests-db")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // A new database names a centre whose codes begin every certificate number generated.
    void newDatabaseHasItsCentre()
    {
        TestEnv env;
        TestsDbOptions opts;
        opts.rows = 300;
        opts.labelCode = QStringLiteral("KL");
        opts.stationCode = QStringLiteral("0042");
        // The generator runs on the database file before the environment opens it, so it is the
        // generator that creates the centre row checked below.
        generateTestsDatabase(Database::filePath(), opts);
        env.openDatabase();

        QSqlQuery n = sqlExec(QStringLiteral("select count(*) from tbl_Centre"));
        QVERIFY(n.next());
        QCOMPARE(n.value(0).toInt(), 1);
        // Columns 5 and 6 of the centre row carry the label and station codes given in the
        // options. Every one of the nine columns must be non-blank.
        const QStringList centre = centreRow();
        QCOMPARE(centre.size(), 9);
        for (const QString& v : centre)
            QVERIFY2(!v.trimmed().isEmpty(), qPrintable(centre.join(u'|')));
        QCOMPARE(centre[5], QStringLiteral("KL"));
        QCOMPARE(centre[6], QStringLiteral("0042"));
        QVERIFY(centre[7].size() <= 10 && centre[8].size() <= 12); // as the centre page takes them

        // In LIKE, each "_" matches exactly one character. A passing number is "KL0042" plus six
        // characters (twelve in all), and a failing one has the same shape with a leading "F". The
        // two sums must cover all 300 rows, and at least one row must be a failure.
        QSqlQuery q = sqlExec(QStringLiteral("select count(*), sum(PUCCNo like 'KL0042______' and Result = 'PASS'), "
                                             "sum(PUCCNo like 'FKL0042______' and Result = 'FAIL') from tbl_Details"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 300);
        QCOMPARE(q.value(1).toInt() + q.value(2).toInt(), 300);
        QVERIFY(q.value(2).toInt() > 0);
    }

    // A database whose centre already has its codes keeps its centre, and the tests added to it
    // are numbered with its codes.
    void existingCentreKeepsItsCodes()
    {
        TestEnv env;
        env.openDatabase();
        // The codes are written while the database is open, then it is closed so the generator
        // works on the file alone. The generator's options set no codes here, so the existing
        // "XY"/"123" must be kept.
        sqlExec(QStringLiteral("update tbl_Centre set Name = ?, LabelCode = ?, StationCode = ?"), {"OUR CENTRE", "XY", "123"});
        const QStringList before = centreRow();
        Database::close();
        TestsDbOptions opts;
        opts.rows = 50;
        generateTestsDatabase(Database::filePath(), opts);
        env.openDatabase();
        QCOMPARE(centreRow(), before);
        // With the three-character station "123", numbers are "XY123" plus six characters. All 50
        // rows must carry the existing codes.
        QSqlQuery q = sqlExec(QStringLiteral("select count(*) from tbl_Details where PUCCNo like 'XY123______' or PUCCNo like 'FXY123______'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 50);
    }

    // --photos: every generated test has its photograph under the name its row gives, and opens
    // in the saved-test window with it; a photograph already there is kept.
    void photosLetGeneratedTestsOpenComplete()
    {
        TestEnv env;
        // A file whose contents are not an image is placed under a photo name before generating.
        // Its bytes are compared at the end, so the generator must not overwrite a photograph that
        // already exists.
        QDir().mkpath(ProgramFolder::picturePath());
        QFile kept(ProgramFolder::picturePath() + QStringLiteral("/P3.qzp"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("already here");
        kept.close();

        // Runs through the command line as a user would, with a relative database name in the
        // program folder: 40 rows with seed 7.
        const CommandRun r = runIn(env.programFolder(), {"--photos", Database::FileName, "40", "7"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("40 tests written")), qPrintable(r.out + r.err));
        env.openDatabase();

        QSqlQuery q = sqlExec(QStringLiteral("select PUCCNo, Picture, Result from tbl_Details order by rowid"));
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QString pucc = q.value(0).toString(), picture = q.value(1).toString();
            const bool passed = q.value(2).toString() == u"PASS";
            // The name the test window gives a photograph of that certificate number.
            QCOMPARE(picture, PhotoFiles::fileName(pucc, passed));
            // A row that points at the pre-existing file is skipped, since that file does not
            // decode as an image.
            if (picture == u"P3.qzp")
                continue;
            // Loads the test by certificate number the way the saved-test window does. The photo
            // path must resolve to the picture folder, decode, and stay under 8 KiB.
            const SavedTests::SavedTest t = SavedTests::loadSavedTest(SavedTests::ChosenBy::CertificateNo, pucc);
            QCOMPARE(t.photoPath, PhotoFiles::path(picture));
            const QImage photo = PhotoFiles::load(t.photoPath);
            QVERIFY(!photo.isNull());
            QVERIFY(QFileInfo(t.photoPath).size() < 8 * 1024);
        }
        QCOMPARE(rows, 40);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("already here"));
    }
};

QTEST_MAIN(TstGenTestsDb)
#include "tst_gen_tests_db.moc"
