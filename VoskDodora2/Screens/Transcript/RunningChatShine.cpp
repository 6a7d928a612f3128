#include "Screens/Transcript/RunningChatShine.h"

#include "Views/Animation/ReducedMotion.h"
#include "Screens/Transcript/AgentShine.h"

#include <QPainter>

namespace vosk {

using duzudevi::Date;

RunningChatShine::RunningChatShine(const QColor& tint, const QPainterPath& shape, QWidget* parent)
    : RunningChatShine(tint, shape, FrameTicker::shared(), parent)
{
}

RunningChatShine::RunningChatShine(const QColor& tint, const QPainterPath& shape, FrameTicker& ticker, QWidget* parent)
    : QWidget(parent), m_ticker(ticker), m_tint(tint), m_shape(shape), m_date(ticker.now())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shape.setFillRule(Qt::WindingFill);
    connect(&ReducedMotion::shared(), &ReducedMotion::changed, this,
                              &RunningChatShine::followReducedMotion);
    followReducedMotion(ReducedMotion::shared().isOn());
}

void RunningChatShine::setShape(const QPainterPath& shape)
{
    m_shape = shape;
    m_shape.setFillRule(Qt::WindingFill);
    update();
}

void RunningChatShine::followReducedMotion(bool isOn)
{
    // The still fill needs no frames: the shine then holds no subscription.
    if (isOn) {
        m_frames = {};
    } else if (m_frames.isPaused()) {
        m_frames = m_ticker.subscribe(this, [this](Date date) {
            m_date = date;
            update();
        });
    }
    update();
}

void RunningChatShine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (ReducedMotion::shared().isOn()) {
        QColor still = m_tint;
        still.setAlphaF(static_cast<float>(stillOpacity * m_tint.alphaF()));
        painter.fillPath(m_shape, still);
        return;
    }
    painter.setClipPath(m_shape);
    AgentShine::paint(painter, size(), m_date, m_tint);
}

} // namespace vosk
