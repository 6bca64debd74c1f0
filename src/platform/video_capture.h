#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVideoFrame>

class QCamera;
class QMediaCaptureSession;
class QVideoWidget;
class QWidget;

// The video-capture control of the test window: a live preview of the default camera inside a
// frame of the window, and the current still written to a file as JPEG.
//
// Production: Qt Multimedia (QCamera on the default video input, QMediaCaptureSession, a
// QVideoWidget filling the frame). The still is the newest frame the preview has shown, so
// saveFrame() writes the file before it returns (QImageCapture would deliver it later, and the
// save needs the file complete when the call returns).
//
// Tests: useFakeFrame(image) makes every VideoCapture deliver that image without touching any
// camera; a null image stands for "no image" (TestEnv sets that by default).
//
// Wiring in frmNew: construct with the window as parent; startPreview(frame) when the window
// opens (frame: the QWidget placed at the photograph's place in the result frame); Save gives
// saveFrame to RecordStore::saveTest as its capture.
class VideoCapture : public QObject
{
    Q_OBJECT
public:
    explicit VideoCapture(QObject* parent = nullptr);
    ~VideoCapture() override;

    // Starts the live preview inside frame (stretched to fill it). With no camera the frame stays
    // empty and nothing is reported here; the missing image is reported by saveFrame.
    void startPreview(QWidget* frame);
    void stop();

    bool hasCamera() const;
    // The image saveFrame would write now (null when there is none).
    QImage currentImage() const;

    // Writes the current still to path as JPEG, complete on return. Throws TovixError 10 when
    // there is no image (no camera, camera failed, no frame yet), 75 when the file cannot be written.
    void saveFrame(const QString& path) const;

    // Writes image as JPEG to path (any name), flushed to the disk before returning. Throws
    // TovixError 10 for a null image, 75 when the file cannot be written (a partial file is removed).
    static void writeJpeg(const QImage& image, const QString& path);

    // Tests.
    static void useFakeFrame(const QImage& frame); // null image: no image
    static void useCamera();
    static bool isFake();

private:
    QPointer<QCamera> m_camera;
    QPointer<QMediaCaptureSession> m_session;
    QPointer<QVideoWidget> m_view;
    QVideoFrame m_lastFrame;
    bool m_cameraFailed = false;
};
