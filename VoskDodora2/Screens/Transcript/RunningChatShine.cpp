/*
 * Draws a band of light that moves over a shape, with the frame's date deciding where the band
 * stands. The ticker's frames reach showFrame, which stores the date and asks for a repaint of the
 * pixels involved; paintEvent then works out the band from the same date. The reduced motion
 * setting switches between that subscription and a still fill, and paintEvent reads the setting
 * afresh.
 */
#include "Screens/Transcript/RunningChatShine.h"

#include "Views/Animation/ReducedMotion.h"
#include "Screens/Transcript/AgentShine.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace vosk {

using duzudevi::Date;

RunningChatShine::RunningChatShine(const QColor& tint, const QPainterPath& shape, QWidget* parent)
    : RunningChatShine(tint, shape, FrameTicker::shared(), parent)
{
}

RunningChatShine::RunningChatShine(const QColor& tint, const QPainterPath& shape, FrameTicker& ticker, QWidget* parent)
    : QWidget(parent), m_ticker(ticker), m_tint(tint), m_date(ticker.now())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setShape(shape);
    connect(&ReducedMotion::shared(), &ReducedMotion::changed, this,
                              &RunningChatShine::followReducedMotion);
    followReducedMotion(ReducedMotion::shared().isOn());
}

void RunningChatShine::setShape(const QPainterPath& shape)
{
    QPainterPath winding = shape;
    // Under QPainterPath's default odd-even rule, subpaths that overlap would leave holes where
    // they cross.
    winding.setFillRule(Qt::WindingFill);
    m_light.setShape(std::move(winding));
    update();
}

void RunningChatShine::followReducedMotion(bool isOn)
{
    // The still fill needs no frames: the shine then holds no subscription.
    if (isOn) {
        m_frames = {};
    } else if (m_frames.isPaused()) {
        // Guarded by isPaused, so being told twice that motion is on does not subscribe twice.
        m_frames = m_ticker.subscribe(this, [this](Date date) { showFrame(date); });
    }
    update();
}

void RunningChatShine::showFrame(Date date)
{
    const QRect before = bandPixels();
    m_date = date;
    // The old pixels are repainted to clear the light left there, so they must be taken before the
    // date moves on.
    update(before | bandPixels());
}

QRect RunningChatShine::bandPixels() const
{
    return AgentShine::band(size(), m_date).toAlignedRect() & rect();
}

const QImage& RunningChatShine::bandImage(qreal ratio)
{
    // The tint is not compared, since it is set only at construction; a setter for it would have
    // to drop this image.
    if (m_bandImageArea != size() || m_bandImage.devicePixelRatio() != ratio) {
        m_bandImage = AgentShine::bandImage(size(), m_tint, ratio);
        m_bandImageArea = size();
    }
    return m_bandImage;
}

void RunningChatShine::paintEvent(QPaintEvent* event)
{
    if (ReducedMotion::shared().isOn()) {
        QPainter painter(this);
        QColor still = m_tint;
        still.setAlphaF(static_cast<float>(stillOpacity * m_tint.alphaF()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(m_light.shape(), still);
        return;
    }
    // A repaint of what lies beneath, away from the band, leaves the shine out.
    const QRect part = event->rect() & bandPixels();
    if (part.isEmpty())
        return;
    QPainter painter(this);
    const qreal ratio = devicePixelRatio();
    // On whole device pixels, so that the light is laid on without scaling.
    const double left = std::round(AgentShine::band(size(), m_date).left() * ratio) / ratio;
    const QImage& light = bandImage(ratio);
    if (m_light.coversWhole(size(), part, ratio)) {
        // Inside the columns the shape covers whole, the light needs no cutting.
        const QRectF source((part.left() - left) * ratio, part.top() * ratio, part.width() * ratio, part.height() * ratio);
        // The source is in the image's device pixels: at ratio 2, with the band at 10 and the part
        // at 15, it starts at 10.
        painter.drawImage(QRectF(part), light, source);
        return;
    }
    m_light.draw(painter, size(), part, [&](QPainter& layer) {
        layer.setCompositionMode(QPainter::CompositionMode_Source);
        layer.drawImage(QPointF(left, 0), light);
    });
}

} // namespace vosk
