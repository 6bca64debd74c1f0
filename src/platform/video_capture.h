#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVideoFrame>
#include <optional>

class QCamera;
class QLabel;
class QMediaCaptureSession;
class QVideoWidget;
class QWidget;

// The video-capture control of the test window: a live preview inside a frame of the window, and
// the current still written to a file as JPEG. Rule kept throughout: no photograph, no save; every
// way of having no image ends in TovixError 10, whose description says why.
//
// Where the picture comes from (source()), resolved when the object is made and again when the
// preview starts; the environment wins over the settings file, as for the serial ports:
//   1. $TOVIX_CAMERA_IMAGE: a still image file standing in for a camera; else $TOVIX_CAMERA: the
//      camera with that id or description;
//   2. section [Camera] of the settings file: key IMAGE (a still image file), else key DEVICE
//      (a camera, by id or description);
//   3. otherwise the first camera found (the system's default video input).
// A named camera that is not present is not replaced by another: it is "no image".
//
// A camera (Qt Multimedia: QCamera, QMediaCaptureSession, a QVideoWidget filling the frame): the
// still is the newest frame the preview has received, written before saveFrame returns. A frame
// counts only when it arrived after the current test began (beginTest(); the test window calls it
// at Start, when the probe is in this vehicle's exhaust, so the vehicle stands before the camera)
// and is at most MaxFrameAgeMs old: a camera that stalls silently keeps showing its last frame, and
// that frame may show the previous vehicle. Arrival times are taken from Clock::monotonicMs().
//
// A still image: shown stretched in the frame when the preview starts, read afresh at every save
// (each save is a fresh "frame"); a JPEG file is stored byte for byte, another format as JPEG. A
// missing or unreadable file is "no image" with the path and the reader's reason.
//
// With no image to show, the frame shows the reason as text (lblCameraStatus), so the operator
// knows before Save that a test cannot be saved.
//
// Tests: useFakeFrame(image) makes every VideoCapture deliver that image in place of any camera
// (never touching one); a null image stands for "no camera" (TestEnv sets that by default). The
// still-image stand-in is an ordinary file and is used in tests as configured.
class VideoCapture : public QObject
{
    Q_OBJECT
public:
    // A frame older than this is a stalled camera's.
    static constexpr qint64 MaxFrameAgeMs = 3000;

    struct Source
    {
        enum class Kind { FirstCamera, Camera, Image };
        Kind kind = Kind::FirstCamera;
        QString name;    // the camera's id or description, or the image file's path
        QString setting; // where it was named: "TOVIX_CAMERA_IMAGE", "[Camera] DEVICE", ...; empty for the first camera
    };
    // The source the environment and the settings name now.
    static Source configuredSource();

    explicit VideoCapture(QObject* parent = nullptr);
    ~VideoCapture() override;

    // Starts the live preview (or shows the stand-in image) inside frame, stretched to fill it.
    // With nothing to show the frame shows the reason; saveFrame then reports error 10.
    void startPreview(QWidget* frame);
    void stop();

    // From now on only frames that arrive later count for this test.
    void beginTest();

    const Source& source() const { return m_source; }
    bool hasCamera() const;
    // The image saveFrame would write now (null when there is none).
    QImage currentImage() const;
    // Why there is no image now (empty when there is one).
    QString noImageReason() const;

    // Writes the current still to path as JPEG, whole (WholeFile) and on the disk on return. Throws
    // TovixError 10 when there is no image (no camera, camera failed, no fresh frame, stand-in
    // image missing or unreadable), 75 when the file cannot be written (WriteFailure::text(path,
    // error, "saved"); the name keeps what it had, no work file is left).
    void saveFrame(const QString& path) const;

    // Writes image as JPEG to path (any name), whole and flushed to the disk before returning.
    // Throws TovixError 10 for a null image, 75 when the file cannot be written (as saveFrame).
    static void writeJpeg(const QImage& image, const QString& path);

    // Tests. A fake frame without an arrival time is a live camera (a new frame at every look);
    // with one, the camera sent that frame at that Clock::monotonicMs() and nothing since.
    static void useFakeFrame(const QImage& frame, std::optional<qint64> arrivedMs = std::nullopt); // null: no camera
    static void useCamera();
    static bool isFake();

private:
    struct Still
    {
        QImage image;
        QByteArray jpeg; // the stand-in file's own bytes when it is JPEG data
        QString reason;  // why there is none
    };
    Still grab() const;
    Still readStandIn() const;
    Still cameraFrame(const QImage& image, qint64 arrivedMs) const;
    void showStatus(const QString& text) const;

    Source m_source;
    qint64 m_testBeganMs = 0;
    QPointer<QCamera> m_camera;
    QPointer<QMediaCaptureSession> m_session;
    QPointer<QVideoWidget> m_view;
    QPointer<QLabel> m_still;  // the stand-in image
    QPointer<QLabel> m_status; // the reason when there is no image
    QVideoFrame m_lastFrame;
    qint64 m_lastFrameMs = 0;
    QString m_cameraError; // empty while the camera works
};
