/*
 * Paints the solid band and the gradient under it at the heights the edge gives for the cover's
 * progress. A change of progress or edge only asks for a repaint; the widget's own size is set
 * from outside and has to hold the tallest fade.
 */
#include "Screens/Sidebar/ThreadListTopFade.h"

#include "Screens/HomeGreeting/HomeGreetingCover.h"

#include <QLinearGradient>
#include <QPainter>

namespace vosk {

ThreadListTopFade::ThreadListTopFade(HomeGreetingCover& cover, ThreadListEdge edge, QWidget* parent)
    : QWidget(parent), m_cover(&cover), m_edge(edge)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(&cover, &HomeGreetingCover::progressChanged, this, qOverload<>(&QWidget::update));
}

void ThreadListTopFade::setEdge(ThreadListEdge edge)
{
    if (m_edge == edge)
        return;
    m_edge = edge;
    update();
}

ThreadListEdge::Fade ThreadListTopFade::currentFade() const
{
    // The guarded pointer turns null when the cover is destroyed; the fade is then that of
    // progress 0.
    return m_edge.fade(m_cover ? m_cover->progress() : 0);
}

void ThreadListTopFade::paintEvent(QPaintEvent*)
{
    const ThreadListEdge::Fade fade = currentFade();
    const QColor background = palette().color(QPalette::Window);
    QPainter painter(this);
    const QRectF band(0, 0, width(), fade.bandHeight);
    painter.fillRect(band, background);
    if (fade.gradientHeight <= 0)
        return;
    // QRectF's bottom is top plus height, without QRect's one pixel less, so the gradient starts
    // exactly where the band ends.
    const QRectF below(0, band.bottom(), width(), fade.gradientHeight);
    QLinearGradient gradient(below.topLeft(), below.bottomLeft());
    gradient.setStops(threadListFadeStops(background));
    painter.fillRect(below, gradient);
}

} // namespace vosk
