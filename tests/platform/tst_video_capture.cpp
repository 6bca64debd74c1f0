#include "test_env.h"

#include "platform/tovix_error.h"
#include "platform/video_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTest>
#include <QWidget>

// Never a real camera here: TestEnv makes VideoCapture deliver "no image" unless a test gives it
// a generated frame.
class TestVideoCapture : public QObject
{
    Q_OBJECT
private slots:
    void savesTheGivenFrameAsJpeg()
    {
        TestEnv env;
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(QColor(10, 120, 230));
        VideoCapture::useFakeFrame(frame);

        QWidget window;
        VideoCapture camera(&window);
        camera.startPreview(&window);
        QVERIFY(camera.hasCamera());
        const QString path = env.programFolder() + "/frame.qzp";
        camera.saveFrame(path);

        QImageReader reader(path, "jpg");
        reader.setDecideFormatFromContent(false);
        const QImage back = reader.read();
        QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(back.size(), QSize(320, 240));
        QVERIFY(qAbs(back.pixelColor(100, 100).blue() - 230) < 8);
        // The file is JPEG data whatever its name.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(3), QByteArray("\xFF\xD8\xFF"));
    }

    void noImageIsErrorTen()
    {
        TestEnv env;
        QWidget window;
        VideoCapture camera(&window);
        camera.startPreview(&window);
        QVERIFY(!camera.hasCamera());
        QVERIFY(camera.currentImage().isNull());
        const QString path = env.programFolder() + "/frame.qzp";
        try {
            camera.saveFrame(path);
            QFAIL("no error raised");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, 10);
        }
        QVERIFY(!QFileInfo::exists(path));
        // The preview frame got nothing to show and no child widgets.
        QVERIFY(window.findChildren<QWidget*>().isEmpty());
    }

    void unwritableTargetIsAFileError()
    {
        TestEnv env;
        QImage frame(8, 8, QImage::Format_RGB32);
        frame.fill(Qt::white);
        VideoCapture::useFakeFrame(frame);
        VideoCapture camera;
        try {
            camera.saveFrame(env.programFolder() + "/missing-folder/frame.qzp");
            QFAIL("no error raised");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, ErrorNo::PathFileAccess);
        }
    }
};

QTEST_MAIN(TestVideoCapture)
#include "tst_video_capture.moc"
