// The photograph on a certificate is read in place: the stored test's Picture names the file (or
// the name rule when no row names one); a missing file is error 53 and nothing on disk changes.
#include "database_test_case.h"
#include "certificate_world.h"

#include "certificates/common/vehicle_photo.h"
#include "platform/tovix_error.h"

#include <QTest>

using namespace CertificateWorld;

namespace {

// Lists the picture folder's file names sorted by name, so the before and after lists are equal
// only when no file was added, removed or renamed.
QStringList pictureFolder()
{
    return QDir(ProgramFolder::picturePath()).entryList(QDir::Files, QDir::Name);
}

// Returns the number of the TovixError the load throws, 0 when it loads a picture, and -1 when it
// returns without an error but leaves the picture null, so a load that silently does nothing can't
// pass as a success.
int errorOf(const QString& letter, const QString& number)
{
    Report::Control image;
    try {
        LoadVehiclePhoto(letter, number, image);
    } catch (const TovixError& e) {
        return e.number;
    }
    return image.picture.isNull() ? -1 : 0;
}

} // namespace

class TestVehiclePhoto : public DatabaseTestCase
{
    Q_OBJECT

private slots:
    void readInPlace_data()
    {
        QTest::addColumn<QString>("stored");   // the row's Picture; empty: no row
        QTest::addColumn<QString>("file");     // the file on disk
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("error");
        QTest::newRow("by the name rule") << "" << "P42.qzp" << "P" << "AB017000042" << 0;
        QTest::newRow("trailing blanks") << "" << "P42.qzp" << "P" << "AB017000042  " << 0;
        QTest::newRow("failed test") << "" << "F7.qzp" << "F" << "FAB017000007" << 0;
        QTest::newRow("the stored name") << "P42-2.qzp" << "P42-2.qzp" << "P" << "AB017000042" << 0;
        // The only file on disk is P42.qzp, so a success here means the load ends up at that file
        // even though the stored name points elsewhere through folder parts.
        QTest::newRow("stored name with a folder part") << "P9/../../escape.qzp" << "P42.qzp" << "P" << "AB017000042" << 0;
        QTest::newRow("missing") << "" << "" << "P" << "AB017000042" << 53;
        // With only P42.qzp on disk the letter F finds nothing, because the letter is part of the
        // file name that is looked for.
        QTest::newRow("other letter's file only") << "" << "P42.qzp" << "F" << "AB017000042" << 53;
    }

    void readInPlace()
    {
        QFETCH(QString, stored);
        QFETCH(QString, file);
        QFETCH(QString, letter);
        QFETCH(QString, number);
        QFETCH(int, error);
        // An empty stored name inserts no row, so the name is found by the name rule.
        if (!stored.isEmpty())
            insertStoredRow(storedTestRow({{SavedTests::Col::PUCCNo, number}, {SavedTests::Col::Picture, stored}}));
        QDir().mkpath(ProgramFolder::picturePath());
        if (!file.isEmpty())
            writePhoto(file);
        // The snapshot is taken after the fixture file is written, so the comparison sees only
        // what the load itself does to the folder.
        const QStringList before = pictureFolder();
        QCOMPARE(errorOf(letter, number), error);
        QCOMPARE(pictureFolder(), before);
    }

    void notAPicture()
    {
        QDir().mkpath(ProgramFolder::picturePath());
        QFile f(photoPath(QStringLiteral("P42.qzp")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        // A file that exists but is no image gives 481 rather than 53, and it stays on disk.
        QCOMPARE(errorOf(QStringLiteral("P"), QStringLiteral("AB017000042")), 481);
        QCOMPARE(pictureFolder(), QStringList{QStringLiteral("P42.qzp")});
    }
};

QTEST_MAIN(TestVehiclePhoto)
#include "tst_vehicle_photo.moc"
