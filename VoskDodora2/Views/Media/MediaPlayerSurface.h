#pragma once

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QVideoFrame>
#include <QWidget>

#include <optional>

class QVideoSink;

namespace vosk {

// Where a player's picture is shown: the latest video frame, as large as
// fits with its proportions kept, over black. An area of a fixed aspect
// ratio keeps that shape, centred, and leaves the rest to what lies behind;
// an overlay symbol stands in the middle of the area (audio has no
// picture of its own). GUI thread only.
class MediaPlayerSurface final : public QWidget {
    Q_OBJECT

public:
    explicit MediaPlayerSurface(QWidget* parent = nullptr);
    ~MediaPlayerSurface() override;

    // What the player draws into.
    QVideoSink* videoSink() const { return m_sink; }
    void setAspectRatio(std::optional<QSizeF> ratio);
    void setOverlay(QPixmap overlay);
    bool hasOverlay() const { return !m_overlay.isNull(); }
    // Whether a frame has come to show.
    bool hasFrame() const { return !m_frame.isNull(); }

    // The area the player takes in the view: all of it without a ratio.
    QRectF playerArea() const;
    // The largest rectangle of `size`'s proportions in `area`, centred.
    static QRectF fitted(QSizeF size, QRectF area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void frameArrived(const QVideoFrame& frame);

    QVideoSink* m_sink;
    QImage m_frame;
    QPixmap m_overlay;
    std::optional<QSizeF> m_aspectRatio;
};

} // namespace vosk
