#pragma once

#include <QPointer>
#include <QWidget>

namespace vosk {

class CameraSession;

// The live picture of a running capture session, filling the view with the
// picture's aspect ratio kept: what does not fit is cropped, never
// letterboxed. It neither starts nor stops the session.
class CameraSessionPreview final : public QWidget {
    Q_OBJECT

public:
    explicit CameraSessionPreview(QWidget* parent = nullptr);

    CameraSession* session() const;
    // None lets go of the session, which keeps running until its owner
    // stops it.
    void setSession(CameraSession* session);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<CameraSession> m_session;
    QMetaObject::Connection m_frames;
};

} // namespace vosk
