#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace vosk {

// The zoom of a window that opens out of a place on the screen: the window
// stands where it ends from the start (a window's own moves reach the
// screen one event later), and a picture of its content, over it, grows
// from the place to the whole window while the window fades in. It goes
// once the zoom ends; under reduced motion there is none.
class WindowZoomOverlay final : public QWidget {
    Q_OBJECT

public:
    // Zooms the shown window out of the rectangle on the screen.
    static void zoom(QWidget* window, QRect sourceOnScreen);
    // Zooms it out of the source view where that shows; none without one.
    static void zoomFrom(QWidget* window, const QWidget* source);

    // Where the picture of the window stands now, in the window.
    QRect currentRect() const { return m_current; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowZoomOverlay(QWidget* window, QRect source);
    void step(double progress);

    QPixmap m_picture;
    QRect m_source;
    QRect m_current;
};

} // namespace vosk
