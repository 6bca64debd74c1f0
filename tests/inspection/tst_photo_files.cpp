#include "failing_write.h"
#include "test_env.h"

#include "platform/program_folder.h"
#include "platform/tovix_error.h"
#include "platform/video_capture.h"
#include "inspection/photo_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QImage generatedFrame(QColor colour = QColor(200, 40, 40))
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

QStringList pictureFiles()
{
    return QDir(ProgramFolder::picturePath()).entryList(QDir::Files | QDir::Hidden);
}

int thrownNumber(const std::function<void()>& f, QString* description = nullptr)
{
    try {
        f();
    } catch (const TovixError& e) {
        if (description)
            *description = e.description;
        return e.number;
    }
    return 0;
}

} // namespace

class TestPhotoFiles : public QObject
{
    Q_OBJECT
private slots:
    void fileName_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("name");
        QTest::newRow("passed, leading zeros dropped") << "AB017000007" << true << "P7.qzp";
        QTest::newRow("failed, F in front") << "FAB017000120" << false << "F120.qzp";
        QTest::newRow("failed serial 7") << "FAB017000007" << false << "F7.qzp";
        QTest::newRow("codes take no part") << "KA01000123" << true << "P123.qzp";
        QTest::newRow("surrounding blanks") << "  KA01000123  " << true << "P123.qzp";
        QTest::newRow("serial 000000") << "AB017000000" << true << "P0.qzp";
        QTest::newRow("serial 999999") << "AB017999999" << false << "F999999.qzp";
    }
    void fileName()
    {
        QFETCH(QString, certificate);
        QFETCH(bool, passed);
        QFETCH(QString, name);
        TestEnv env;
        QCOMPARE(PhotoFiles::fileName(certificate, passed), name);
        QCOMPARE(PhotoFiles::pathFor(certificate, passed), env.programFolder() + "/Picture/" + name);
    }

    // JPEG data under the .qzp name, loaded where it lies; nothing is renamed.
    void loadsInPlace()
    {
        TestEnv env;
        QDir().mkpath(ProgramFolder::picturePath());
        const QString path = PhotoFiles::pathFor("AB017000042", true);
        VideoCapture::writeJpeg(generatedFrame(), path);
        const QStringList before = pictureFiles();

        const QImage img = PhotoFiles::load(path);
        QCOMPARE(img.size(), QSize(64, 48));
        const QColor c = img.pixelColor(32, 24);
        QVERIFY(qAbs(c.red() - 200) < 8 && qAbs(c.green() - 40) < 8 && qAbs(c.blue() - 40) < 8);
        QCOMPARE(pictureFiles(), before);
        QCOMPARE(before, QStringList{"P42.qzp"});
        // Loading twice works just the same.
        QCOMPARE(PhotoFiles::load(path).size(), QSize(64, 48));
    }

    void loadErrors()
    {
        TestEnv env;
        QDir().mkpath(ProgramFolder::picturePath());
        QString description;
        QCOMPARE(thrownNumber([] { PhotoFiles::load(PhotoFiles::path("P1.qzp")); }, &description), ErrorNo::FileNotFound);
        QCOMPARE(description, QStringLiteral("File not found"));

        QFile f(PhotoFiles::path("P2.qzp"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        QCOMPARE(thrownNumber([] { PhotoFiles::load(PhotoFiles::path("P2.qzp")); }), ErrorNo::InvalidPicture);

        // A PNG under the .qzp name is not what the photograph's readers take.
        generatedFrame().save(PhotoFiles::path("P3.qzp"), "png");
        QCOMPARE(thrownNumber([] { PhotoFiles::load(PhotoFiles::path("P3.qzp")); }), ErrorNo::InvalidPicture);
    }

    // A pending photograph stays out of the Picture folder until committed; an uncommitted one
    // leaves nothing; commit never replaces a file of the same name.
    void pendingPhoto()
    {
        TestEnv env;
        QDir().mkpath(ProgramFolder::picturePath());
        {
            PhotoFiles::PendingPhoto p("AB017000005", "P5.qzp");
            VideoCapture::writeJpeg(generatedFrame(), p.pendingPath());
            QCOMPARE(QFileInfo(p.pendingPath()).absolutePath(), PhotoFiles::pendingFolder());
            QVERIFY(pictureFiles().isEmpty());
        }
        QVERIFY(pictureFiles().isEmpty());
        QVERIFY(QDir(PhotoFiles::pendingFolder()).isEmpty());

        {
            PhotoFiles::PendingPhoto p("AB017000005", "P5.qzp");
            QCOMPARE(thrownNumber([&] { p.checkWritten(); }), ErrorNo::NoImage);
            VideoCapture::writeJpeg(generatedFrame(Qt::green), p.pendingPath());
            p.checkWritten();
            p.commit();
            QCOMPARE(p.finalPath(), PhotoFiles::path("P5.qzp"));
        }
        QCOMPARE(pictureFiles(), QStringList{"P5.qzp"});
        QVERIFY(QDir(PhotoFiles::pendingFolder()).isEmpty());
        QVERIFY(PhotoFiles::load(PhotoFiles::path("P5.qzp")).pixelColor(1, 1).green() > 200);

        // Another test's photograph of that name stays as it is.
        {
            PhotoFiles::PendingPhoto p("XY017000005", "P5.qzp");
            VideoCapture::writeJpeg(generatedFrame(Qt::blue), p.pendingPath());
            QCOMPARE(thrownNumber([&] { p.commit(); }), ErrorNo::PathFileAccess);
            QVERIFY(QFileInfo::exists(p.pendingPath()));
        }
        QVERIFY(PhotoFiles::load(PhotoFiles::path("P5.qzp")).pixelColor(1, 1).green() > 200);
        QVERIFY(QDir(PhotoFiles::pendingFolder()).isEmpty());
    }

    // A move cut short between the link and the removal of the work file is completed; a file
    // of its own under the final name is not touched.
    void moveIntoPlaceNeverReplaces()
    {
        TestEnv env;
        QDir().mkpath(PhotoFiles::pendingFolder());
        const QString work = PhotoFiles::pendingPathFor("AB017000005", "P5.qzp");
        VideoCapture::writeJpeg(generatedFrame(Qt::green), work);
        QCOMPARE(::link(QFile::encodeName(work).constData(), QFile::encodeName(PhotoFiles::path("P5.qzp")).constData()), 0);
        PhotoFiles::moveIntoPlace(work, PhotoFiles::path("P5.qzp"));
        QVERIFY(!QFileInfo::exists(work));
        QVERIFY(PhotoFiles::load(PhotoFiles::path("P5.qzp")).pixelColor(1, 1).green() > 200);

        VideoCapture::writeJpeg(generatedFrame(Qt::blue), work);
        QCOMPARE(thrownNumber([&] { PhotoFiles::moveIntoPlace(work, PhotoFiles::path("P5.qzp")); }), ErrorNo::PathFileAccess);
        QVERIFY(QFileInfo::exists(work));
        QVERIFY(PhotoFiles::load(PhotoFiles::path("P5.qzp")).pixelColor(1, 1).green() > 200);
        // Asked whether the name is free, the move says no and leaves everything as it was.
        QVERIFY(!PhotoFiles::moveIntoPlaceIfFree(work, PhotoFiles::path("P5.qzp")));
        QVERIFY(QFileInfo::exists(work));
        QVERIFY(PhotoFiles::load(PhotoFiles::path("P5.qzp")).pixelColor(1, 1).green() > 200);
        QVERIFY(PhotoFiles::moveIntoPlaceIfFree(work, PhotoFiles::path("P5_2.qzp")));
        QVERIFY(!QFileInfo::exists(work));
        QVERIFY(PhotoFiles::load(PhotoFiles::path("P5_2.qzp")).pixelColor(1, 1).blue() > 200);
    }

    // A photograph under a second work name: the same bytes under both, a stale file of that
    // name replaced, and either name alone keeps it.
    void addWorkName()
    {
        TestEnv env;
        QDir().mkpath(PhotoFiles::restoreFolder());
        const QString work = PhotoFiles::restoreWorkPathFor("AB017000005", "P5.qzp");
        const QString next = PhotoFiles::restoreWorkPathFor("AB017000005", "P5_2.qzp");
        VideoCapture::writeJpeg(generatedFrame(Qt::green), work);
        VideoCapture::writeJpeg(generatedFrame(Qt::red), next); // stale
        PhotoFiles::addWorkName(work, next);
        PhotoFiles::addWorkName(work, next); // again: nothing changes
        QVERIFY(QFile::remove(work));
        QVERIFY(PhotoFiles::load(next).pixelColor(1, 1).green() > 200);
        const QList<PhotoFiles::Leftover> left = PhotoFiles::restoreLeftovers();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].fileName, QStringLiteral("P5_2.qzp"));
    }

    // Where the second name cannot be a link (here: another file system), the photograph is
    // copied; a copy that cannot be written whole fails in the words of a full disk or of the
    // file, with nothing under the second name, no work file of the copy, and the first intact.
    void addWorkNameCopyThatCannotBeWritten_data()
    {
        FailingWrite::addRows();
    }
    void addWorkNameCopyThatCannotBeWritten()
    {
        QFETCH(FailingWrite::Way, way);
        FAILING_WRITE_RERUN(way, 1024);
        TestEnv env;
        QVERIFY(QDir().mkpath(PhotoFiles::restoreFolder()));
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tovix-photo-XXXXXX"));
        struct stat a {}, b {};
        if (!elsewhere.isValid() || ::stat(QFile::encodeName(elsewhere.path()).constData(), &a) != 0
            || ::stat(QFile::encodeName(PhotoFiles::restoreFolder()).constData(), &b) != 0 || a.st_dev == b.st_dev)
            QSKIP("no second file system at /dev/shm here");
        QImage noise(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
        const QString work = elsewhere.filePath(QStringLiteral("photo.qzp"));
        VideoCapture::writeJpeg(noise, work);
        QFile in(work);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QVERIFY(bytes.size() > 8192);
        const QString next = PhotoFiles::restoreWorkPathFor("AB017000005", "P5_2.qzp");

        QString description;
        int number = 0;
        {
            FailingWrite::During failing(way);
            number = thrownNumber([&] { PhotoFiles::addWorkName(work, next); }, &description);
        }
        QCOMPARE(number, ErrorNo::PathFileAccess);
        QCOMPARE(description, FailingWrite::expectedText(way, next, QStringLiteral("copied")));
        QVERIFY(QDir(PhotoFiles::restoreFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        QCOMPARE(QFileInfo(work).size(), bytes.size());

        // Space again: the copy is whole.
        PhotoFiles::addWorkName(work, next);
        QFile copy(next);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
    }

    // The usual name when free, else the first free numbered one; a name is taken by a file,
    // by a work file of another test, or by a stored row.
    void freeFileName_data()
    {
        QTest::addColumn<QStringList>("files");       // in the Picture folder
        QTest::addColumn<QStringList>("workFiles");   // "certificate number|name"
        QTest::addColumn<QStringList>("rowNames");    // named by stored rows
        QTest::addColumn<QString>("expected");
        QTest::newRow("usual name free") << QStringList{"P8.qzp", "F7.qzp"} << QStringList{} << QStringList{} << "P7.qzp";
        QTest::newRow("file there") << QStringList{"P7.qzp"} << QStringList{} << QStringList{} << "P7_2.qzp";
        QTest::newRow("two taken") << QStringList{"P7.qzp", "P7_2.qzp"} << QStringList{} << QStringList{} << "P7_3.qzp";
        QTest::newRow("gap in the numbered names") << QStringList{"P7.qzp", "P7_3.qzp"} << QStringList{} << QStringList{}
                                                   << "P7_2.qzp";
        QTest::newRow("work file of another test") << QStringList{} << QStringList{"KB01000007|P7.qzp"} << QStringList{}
                                                   << "P7_2.qzp";
        QTest::newRow("own stale work file") << QStringList{} << QStringList{"KA01000007|P7.qzp"} << QStringList{}
                                             << "P7.qzp";
        QTest::newRow("a row names it, its file is gone") << QStringList{} << QStringList{} << QStringList{"P7.qzp"}
                                                          << "P7_2.qzp";
        QTest::newRow("a directory of that name") << QStringList{"P7.qzp/"} << QStringList{} << QStringList{} << "P7_2.qzp";
    }
    void freeFileName()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, workFiles);
        QFETCH(QStringList, rowNames);
        QFETCH(QString, expected);
        TestEnv env;
        QDir().mkpath(PhotoFiles::pendingFolder());
        for (const QString& f : files) {
            if (f.endsWith('/'))
                QDir().mkpath(PhotoFiles::path(f.chopped(1)));
            else
                VideoCapture::writeJpeg(generatedFrame(), PhotoFiles::path(f));
        }
        for (const QString& w : workFiles)
            VideoCapture::writeJpeg(generatedFrame(), PhotoFiles::pendingPathFor(w.section('|', 0, 0), w.section('|', 1)));
        const QString name = PhotoFiles::freeFileName("KA01000007", true, [&](const QString& n) { return rowNames.contains(n); });
        QCOMPARE(name, expected);
    }

    // A stored test whose photograph is not there names a file of the form "P7-none.qzp", the
    // first free of its kind; no photograph is ever given such a name.
    void missingFileName()
    {
        TestEnv env;
        QDir().mkpath(ProgramFolder::picturePath());
        QCOMPARE(PhotoFiles::missingFileName("KA01000007", true), QStringLiteral("P7-none.qzp"));
        VideoCapture::writeJpeg(generatedFrame(), PhotoFiles::path("F7-none.qzp"));
        QCOMPARE(PhotoFiles::missingFileName("FKA01000007", false, [](const QString& n) { return n == "F7-none_2.qzp"; }),
                 QStringLiteral("F7-none_3.qzp"));
        for (int n = 0; n < 5; ++n)
            VideoCapture::writeJpeg(generatedFrame(), PhotoFiles::path(PhotoFiles::freeFileName("KA01000007", false)));
        for (const QString& f : pictureFiles())
            QVERIFY2(f == "F7-none.qzp" || !f.contains("none"), qPrintable(f));
    }

    // A photograph an earlier version's withdrawal set aside: its work file names its test and the
    // name it goes back to, and goes back there.
    void setAsideWorkFileGoesBack()
    {
        TestEnv env;
        QDir().mkpath(ProgramFolder::picturePath());
        QDir().mkpath(PhotoFiles::pendingFolder());
        VideoCapture::writeJpeg(generatedFrame(), PhotoFiles::path("P7_2.qzp"));
        const QString work = PhotoFiles::pendingPathFor("KB01000007", "P7_2.qzp");
        QVERIFY(QFile::rename(PhotoFiles::path("P7_2.qzp"), work));
        QVERIFY(pictureFiles().isEmpty());
        const auto left = PhotoFiles::leftovers();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].certificateNo, QStringLiteral("KB01000007"));
        QCOMPARE(left[0].fileName, QStringLiteral("P7_2.qzp"));
        QCOMPARE(left[0].pendingPath, work);
        PhotoFiles::moveIntoPlace(work, PhotoFiles::path("P7_2.qzp"));
        QCOMPARE(pictureFiles(), QStringList{"P7_2.qzp"});
    }

    // Leftovers carry the certificate number they were taken for, whatever its characters.
    void leftoversNameTheirTest()
    {
        TestEnv env;
        QDir().mkpath(ProgramFolder::picturePath());
        PhotoFiles::PendingPhoto p("FA/B 017_000045", "F45_2.qzp");
        VideoCapture::writeJpeg(generatedFrame(), p.pendingPath());
        p.keep();
        const auto left = PhotoFiles::leftovers();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].certificateNo, QStringLiteral("FA/B 017_000045"));
        QCOMPARE(left[0].fileName, QStringLiteral("F45_2.qzp"));
        QCOMPARE(left[0].pendingPath, p.pendingPath());
    }

    void remove()
    {
        TestEnv env;
        QDir().mkpath(ProgramFolder::picturePath());
        QVERIFY(!PhotoFiles::remove(PhotoFiles::path("P9.qzp")));
        VideoCapture::writeJpeg(generatedFrame(), PhotoFiles::path("P9.qzp"));
        QVERIFY(PhotoFiles::remove(PhotoFiles::path("P9.qzp")));
        QVERIFY(pictureFiles().isEmpty());
        // Something that cannot be deleted is an error.
        QDir().mkpath(PhotoFiles::path("P8.qzp") + "/inside");
        QCOMPARE(thrownNumber([] { PhotoFiles::remove(PhotoFiles::path("P8.qzp")); }), ErrorNo::PathFileAccess);
    }
};

QTEST_MAIN(TestPhotoFiles)
#include "tst_photo_files.moc"
