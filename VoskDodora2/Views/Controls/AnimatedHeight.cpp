/*
 * Moves a fixed-width frame to a target height, by a spring or at once, while its content is laid
 * out separately at its own height. Both ways go through applyHeight(), and the resize that
 * follows lays the content out again. A layout request from the content does so too, without
 * changing the frame's height.
 */
#include "Views/Controls/AnimatedHeight.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/SpringAnimation.h"

#include <QEvent>

#include <algorithm>

namespace vosk {

AnimatedHeight::AnimatedHeight(int width, double response, double dampingFraction, QWidget* parent)
    : QWidget(parent)
    , m_response(response)
    , m_dampingFraction(dampingFraction)
{
    setFixedSize(width, minimumHeight);
}

void AnimatedHeight::setContent(QWidget* content)
{
    delete m_content.data();
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->installEventFilter(this);
    layOutContent();
    content->show();
}

void AnimatedHeight::setTargetHeight(int height, bool animated)
{
    height = std::max(height, minimumHeight);
    // Repeating the target neither restarts a spring already heading there nor touches a frame
    // that has arrived.
    if (height == m_targetHeight && (m_animation || this->height() == height))
        return;
    m_targetHeight = height;
    // The old spring goes first, or its steps would fight the new height. The next one starts from
    // the height reached so far, so a change midway does not jump.
    delete m_animation.data();
    if (!animated || ReducedMotion::shared().isOn()) {
        applyHeight(height);
        return;
    }
    m_animation = SpringAnimation::startInPixels(this, this->height(), height, m_response, m_dampingFraction,
                                                 [this](int step) { applyHeight(step); });
}

QSize AnimatedHeight::sizeHint() const
{
    return size();
}

void AnimatedHeight::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutContent();
}

bool AnimatedHeight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        layOutContent();
    return QWidget::eventFilter(watched, event);
}

void AnimatedHeight::applyHeight(int height)
{
    // A spring that swings past its end would otherwise dip under the floor.
    setFixedHeight(std::max(height, minimumHeight));
}

// The content keeps the height it asks for at this width, not the frame's.
void AnimatedHeight::layOutContent()
{
    if (!m_content)
        return;
    const int contentHeight
        = m_content->hasHeightForWidth() ? m_content->heightForWidth(width()) : m_content->sizeHint().height();
    // At a frame height of 44, content that asks for 300 gets 300 and is cut off, while content
    // that asks for 30 is stretched to 44.
    m_content->setGeometry(0, 0, width(), std::max(contentHeight, height()));
}

} // namespace vosk
