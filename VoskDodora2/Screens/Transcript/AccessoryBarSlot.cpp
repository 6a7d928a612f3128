#include "Screens/Transcript/AccessoryBarSlot.h"

#include "Core/Application/DeferredWork.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/SpringAnimation.h"
#include "Screens/Transcript/AccessorySlotAnimation.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayoutItem>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vosk {

AccessoryBarSlotBase::AccessoryBarSlotBase(Schedule schedule, QWidget* parent)
    : QWidget(parent)
    , m_schedule(std::move(schedule))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize AccessoryBarSlotBase::sizeHint() const
{
    const int width = m_bar ? std::min(m_bar->sizeHint().width(), maximumBarWidth) : 0;
    return {width, static_cast<int>(std::lround(std::max(0.0, m_height)))};
}

QSize AccessoryBarSlotBase::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void AccessoryBarSlotBase::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    DeferredWork::runAfter(this, m_schedule, delay, std::move(work));
}

void AccessoryBarSlotBase::setBar(QWidget* bar)
{
    if (bar == m_bar)
        return;
    delete m_bar;
    m_bar = bar;
    if (!bar) {
        // The height stays as measured, so a bar shown again comes back at it.
        apply();
        return;
    }
    bar->setParent(this);
    m_opacityEffect = nullptr;
    measure(false);
    apply();
}

void AccessoryBarSlotBase::setBarVisible(bool visible, bool animated)
{
    if (visible != m_isBarVisible) {
        m_isBarVisible = visible;
        setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    }
    retarget(animated);
}

int AccessoryBarSlotBase::barWidth() const
{
    if (!m_bar)
        return 0;
    const int offered = width() > 0 ? width() : m_bar->sizeHint().width();
    return std::max(0, std::min(offered, maximumBarWidth));
}

// The bar's own height at its width, with the padding above it.
void AccessoryBarSlotBase::measure(bool animated)
{
    // A hidden bar has no height to measure; it keeps the last one.
    if (!m_bar || m_bar->isHidden())
        return;
    const int width = barWidth();
    // As a layout would size it: within its least and greatest height.
    const QWidgetItem item(m_bar);
    const int barHeight = item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
    const double natural = std::max(0, barHeight) + barTopPadding;
    if (natural == m_naturalHeight)
        return;
    m_naturalHeight = natural;
    retarget(animated);
}

double AccessoryBarSlotBase::targetHeight() const
{
    return m_isBarVisible ? m_naturalHeight : 0;
}

void AccessoryBarSlotBase::retarget(bool animated)
{
    move(m_heightMotion, targetHeight(), animated);
    move(m_opacityMotion, m_isBarVisible ? 1 : 0, animated);
    move(m_dropMotion, m_isBarVisible ? 0 : hiddenDrop, animated);
    apply();
}

// A value already on its way to the target keeps its course; another
// target starts the spring afresh from where the value is now.
void AccessoryBarSlotBase::move(Motion& motion, double target, bool animated)
{
    if (motion.target == target && (motion.animation || *motion.value == target))
        return;
    motion.target = target;
    if (motion.animation)
        motion.animation->stop();
    const bool standsStill = m_stillUnderReducedMotion && ReducedMotion::shared().isOn();
    if (!animated || standsStill || *motion.value == target) {
        *motion.value = target;
        return;
    }
    SpringAnimation* spring = AccessorySlotAnimation::make(this);
    spring->setStartValue(*motion.value);
    spring->setEndValue(target);
    Motion* moving = &motion;
    connect(spring, &QVariantAnimation::valueChanged, this, [this, moving](const QVariant& now) {
        *moving->value = now.toDouble();
        apply();
    });
    connect(spring, &QAbstractAnimation::finished, this, [this, moving, spring] {
        if (moving->animation != spring)
            return;
        moving->animation = nullptr;
        apply();
    });
    motion.animation = spring;
    spring->start(QAbstractAnimation::DeleteWhenStopped);
}

void AccessoryBarSlotBase::apply()
{
    const int hinted = sizeHint().height();
    if (hinted != m_hintedHeight) {
        m_hintedHeight = hinted;
        updateGeometry();
    }
    if (m_bar) {
        const bool isFading = m_opacityMotion.animation != nullptr;
        const bool drawn = m_isBarVisible || isFading;
        // A hidden bar is out of reach of the pointer, the keyboard and
        // assistive technology.
        if (drawn == m_bar->isHidden()) {
            m_bar->setVisible(drawn);
            if (drawn)
                measure(true);
        }
        // An effect renders the bar offscreen on every paint: only while
        // it is needed.
        if (m_opacity >= 1 && !isFading) {
            if (m_opacityEffect)
                m_bar->setGraphicsEffect(nullptr);
        } else {
            if (!m_opacityEffect) {
                m_opacityEffect = new QGraphicsOpacityEffect(m_bar);
                m_bar->setGraphicsEffect(m_opacityEffect);
            }
            m_opacityEffect->setOpacity(std::clamp(m_opacity, 0.0, 1.0));
        }
    }
    layOutBar();
}

void AccessoryBarSlotBase::layOutBar()
{
    if (!m_bar)
        return;
    const int width = barWidth();
    const int height = static_cast<int>(std::lround(m_naturalHeight)) - barTopPadding;
    const int x = (this->width() - width) / 2;
    const int y = barTopPadding + static_cast<int>(std::lround(m_drop));
    m_bar->setGeometry(std::max(0, x), y, width, std::max(0, height));
}

// A bar whose size hint changed asks its parent, the slot, to lay out again.
bool AccessoryBarSlotBase::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        measure(true);
        layOutBar();
    }
    return QWidget::event(event);
}

void AccessoryBarSlotBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    measure(true);
    layOutBar();
}

} // namespace vosk
