#pragma once

#include <QPointer>
#include <QWidget>

namespace vosk {

class SpringAnimation;

// A frame of fixed width whose height moves on a spring to the height it is
// given, so that a popover grows and shrinks with the page it shows. The
// content keeps its own height, aligned to the top; what does not fit while
// the frame is smaller is cut off at the bottom edge.
class AnimatedHeight final : public QWidget {
    Q_OBJECT

public:
    // Never lower than this, however small a page measures.
    static constexpr int minimumHeight = 44;

    AnimatedHeight(int width, double response, double dampingFraction, QWidget* parent = nullptr);

    // The content, owned by the frame, laid out at the frame's width.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // The height to arrive at; with `animated` false, or while the desktop
    // asks for less motion, the frame takes it at once.
    void setTargetHeight(int height, bool animated = true);
    int targetHeight() const { return m_targetHeight; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyHeight(int height);
    void layOutContent();

    double m_response;
    double m_dampingFraction;
    int m_targetHeight = minimumHeight;
    QPointer<QWidget> m_content;
    QPointer<SpringAnimation> m_animation;
};

} // namespace vosk
