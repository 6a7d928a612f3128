#pragma once

#include <QObject>
#include <QVideoFrame>

namespace vosk {

// The running capture session as the screens see it: the live picture, one
// frame after another, on the GUI thread. The controller feeds it from the
// camera's thread; a preview shows it and neither starts nor stops it.
class CameraSession final : public QObject {
    Q_OBJECT

public:
    explicit CameraSession(QObject* parent = nullptr);

    const QVideoFrame& currentFrame() const { return m_frame; }
    void setCurrentFrame(const QVideoFrame& frame);

signals:
    void frameChanged();

private:
    QVideoFrame m_frame;
};

} // namespace vosk
