#include "platform/video_capture.h"

#include "platform/tovix_error.h"

#include <QCamera>
#include <QFile>
#include <QImageWriter>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QVideoWidget>
#include <optional>
#include <unistd.h>

namespace {

std::optional<QImage>& fake()
{
    static std::optional<QImage> f;
    return f;
}

TovixError noImage()
{
    return TovixError(ErrorNo::NoImage, QStringLiteral("No image of the vehicle is available from the camera."));
}

} // namespace

VideoCapture::VideoCapture(QObject* parent) : QObject(parent) {}

VideoCapture::~VideoCapture()
{
    stop();
}

void VideoCapture::useFakeFrame(const QImage& frame)
{
    fake() = frame;
}

void VideoCapture::useCamera()
{
    fake().reset();
}

bool VideoCapture::isFake()
{
    return fake().has_value();
}

void VideoCapture::startPreview(QWidget* frame)
{
    stop();
    if (isFake() || !frame)
        return;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return;

    m_view = new QVideoWidget(frame);
    m_view->setAspectRatioMode(Qt::IgnoreAspectRatio); // stretched preview
    if (!frame->layout()) {
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    frame->layout()->addWidget(m_view);
    m_view->show();

    m_session = new QMediaCaptureSession(this);
    m_camera = new QCamera(device, this);
    m_cameraFailed = false;
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error e, const QString&) {
        if (e != QCamera::NoError) {
            m_cameraFailed = true;
            m_lastFrame = QVideoFrame();
        }
    });
    m_session->setCamera(m_camera);
    m_session->setVideoOutput(m_view);
    connect(m_view->videoSink(), &QVideoSink::videoFrameChanged, this,
            [this](const QVideoFrame& f) { m_lastFrame = f; });
    m_camera->start();
}

void VideoCapture::stop()
{
    if (m_camera)
        m_camera->stop();
    delete m_session.data();
    delete m_camera.data();
    delete m_view.data();
    m_lastFrame = QVideoFrame();
}

bool VideoCapture::hasCamera() const
{
    if (isFake())
        return !fake()->isNull();
    return m_camera && !m_cameraFailed;
}

QImage VideoCapture::currentImage() const
{
    if (isFake())
        return *fake();
    if (!m_camera || m_cameraFailed || !m_lastFrame.isValid())
        return {};
    return m_lastFrame.toImage();
}

void VideoCapture::saveFrame(const QString& path) const
{
    const QImage image = currentImage();
    if (image.isNull())
        throw noImage();
    writeJpeg(image, path);
}

void VideoCapture::writeJpeg(const QImage& image, const QString& path)
{
    if (image.isNull())
        throw noImage();
    QFile f(path);
    const auto failure = [&] {
        return TovixError(ErrorNo::PathFileAccess, QStringLiteral("Path/File access error: cannot write ") + path);
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw failure();
    QImageWriter writer(&f, "jpg");
    writer.setQuality(90);
    const bool ok = writer.write(image) && f.flush() && ::fsync(f.handle()) == 0;
    f.close();
    if (!ok) {
        QFile::remove(path);
        throw failure();
    }
}
