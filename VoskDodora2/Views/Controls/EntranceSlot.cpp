/*
 * Wraps a widget without using a layout: size hints and height for width are forwarded from the
 * content, while its position and opacity are set by hand. Changes of size, offset or size hint
 * end in placeContent.
 */
#include "Views/Controls/EntranceSlot.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

#include <algorithm>
#include <cmath>

namespace vosk {

EntranceSlot::EntranceSlot(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_opacity(new QGraphicsOpacityEffect(content))
{
    m_content->setParent(this);
    m_opacity->setOpacity(1);
    // The content takes ownership of the effect, which therefore lives as long as the content
    // does.
    m_content->setGraphicsEffect(m_opacity);
    setSizePolicy(m_content->sizePolicy());
    setFocusProxy(m_content);
    placeContent();
}

double EntranceSlot::contentOpacity() const
{
    return m_opacity->opacity();
}

void EntranceSlot::setAppearance(double opacity, double offset)
{
    // std::clamp would let NaN through, so a value that is not finite counts as 0.
    m_opacity->setOpacity(std::clamp(std::isfinite(opacity) ? opacity : 0.0, 0.0, 1.0));
    m_offset = std::isfinite(offset) ? offset : 0.0;
    placeContent();
}

QSize EntranceSlot::sizeHint() const
{
    return m_content->sizeHint();
}

QSize EntranceSlot::minimumSizeHint() const
{
    return m_content->minimumSizeHint();
}

bool EntranceSlot::hasHeightForWidth() const
{
    return m_content->hasHeightForWidth();
}

int EntranceSlot::heightForWidth(int width) const
{
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
}

// The content asks its parent for a new layout when its size hint changes:
// the slot passes that on to its own layout.
bool EntranceSlot::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // Tells the layout around the slot to ask for its size hints again.
        updateGeometry();
        placeContent();
    }
    return QWidget::event(event);
}

void EntranceSlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void EntranceSlot::placeContent()
{
    // The content keeps the slot's full size and just shifts: an offset of 7.6 puts its top at 8.
    m_content->setGeometry(0, qRound(m_offset), width(), height());
}

} // namespace vosk
