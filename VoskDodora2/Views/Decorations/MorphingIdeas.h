#pragma once

#include "Views/Animation/FrameTicker.h"
#include "Views/Decorations/MorphingIdeasRenderer.h"
#include "Views/Decorations/MorphingIdeasTiming.h"
#include "Foundation/Date.h"

#include <QHash>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace vosk {

// The decoration of an empty chat: ten examples of what the app can do,
// each a small group of glyphs over a caption, cycling without end; every
// 2.4 seconds the glyphs melt into those of the next example and the
// caption rolls over to its text. It redraws on the shared frame grid while
// it is visible and moving (it rests between morphs, and stands still with
// reduced motion), takes no clicks, and is
// hidden from assistive technology. Everything it shows is a function of
// the time since it was created. GUI thread only.
class MorphingIdeas final : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 10;
    static constexpr double captionPadding = 32;

    // Where the drawing and the caption go in a view of the given size: a
    // column centred in the view, the drawing as tall as fits up to the
    // design height and as wide as the view, the caption under it inside
    // its side padding.
    struct Layout {
        QRectF canvas;
        QRectF caption;
    };
    static Layout layoutFor(QSizeF view, double captionHeight);

    // Starts now, on the application's frame ticker.
    explicit MorphingIdeas(QWidget* parent = nullptr);
    MorphingIdeas(FrameTicker& ticker, duzudevi::Date start, QWidget* parent = nullptr);

    duzudevi::Date start() const { return m_start; }
    const MorphingIdeasTiming::Frame& frame() const { return m_frame; }
    QString caption() const;
    // Where the drawing and the caption are at the moment.
    Layout currentLayout() const;
    // The drawing as last painted; null before the first paint.
    const QImage& canvasImage() const { return m_canvasImage; }
    // The system's gray-5 colour of the palette's scheme, in which glyphs
    // and caption are drawn.
    QColor inkColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showFrameAt(duzudevi::Date date);
    void followReducedMotion(bool isOn);
    QFont captionFont() const;
    QString previousCaption() const;
    double captionHeight(const QString& text, double width) const;
    void paintCaption(QPainter& painter, const QRectF& area);
    // The part of the canvas that is rendered: the design width and the
    // blur's reach, centred.
    static QRectF renderedCanvas(const Layout& layout);
    // Where a frame of the layout puts ink: the rendered canvas and the
    // caption with the reach of its roll.
    QRect inkedArea(const Layout& layout) const;

    FrameTicker::Subscription m_frames;
    duzudevi::Date m_start;
    double m_elapsed = 0;
    bool m_stillForReducedMotion = false;
    MorphingIdeasTiming::Frame m_frame;
    MorphingIdeasRenderer m_renderer;
    QImage m_canvasImage;
    // The wrapped height of each caption at the width they were measured at.
    mutable QHash<QString, double> m_captionHeights;
    mutable double m_captionHeightsWidth = -1;
    // Where the last paint put ink: a new frame repaints only there and where it goes.
    QRect m_paintedArea;
    // What the painted drawing shows, so that a still idea is drawn once.
    struct Drawn {
        MorphingIdeasTiming::Frame frame;
        QSize size;
        qreal devicePixelRatio = 0;
        QRgb colour = 0;
        bool operator==(const Drawn&) const = default;
    };
    std::optional<Drawn> m_drawn;
};

} // namespace vosk
