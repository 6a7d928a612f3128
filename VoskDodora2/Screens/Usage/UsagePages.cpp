/*
 * Moves between two pages inside a frame whose height follows the page coming in. Both pages stay
 * children of one deck, so a switch moves, fades, shows and hides them without building them
 * again. openContext and back choose the page that counts as on screen and start a spring, whose
 * values run through placePages until finishSlide leaves one page visible. A layout request from a
 * page comes back through eventFilter to measure, which renews the heights that the deck, the
 * frame and the placing read.
 */
#include "Screens/Usage/UsagePages.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/AnimatedHeight.h"
#include "Views/Animation/SpringAnimation.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

// The deck the frame holds: as tall as the page on screen, so the frame
// lays it out at that height and cuts the rest while the height moves.
class PageDeck final : public QWidget {
public:
    explicit PageDeck(const UsagePages* pages, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_pages(pages)
    {
    }

    bool hasHeightForWidth() const override { return true; }
    // The offered width is ignored, because the pages are measured and placed at the fixed popover
    // width.
    int heightForWidth(int) const override { return m_pages->heightInUse(); }

private:
    const UsagePages* m_pages;
};

void setOpacity(QWidget* page, double opacity)
{
    if (!page)
        return;
    // The value leaves 0…1 if the spring runs past its end: at progress 1.02 the outgoing page
    // asks for -0.02.
    opacity = std::clamp(opacity, 0.0, 1.0);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
    if (opacity >= 1) {
        // A settled page draws without an effect in the way.
        if (effect)
            page->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(page);
        page->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

UsagePages::UsagePages(bool hasUsage, UsagePageBuilder usage, ContextPageBuilder context, QWidget* parent)
    : QWidget(parent)
    , m_hasUsage(hasUsage)
    , m_frame(new AnimatedHeight(width, response, dampingFraction, this))
    , m_deck(new PageDeck(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Exactly the frame's size, shrinking with it too, wherever the pages are shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_frame);
    m_frame->setContent(m_deck);

    std::function<void()> noBack;
    std::function<void()> back = [this] { this->back(); };
    m_context = context(hasUsage ? back : noBack);
    if (hasUsage)
        m_usage = usage([this] { openContext(); });
    for (QWidget* page : {m_usage.data(), m_context.data()}) {
        if (!page)
            continue;
        page->setParent(m_deck);
        page->installEventFilter(this);
    }
    m_usageHeight = measuredHeight(m_usage, initialUsageHeight);
    m_contextHeight = measuredHeight(m_context, initialContextHeight);
    // With no slide running, progress 1 leads on into finishSlide, so the page not in use starts
    // hidden.
    placePages(1);
    m_frame->setTargetHeight(heightInUse(), false);
}

int UsagePages::heightInUse() const
{
    // The cap holds for the frame and deck alone: a page measured at 600 is still placed 600 tall,
    // and the part below 520 is cut off.
    return std::clamp(showsContext() ? m_contextHeight : m_usageHeight, AnimatedHeight::minimumHeight, maximumHeight);
}

void UsagePages::openContext()
{
    if (!m_hasUsage || m_showsContext)
        return;
    slideTo(true);
}

void UsagePages::back()
{
    if (!m_hasUsage || !m_showsContext)
        return;
    slideTo(false);
}

void UsagePages::slideTo(bool showsContext)
{
    // Set before anything else, since heightInUse and placePages both learn from it which page
    // comes in.
    m_showsContext = showsContext;
    // Deleting a running animation does not emit finished, so the old slide can't settle the pages
    // in the middle of the new one.
    delete m_slide.data();
    m_frame->setTargetHeight(heightInUse());
    if (ReducedMotion::shared().isOn()) {
        finishSlide();
        return;
    }
    // finishSlide left the incoming page hidden, and both must be visible while they cross.
    for (QWidget* page : {m_usage.data(), m_context.data()})
        if (page)
            page->show();
    auto* slide = new SpringAnimation(response, dampingFraction, this);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { placePages(value.toDouble()); });
    connect(slide, &QAbstractAnimation::finished, this, &UsagePages::finishSlide);
    m_slide = slide;
    placePages(0);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// progress 0 is the page that was on screen, 1 the one that comes in.
void UsagePages::placePages(double progress)
{
    const bool toContext = showsContext();
    // Where each page stands: 0 on screen, -1 off the leading edge (usage), 1 off the trailing edge (context).
    const double usageAt = toContext ? -progress : -(1 - progress);
    const double contextAt = toContext ? 1 - progress : progress;
    const auto place = [](QWidget* page, double at, int height) {
        if (!page)
            return;
        // Going to the context page at progress 0.25, the usage page stands at x = -80 with
        // opacity 0.75 and the context page at x = 240 with opacity 0.25.
        page->setGeometry(int(std::lround(at * width)), 0, width, height);
        setOpacity(page, 1 - std::abs(at));
    };
    place(m_usage, usageAt, m_usageHeight);
    place(m_context, contextAt, m_contextHeight);
    // While a slide exists its finished signal does the settling, as a spring may reach 1 before
    // it comes to rest.
    if (progress >= 1 && !m_slide)
        finishSlide();
}

void UsagePages::finishSlide()
{
    const bool context = showsContext();
    if (m_usage) {
        m_usage->setGeometry(context ? -width : 0, 0, width, m_usageHeight);
        setOpacity(m_usage, 1);
        m_usage->setVisible(!context);
    }
    if (m_context) {
        m_context->setGeometry(context ? 0 : width, 0, width, m_contextHeight);
        setOpacity(m_context, 1);
        m_context->setVisible(context);
    }
}

bool UsagePages::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_usage || watched == m_context) && event->type() == QEvent::LayoutRequest)
        measure();
    return QWidget::eventFilter(watched, event);
}

void UsagePages::measure()
{
    m_usageHeight = measuredHeight(m_usage, m_usageHeight);
    m_contextHeight = measuredHeight(m_context, m_contextHeight);
    // A running slide is left alone: its next value places the pages with the new heights.
    if (!m_slide)
        finishSlide();
    m_frame->setTargetHeight(heightInUse());
    m_deck->updateGeometry();
}

int UsagePages::measuredHeight(QWidget* page, int fallback)
{
    if (!page)
        return fallback;
    // Measured at the popover's width whether on screen or not: no hidden copy is needed.
    const int height = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    // A widget without a usable size reports 0 or -1, and the previous height then stays in force.
    return height > 0 ? height : fallback;
}

} // namespace vosk
