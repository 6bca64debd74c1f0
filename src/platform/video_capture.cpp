#include "platform/video_capture.h"

#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "platform/whole_file.h"

#include <QBuffer>
#include <QCamera>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPixmap>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// The test frame; with arrivedMs set, the camera sent this frame at that time and nothing after
// it.
struct Fake
{
    QImage frame;
    std::optional<qint64> arrivedMs; // none: a live camera
};

// A function-local static, so every VideoCapture object sees the same fake; while it is empty,
// real devices are used.
std::optional<Fake>& fake()
{
    static std::optional<Fake> f;
    return f;
}

QString cameraSetting(const char* key)
{
    return SettingsStore::read(QString::fromLatin1(SettingsStore::App), QString::fromLatin1(SettingsStore::CameraSection),
                               QString::fromLatin1(key));
}

// Reached only for a camera source: a named camera is reported with the setting that named it, the
// default one without a name.
QString notFound(const VideoCapture::Source& s)
{
    if (s.kind == VideoCapture::Source::Kind::Camera)
        return QStringLiteral("The camera \"%1\" (%2) was not found.").arg(s.name, s.setting);
    return QStringLiteral("No camera was found.");
}

// The camera named by its id or, failing that, by its description (letter case aside); a null
// device when none matches.
QCameraDevice namedCamera(const QString& name)
{
    // Ids are tried before descriptions, so a camera whose id equals the name wins over another
    // whose description does.
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    for (const QCameraDevice& d : cameras)
        if (QString::fromUtf8(d.id()) == name)
            return d;
    for (const QCameraDevice& d : cameras)
        if (d.description().compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return {};
}

// The cameras there are, by description and id, to name one in the settings; empty when none.
QString presentCameras()
{
    QStringList names;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        names << QStringLiteral("\"%1\" (%2)").arg(d.description(), QString::fromUtf8(d.id()));
    // The leading space lets this be appended to notFound's sentence, e.g. "No camera was found.
    // Cameras found: "A" (x), "B" (y)."
    return names.isEmpty() ? QString() : QStringLiteral(" Cameras found: ") + names.join(QStringLiteral(", ")) + u'.';
}

// Writes bytes as the whole file at path (WholeFile): flushed to the disk before returning; on a
// failure the name keeps what it had and the error names a full disk as such.
void writeWhole(const QString& path, const QByteArray& bytes)
{
    // error receives the failure code that WriteFailure::text turns into the message.
    int error = 0;
    if (!WholeFile::writeAll(path, bytes, 0644, &error))
        throw TovixError(ErrorNo::PathFileAccess, WriteFailure::text(path, error, QStringLiteral("saved")));
}

// Places child in frame, filling it (below what is already there).
void addToFrame(QWidget* frame, QWidget* child)
{
    // The first child creates a margin-free layout so that it fills the frame; later children
    // stack below it.
    if (!frame->layout()) {
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    frame->layout()->addWidget(child);
}

} // namespace

// The first non-empty value wins, so $TOVIX_CAMERA_IMAGE beats [Camera] DEVICE; with none of them
// set, the default Source (the first camera, empty name and setting) is returned.
VideoCapture::Source VideoCapture::configuredSource()
{
    using Kind = Source::Kind;
    if (const QString v = qEnvironmentVariable("TOVIX_CAMERA_IMAGE"); !v.isEmpty())
        return {Kind::Image, v, QStringLiteral("TOVIX_CAMERA_IMAGE")};
    if (const QString v = qEnvironmentVariable("TOVIX_CAMERA"); !v.isEmpty())
        return {Kind::Camera, v, QStringLiteral("TOVIX_CAMERA")};
    if (const QString v = cameraSetting("IMAGE"); !v.isEmpty())
        return {Kind::Image, v, QStringLiteral("[Camera] IMAGE")};
    if (const QString v = cameraSetting("DEVICE"); !v.isEmpty())
        return {Kind::Camera, v, QStringLiteral("[Camera] DEVICE")};
    return {};
}

// Until beginTest is called, only frames arriving after construction count.
VideoCapture::VideoCapture(QObject* parent)
    : QObject(parent), m_source(configuredSource()), m_testBeganMs(Clock::monotonicMs())
{
}

VideoCapture::~VideoCapture()
{
    stop();
}

void VideoCapture::useFakeFrame(const QImage& frame, std::optional<qint64> arrivedMs)
{
    // Replaces any earlier fake and is seen by running objects at their next grab.
    fake() = Fake{frame, arrivedMs};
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
    // stop comes first so a second call leaves no old widgets or camera behind; the source is read
    // again so changed settings take effect.
    stop();
    m_source = configuredSource();
    m_testBeganMs = Clock::monotonicMs();
    m_cameraError.clear();
    if (!frame)
        return;

    if (m_source.kind == Source::Kind::Image) {
        m_still = new QLabel(frame);
        m_still->setObjectName(QStringLiteral("lblStandInImage"));
        m_still->setScaledContents(true); // stretched, as the live preview
        addToFrame(frame, m_still);
    } else if (!isFake()) {
        const QCameraDevice device =
            m_source.kind == Source::Kind::Camera ? namedCamera(m_source.name) : QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            m_cameraError = notFound(m_source) + presentCameras();
        } else {
            m_view = new QVideoWidget(frame);
            m_view->setAspectRatioMode(Qt::IgnoreAspectRatio); // stretched preview
            addToFrame(frame, m_view);
            m_view->show();

            m_session = new QMediaCaptureSession(this);
            m_camera = new QCamera(device, this);
            // An error also drops the last frame, so a picture from before the failure cannot be
            // saved.
            connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error e, const QString& text) {
                if (e == QCamera::NoError)
                    return;
                m_cameraError = QStringLiteral("The camera reported an error: ") + text;
                m_lastFrame = QVideoFrame();
                showStatus(m_cameraError);
            });
            m_session->setCamera(m_camera);
            m_session->setVideoOutput(m_view);
            // Each valid frame is stamped on arrival; cameraFrame later compares that stamp with
            // the test start and the current time.
            connect(m_view->videoSink(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
                if (!f.isValid())
                    return;
                m_lastFrame = f;
                m_lastFrameMs = Clock::monotonicMs();
            });
            // Started only after both connections exist, so no early error or frame is missed.
            m_camera->start();
        }
    }

    m_status = new QLabel(frame);
    m_status->setObjectName(QStringLiteral("lblCameraStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->hide();
    addToFrame(frame, m_status);

    const Still now = grab();
    if (m_still && !now.image.isNull())
        m_still->setPixmap(QPixmap::fromImage(now.image));
    // A live camera has no frame yet at this point: only a source that is missing says so now.
    if (m_source.kind == Source::Kind::Image || !m_camera)
        showStatus(now.reason);
}

void VideoCapture::stop()
{
    if (m_camera)
        m_camera->stop();
    // data() is null for an object already destroyed, and deleting null does nothing.
    delete m_session.data();
    delete m_camera.data();
    delete m_view.data();
    delete m_still.data();
    delete m_status.data();
    // A preview's last frame must not count for the next one; m_lastFrameMs is left as is because
    // grab checks the frame first.
    m_lastFrame = QVideoFrame();
}

void VideoCapture::beginTest()
{
    // Frames stamped at or before this moment belong to the previous vehicle (cameraFrame rejects
    // arrivedMs <= m_testBeganMs).
    m_testBeganMs = Clock::monotonicMs();
}

void VideoCapture::showStatus(const QString& text) const
{
    if (!m_status)
        return;
    m_status->setText(text);
    // An empty reason hides the label.
    m_status->setVisible(!text.isEmpty());
}

VideoCapture::Still VideoCapture::readStandIn() const
{
    const QString path = m_source.name;
    const auto unreadable = [&](const QString& why) {
        return Still{{}, {}, QStringLiteral("The stand-in image \"%1\" (%2) cannot be read: %3").arg(path, m_source.setting, why)};
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return unreadable(f.errorString());
    // The whole file is held in memory so that the same bytes can be decoded and, for JPEG, stored
    // unchanged.
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return unreadable(f.errorString());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is taken before read(); only JPEG keeps the original bytes, and any other format
    // is re-encoded by writeJpeg.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return unreadable(reader.errorString());
    return {image, format == "jpeg" ? bytes : QByteArray(), {}};
}

VideoCapture::Still VideoCapture::cameraFrame(const QImage& image, qint64 arrivedMs) const
{
    // Example: a test began at 10000 ms, so a frame at 10000 is refused; a frame at 10500 looked
    // at when the clock reads 14000 is 3500 ms old, over 3000, which gives "more than 3 seconds".
    if (arrivedMs <= m_testBeganMs)
        return {{}, {}, QStringLiteral("The camera has sent no picture since this test was started.")};
    if (Clock::monotonicMs() - arrivedMs > MaxFrameAgeMs)
        return {{}, {}, QStringLiteral("The camera has sent no picture for more than %1 seconds.").arg(MaxFrameAgeMs / 1000)};
    if (image.isNull())
        return {{}, {}, QStringLiteral("The camera's last picture cannot be read.")};
    return {image, {}, {}};
}

VideoCapture::Still VideoCapture::grab() const
{
    if (m_source.kind == Source::Kind::Image)
        return readStandIn();
    if (isFake()) {
        const Fake& f = *fake();
        if (f.frame.isNull())
            return {{}, {}, notFound(m_source)};
        // Without an arrival time the fake acts as a live camera, always fresh.
        if (!f.arrivedMs)
            return {f.frame, {}, {}};
        return cameraFrame(f.frame, *f.arrivedMs);
    }
    // A recorded camera error is reported before the checks on frames.
    if (!m_cameraError.isEmpty())
        return {{}, {}, m_cameraError};
    if (!m_camera)
        return {{}, {}, QStringLiteral("The camera has not been started.")};
    if (!m_lastFrame.isValid())
        return {{}, {}, QStringLiteral("The camera has sent no picture yet.")};
    return cameraFrame(m_lastFrame.toImage(), m_lastFrameMs);
}

bool VideoCapture::hasCamera() const
{
    if (m_source.kind == Source::Kind::Image)
        return !grab().image.isNull();
    if (isFake())
        return !fake()->frame.isNull();
    // True for a started camera without an error, even before its first frame.
    return m_camera && m_cameraError.isEmpty();
}

QImage VideoCapture::currentImage() const
{
    return grab().image;
}

QString VideoCapture::noImageReason() const
{
    return grab().reason;
}

void VideoCapture::saveFrame(const QString& path) const
{
    const Still still = grab();
    // The status is updated before any throw, so the operator sees the reason in the frame, or the
    // label is hidden when an image exists.
    showStatus(still.reason);
    if (still.image.isNull())
        throw TovixError(ErrorNo::NoImage, still.reason);
    if (m_still)
        m_still->setPixmap(QPixmap::fromImage(still.image)); // the frame shows what is stored
    if (still.jpeg.isEmpty())
        writeJpeg(still.image, path);
    else
        writeWhole(path, still.jpeg);
}

void VideoCapture::writeJpeg(const QImage& image, const QString& path)
{
    if (image.isNull())
        throw TovixError(ErrorNo::NoImage, QStringLiteral("There is no picture to store."));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The encoding happens in memory first, so a failed encode never touches the file at path.
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(90);
    if (!writer.write(image))
        throw TovixError(ErrorNo::PathFileAccess,
                         QStringLiteral("Path/File access error: cannot write %1 (%2)").arg(path, writer.errorString()));
    writeWhole(path, jpeg);
}
