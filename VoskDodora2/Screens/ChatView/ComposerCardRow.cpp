/*
 * Shows or hides one content widget by moving a single progress value between 0 and 1, from which
 * the row's height, the content's offset and its opacity all follow. measure() records the
 * content's height at the row's width, and apply() turns that height and the progress into
 * geometry and visibility. Layout requests and resizes run measure() before apply(), because
 * apply() works with the stored height; an animation tick needs apply() alone.
 */
#include "Screens/ChatView/ComposerCardRow.h"

#include "Views/Animation/SpringAnimation.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayoutItem>

#include <algorithm>
#include <cmath>

namespace vosk {

ComposerCardRow::ComposerCardRow(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    content->setParent(this);
    measure();
    apply();
}

QSize ComposerCardRow::sizeHint() const
{
    const int width = m_content ? m_content->sizeHint().width() : 0;
    // Progress below 0 is cut off, but a spring's overshoot above 1 is kept: a height of 40 gives
    // 20 at 0.5 and 41 at 1.02.
    return {width, int(std::lround(std::max(0.0, m_progress) * m_naturalHeight))};
}

QSize ComposerCardRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ComposerCardRow::setRevealed(bool revealed, bool animated)
{
    if (revealed == m_isRevealed)
        return;
    m_isRevealed = revealed;
    const double target = revealed ? 1 : 0;
    if (m_animation)
        m_animation->stop();
    if (!animated) {
        m_progress = target;
        apply();
        return;
    }
    auto* spring = new SpringAnimation(response, dampingFraction, this);
    // Starting from the current progress lets a reversal carry on without a jump: hidden again at
    // 0.4, the row runs from 0.4 to 0.
    spring->setStartValue(m_progress);
    spring->setEndValue(target);
    connect(spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        apply();
    });
    connect(spring, &QAbstractAnimation::finished, this, [this, spring] {
        // A spring that has been replaced must not clear its successor. The apply() after this
        // hides a row that has sunk, or drops the opacity effect of one fully shown.
        if (m_animation == spring)
            m_animation = nullptr;
        apply();
    });
    m_animation = spring;
    spring->start(QAbstractAnimation::DeleteWhenStopped);
    apply();
}

// An emptied content measures 0: the last height stays, so it slides out.
void ComposerCardRow::measure()
{
    if (!m_content)
        return;
    const int width = this->width() > 0 ? this->width() : m_content->sizeHint().width();
    const QWidgetItem item(m_content);
    const int height = item.hasHeightForWidth() ? item.heightForWidth(width) : m_content->sizeHint().height();
    if (height <= 0 || height == m_naturalHeight)
        return;
    m_naturalHeight = height;
    emit naturalHeightChanged(height);
}

void ComposerCardRow::apply()
{
    const int hinted = sizeHint().height();
    // A new layout pass is asked for only when the rounded height changes, not on each tick.
    if (hinted != m_hintedHeight) {
        m_hintedHeight = hinted;
        updateGeometry();
    }
    const bool drawn = m_isRevealed || m_animation;
    // A row that is gone takes no spacing in the card either.
    if (parentWidget() && drawn == isHidden())
        setVisible(drawn);
    if (!m_content)
        return;
    if (drawn != m_content->isVisibleTo(this))
        m_content->setVisible(drawn);
    // From the bottom edge: hidden, the content sits one height lower.
    const int drop = int(std::lround((1 - std::clamp(m_progress, 0.0, 1.0)) * m_naturalHeight));
    m_content->setGeometry(0, drop, width(), m_naturalHeight);
    // Removing the effect also deletes it, which empties the guarded pointer, so the next fade
    // creates a new one.
    if (m_progress >= 1 && !m_animation) {
        if (m_opacity)
            m_content->setGraphicsEffect(nullptr);
        return;
    }
    if (!m_opacity) {
        m_opacity = new QGraphicsOpacityEffect(m_content);
        m_content->setGraphicsEffect(m_opacity);
    }
    m_opacity->setOpacity(std::clamp(m_progress, 0.0, 1.0));
}

bool ComposerCardRow::event(QEvent* event)
{
    // Without a parent apply() leaves the row's own visibility alone, so it runs again when the
    // parent changes.
    if (event->type() == QEvent::ParentChange)
        apply();
    if (event->type() == QEvent::LayoutRequest) {
        measure();
        apply();
    }
    return QWidget::event(event);
}

void ComposerCardRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    measure();
    apply();
}

} // namespace vosk
