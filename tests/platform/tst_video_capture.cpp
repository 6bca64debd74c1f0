#include "failing_write.h"
#include "test_env.h"

#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "platform/video_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QTest>
#include <QWidget>

using Kind = VideoCapture::Source::Kind;
Q_DECLARE_METATYPE(Kind)

namespace {

QImage colouredFrame(QColor colour, QSize size = {320, 240})
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(colour);
    return frame;
}

void setCamera(const char* key, const QString& value)
{
    QVERIFY(SettingsStore::save(QString::fromLatin1(SettingsStore::App), QString::fromLatin1(SettingsStore::CameraSection),
                        QString::fromLatin1(key), value));
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage readJpeg(const QString& path)
{
    QImageReader reader(path, "jpg");
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

// Saves through a fresh capture and returns the error number (0: saved).
int saveError(const VideoCapture& camera, const QString& path, QString* description = nullptr)
{
    try {
        camera.saveFrame(path);
        return 0;
    } catch (const TovixError& e) {
        if (description)
            *description = e.description;
        return e.number;
    }
}

QString statusText(const QWidget& frame)
{
    const auto* status = frame.findChild<QLabel*>(QStringLiteral("lblCameraStatus"));
    return status && !status->isHidden() ? status->text() : QString();
}

} // namespace

// Never a real camera here: TestEnv makes VideoCapture deliver "no image" unless a test gives it
// a generated frame or names a stand-in image file.
class TestVideoCapture : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        qunsetenv("TOVIX_CAMERA");
        qunsetenv("TOVIX_CAMERA_IMAGE");
    }

    void savesTheGivenFrameAsJpeg()
    {
        TestEnv env;
        VideoCapture::useFakeFrame(colouredFrame(QColor(10, 120, 230)));

        QWidget window;
        VideoCapture camera(&window);
        camera.startPreview(&window);
        QVERIFY(camera.hasCamera());
        QCOMPARE(statusText(window), QString());
        const QString path = env.programFolder() + "/frame.qzp";
        camera.saveFrame(path);

        const QImage back = readJpeg(path);
        QVERIFY(!back.isNull());
        QCOMPARE(back.size(), QSize(320, 240));
        QVERIFY(qAbs(back.pixelColor(100, 100).blue() - 230) < 8);
        // The file is JPEG data whatever its name.
        QCOMPARE(fileBytes(path).left(3), QByteArray("\xFF\xD8\xFF"));
    }

    void noImageIsErrorTen()
    {
        TestEnv env;
        QWidget window;
        VideoCapture camera(&window);
        camera.startPreview(&window);
        QVERIFY(!camera.hasCamera());
        QVERIFY(camera.currentImage().isNull());
        // The frame says so before anyone tries to save.
        QCOMPARE(statusText(window), QStringLiteral("No camera was found."));
        const QString path = env.programFolder() + "/frame.qzp";
        QCOMPARE(saveError(camera, path), ErrorNo::NoImage);
        QVERIFY(!QFileInfo::exists(path));
    }

    void unwritableTargetIsAFileError()
    {
        TestEnv env;
        VideoCapture::useFakeFrame(colouredFrame(Qt::white, {8, 8}));
        VideoCapture camera;
        QCOMPARE(saveError(camera, env.programFolder() + "/missing-folder/frame.qzp"), ErrorNo::PathFileAccess);
    }

    // A photograph that cannot be written whole (a full disk, a file-size limit) is a failed
    // write in the words of a full disk or of the file: the name keeps the photograph it had, no
    // cut or empty file and no work file is left. So for a camera's frame and for a stand-in
    // JPEG stored byte for byte.
    void photographThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<FailingWrite::Way>("way");
        QTest::addColumn<bool>("standIn");
        for (const bool standIn : {false, true})
            for (const auto& [row, way] : {std::pair{"size limit", FailingWrite::Way::SizeLimit},
                                          std::pair{"full disk, one page free", FailingWrite::Way::DiskOnePageFree},
                                          std::pair{"full disk", FailingWrite::Way::DiskFull}})
                QTest::addRow("%s, %s", standIn ? "stand-in JPEG" : "camera", row) << way << standIn;
    }
    void photographThatCannotBeWrittenFails()
    {
        QFETCH(FailingWrite::Way, way);
        QFETCH(bool, standIn);
        FAILING_WRITE_RERUN(way, 1024);
        TestEnv env;
        // Noise, so that the JPEG is far larger than a page.
        QImage frame(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
        const QString image = env.programFolder() + "/stand-in.jpg";
        if (standIn) {
            QVERIFY(frame.save(image, "jpg"));
            qputenv("TOVIX_CAMERA_IMAGE", image.toLocal8Bit());
        } else {
            VideoCapture::useFakeFrame(frame);
        }
        VideoCapture camera;
        const QString folder = env.programFolder() + "/Picture";
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/P7.qzp";
        VideoCapture::writeJpeg(colouredFrame(Qt::green, {16, 16}), path);
        const QByteArray earlier = fileBytes(path);
        QVERIFY(!earlier.isEmpty());

        QString description;
        int number = 0;
        {
            FailingWrite::During failing(way);
            number = saveError(camera, path, &description);
        }
        QCOMPARE(number, ErrorNo::PathFileAccess);
        QCOMPARE(description, FailingWrite::expectedText(way, path, QStringLiteral("saved")));
        QCOMPARE(fileBytes(path), earlier);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("P7.qzp")));
        // Space again: the same save goes through.
        QCOMPARE(saveError(camera, path), 0);
        QVERIFY(fileBytes(path).size() > 8192);
    }

    // A camera that stops sending keeps its last frame; that frame is the photograph only when it
    // arrived after the test began and is no older than MaxFrameAgeMs.
    void staleFrameIsNoImage_data()
    {
        QTest::addColumn<qint64>("arrivedAfterBegin"); // ms after beginTest()
        QTest::addColumn<qint64>("ageAtSave");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("reason");

        const qint64 max = VideoCapture::MaxFrameAgeMs;
        QTest::newRow("fresh frame") << qint64(5) << qint64(0) << true << QString();
        QTest::newRow("at the age limit") << qint64(1) << max << true << QString();
        QTest::newRow("stalled past the limit")
            << qint64(5) << max + 1 << false << QStringLiteral("The camera has sent no picture for more than 3 seconds.");
        QTest::newRow("frame of the previous test")
            << qint64(-1) << qint64(1) << false << QStringLiteral("The camera has sent no picture since this test was started.");
    }

    void staleFrameIsNoImage()
    {
        QFETCH(qint64, arrivedAfterBegin);
        QFETCH(qint64, ageAtSave);
        QFETCH(bool, saved);
        QFETCH(QString, reason);

        TestEnv env;
        Clock::setFake(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        QWidget window;
        VideoCapture camera(&window);
        Clock::advance(1000);
        camera.startPreview(&window);
        Clock::advance(60000);
        camera.beginTest();
        Clock::advance(arrivedAfterBegin);
        VideoCapture::useFakeFrame(colouredFrame(Qt::green), Clock::monotonicMs());
        Clock::advance(ageAtSave);

        const QString path = env.programFolder() + "/frame.qzp";
        QString why;
        QCOMPARE(saveError(camera, path, &why), saved ? 0 : ErrorNo::NoImage);
        QCOMPARE(QFileInfo::exists(path), saved);
        QCOMPARE(why, reason);
        QCOMPARE(statusText(window), reason);

        // The camera sends again: the next save takes the new frame.
        Clock::advance(40);
        VideoCapture::useFakeFrame(colouredFrame(Qt::green), Clock::monotonicMs());
        QCOMPARE(saveError(camera, path), 0);
        QCOMPARE(statusText(window), QString());
    }

    // Where the picture comes from: the environment before the settings file, an image before a
    // camera within each, else the first camera.
    void sourceFromEnvironmentAndSettings_data()
    {
        QTest::addColumn<QString>("envImage");
        QTest::addColumn<QString>("envDevice");
        QTest::addColumn<QString>("fileImage");
        QTest::addColumn<QString>("fileDevice");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("setting");

        QTest::newRow("nothing named") << "" << "" << "" << "" << Kind::FirstCamera << "" << "";
        QTest::newRow("settings device") << "" << "" << "" << "USB Camera" << Kind::Camera << "USB Camera"
                                         << "[Camera] DEVICE";
        QTest::newRow("settings image") << "" << "" << "/srv/car.jpg" << "" << Kind::Image << "/srv/car.jpg"
                                        << "[Camera] IMAGE";
        QTest::newRow("settings image before device")
            << "" << "" << "/srv/car.jpg" << "USB Camera" << Kind::Image << "/srv/car.jpg" << "[Camera] IMAGE";
        QTest::newRow("environment image over settings")
            << "/tmp/demo.png" << "" << "/srv/car.jpg" << "USB Camera" << Kind::Image << "/tmp/demo.png"
            << "TOVIX_CAMERA_IMAGE";
        QTest::newRow("environment camera over settings image")
            << "" << "/dev/video2" << "/srv/car.jpg" << "" << Kind::Camera << "/dev/video2" << "TOVIX_CAMERA";
    }

    void sourceFromEnvironmentAndSettings()
    {
        QFETCH(QString, envImage);
        QFETCH(QString, envDevice);
        QFETCH(QString, fileImage);
        QFETCH(QString, fileDevice);
        TestEnv env;
        if (!envImage.isEmpty())
            qputenv("TOVIX_CAMERA_IMAGE", envImage.toLocal8Bit());
        if (!envDevice.isEmpty())
            qputenv("TOVIX_CAMERA", envDevice.toLocal8Bit());
        if (!fileImage.isEmpty())
            setCamera("image", fileImage); // key names without regard to case
        if (!fileDevice.isEmpty())
            setCamera("DEVICE", fileDevice);

        const VideoCapture::Source s = VideoCapture::configuredSource();
        QTEST(s.kind, "kind");
        QTEST(s.name, "name");
        QTEST(s.setting, "setting");
    }

    // A named camera that is absent stays absent: no other camera is taken in its place.
    void namedCameraMissingIsNoImage()
    {
        TestEnv env;
        setCamera("DEVICE", QStringLiteral("Gate Camera"));
        QWidget window;
        VideoCapture camera(&window);
        camera.startPreview(&window);
        const QString expected = QStringLiteral("The camera \"Gate Camera\" ([Camera] DEVICE) was not found.");
        QCOMPARE(statusText(window), expected);
        QString why;
        QCOMPARE(saveError(camera, env.programFolder() + "/frame.qzp", &why), ErrorNo::NoImage);
        QCOMPARE(why, expected);
    }

    // A still image file stands in for the camera, named by the settings or for one run by the
    // environment; it is shown in the frame and stored as it is, read afresh at each save.
    void stillImageStandsIn_data()
    {
        QTest::addColumn<bool>("fromEnvironment");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("settings, JPEG") << false << QByteArray("jpg");
        QTest::newRow("environment, JPEG") << true << QByteArray("jpg");
        QTest::newRow("settings, PNG") << false << QByteArray("png");
    }

    void stillImageStandsIn()
    {
        QFETCH(bool, fromEnvironment);
        QFETCH(QByteArray, format);
        TestEnv env;
        const QString image = env.programFolder() + "/stand-in." + QString::fromLatin1(format);
        QVERIFY(colouredFrame(QColor(240, 200, 20), {200, 150}).save(image, format.constData()));
        if (fromEnvironment) {
            qputenv("TOVIX_CAMERA_IMAGE", image.toLocal8Bit());
            setCamera("IMAGE", env.programFolder() + "/not-this-one.jpg");
        } else {
            setCamera("IMAGE", image);
        }

        QWidget window;
        VideoCapture camera(&window);
        camera.startPreview(&window);
        QVERIFY(camera.hasCamera());
        QCOMPARE(statusText(window), QString());
        const auto* shown = window.findChild<QLabel*>(QStringLiteral("lblStandInImage"));
        QVERIFY(shown);
        QCOMPARE(shown->pixmap().size(), QSize(200, 150));

        const QString path = env.programFolder() + "/P7.qzp";
        camera.saveFrame(path);
        if (format == "jpg") {
            QCOMPARE(fileBytes(path), fileBytes(image));
        } else {
            const QImage back = readJpeg(path);
            QCOMPARE(back.size(), QSize(200, 150));
            const QColor c = back.pixelColor(100, 75);
            QVERIFY(qAbs(c.red() - 240) < 8 && qAbs(c.green() - 200) < 8 && qAbs(c.blue() - 20) < 8);
        }

        // Each save reads the file again: a new picture is the next save's.
        QVERIFY(colouredFrame(Qt::blue, {100, 80}).save(image, format.constData()));
        camera.saveFrame(path);
        QCOMPARE(readJpeg(path).size(), QSize(100, 80));
        QCOMPARE(shown->pixmap().size(), QSize(100, 80));
    }

    void unreadableStillImageIsNoImage_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("why");
        QTest::newRow("missing file") << QByteArray() << "No such file or directory";
        QTest::newRow("not an image") << QByteArray("plain text, no picture") << "Unsupported image format";
        QTest::newRow("truncated JPEG") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) << "";
    }

    void unreadableStillImageIsNoImage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        TestEnv env;
        const QString image = env.programFolder() + "/stand-in.jpg";
        if (!content.isEmpty()) {
            QFile f(image);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        setCamera("IMAGE", image);

        QWidget window;
        VideoCapture camera(&window);
        camera.startPreview(&window);
        QVERIFY(!camera.hasCamera());
        const QString prefix = QStringLiteral("The stand-in image \"%1\" ([Camera] IMAGE) cannot be read: ").arg(image);
        QVERIFY2(statusText(window).startsWith(prefix), qPrintable(statusText(window)));
        QVERIFY2(statusText(window).contains(why), qPrintable(statusText(window)));

        const QString path = env.programFolder() + "/P7.qzp";
        QString description;
        QCOMPARE(saveError(camera, path, &description), ErrorNo::NoImage);
        QCOMPARE(description, statusText(window));
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_MAIN(TestVideoCapture)
#include "tst_video_capture.moc"
