/*
 * Swaps the label's text at once and paints the old and new texts over each other while an
 * animation runs. The presence of m_fade decides how the label paints: with it both texts are
 * drawn by hand, without it QLabel does the work.
 */
#include "Views/Controls/CrossFadeLabel.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/SpringAnimation.h"

#include <QPainter>

#include <algorithm>

namespace vosk {

CrossFadeLabel::CrossFadeLabel(double response, double dampingFraction, QWidget* parent)
    : QLabel(parent)
    , m_response(response)
    , m_dampingFraction(dampingFraction)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void CrossFadeLabel::setTextFading(const QString& text)
{
    if (text == this->text())
        return;
    const QString shown = this->text();
    setText(text);
    // Deleting a running fade also empties the pointer, so the early return below leaves the label
    // painting plainly.
    delete m_fade.data();
    if (shown.isEmpty() || !isVisible() || ReducedMotion::shared().isOn())
        return;
    m_leavingText = shown;
    m_fade = new SpringAnimation(m_response, m_dampingFraction, this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // DeleteWhenStopped deletes the animation later, so the pointer is cleared here for the
        // last repaint to go through QLabel.
        m_fade = nullptr;
        update();
    });
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

double CrossFadeLabel::fadeProgress() const
{
    return m_fade ? std::clamp(m_fade->currentValue().toDouble(), 0.0, 1.0) : 1.0;
}

void CrossFadeLabel::paintEvent(QPaintEvent* event)
{
    if (!m_fade) {
        QLabel::paintEvent(event);
        return;
    }
    const double shown = fadeProgress();
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // At a progress of 0.25 the old text has opacity 0.75 and the new one 0.25.
    painter.setOpacity(1 - shown);
    painter.drawText(contentsRect(), int(alignment()), m_leavingText);
    painter.setOpacity(shown);
    painter.drawText(contentsRect(), int(alignment()), text());
}

} // namespace vosk
