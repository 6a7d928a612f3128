#include "Views/Decorations/MorphingIdeas.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Decorations/MorphingIdea.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/TextStyles.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

using duzudevi::Date;
namespace Timing = MorphingIdeasTiming;

// How far the outgoing caption rises and the incoming one comes up from,
// as a share of a line.
constexpr double captionRollShare = 0.6;

} // namespace

MorphingIdeas::Layout MorphingIdeas::layoutFor(QSizeF view, double captionHeight)
{
    const double canvasHeight = std::clamp(view.height() - spacing - captionHeight, 0.0, Timing::designHeight);
    const double top = (view.height() - (canvasHeight + spacing + captionHeight)) / 2;
    return {QRectF(0, top, view.width(), canvasHeight),
            QRectF(captionPadding, top + canvasHeight + spacing, std::max(0.0, view.width() - 2 * captionPadding),
                   captionHeight)};
}

MorphingIdeas::MorphingIdeas(QWidget* parent) : MorphingIdeas(FrameTicker::shared(), FrameTicker::shared().now(), parent) { }

MorphingIdeas::MorphingIdeas(FrameTicker& ticker, Date start, QWidget* parent) : QWidget(parent), m_start(start)
{
    // The decoration says nothing a person needs.
    hideFromAccessibility(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_frames = ticker.subscribe(this, [this](Date date) { showFrameAt(date); });
    ReducedMotion& reducedMotion = ReducedMotion::shared();
    connect(&reducedMotion, &ReducedMotion::changed, this, &MorphingIdeas::followReducedMotion);
    followReducedMotion(reducedMotion.isOn());
}

QString MorphingIdeas::caption() const
{
    return MorphingIdea::all().at(std::size_t(m_frame.caption)).caption;
}

QColor MorphingIdeas::inkColour() const
{
    return colorSchemeOf(palette()) == ColorScheme::dark ? QColor(44, 44, 46) : QColor(229, 229, 234);
}

QSize MorphingIdeas::sizeHint() const
{
    const QFontMetricsF metrics(captionFont());
    const double twoLines = 2 * metrics.lineSpacing();
    return {int(std::ceil(Timing::designWidth + 2 * captionPadding)),
            int(std::ceil(Timing::designHeight + spacing + twoLines))};
}

QSize MorphingIdeas::minimumSizeHint() const
{
    const QFontMetricsF metrics(captionFont());
    return {int(2 * captionPadding + metrics.averageCharWidth() * 8), int(std::ceil(spacing + metrics.lineSpacing()))};
}

MorphingIdeas::Layout MorphingIdeas::currentLayout() const
{
    // While the caption rolls over, its height goes from the old text's to
    // the new one's.
    // Still, or between rolls, the caption is wholly the new text: a roll of one.
    const double roll = m_stillForReducedMotion ? 1.0 : Timing::captionRollAt(m_elapsed).value_or(1.0);
    const double captionWidth = std::max(0.0, width() - 2 * captionPadding);
    double height = captionHeight(caption(), captionWidth);
    if (roll < 1)
        height += (captionHeight(previousCaption(), captionWidth) - height) * (1 - roll);
    return layoutFor(size(), height);
}

QString MorphingIdeas::previousCaption() const
{
    const int previous = (m_frame.caption + Timing::ideaCount - 1) % Timing::ideaCount;
    return MorphingIdea::all().at(std::size_t(previous)).caption;
}

QRectF MorphingIdeas::renderedCanvas(const Layout& layout)
{
    // Ink falls only within the design width and the blur's reach around
    // it: the rest of a wide canvas stays clear and is not rendered.
    const double width = std::floor(std::min(layout.canvas.width(), Timing::designWidth + 4 * Timing::largestBlur));
    const double left = std::round(layout.canvas.center().x() - width / 2.0);
    return QRectF(left, std::round(layout.canvas.top()), width, std::floor(layout.canvas.height()));
}

QRect MorphingIdeas::inkedArea(const Layout& layout) const
{
    const double roll = captionRollShare * QFontMetricsF(captionFont()).lineSpacing();
    const QRectF caption = layout.caption.adjusted(0, -roll, 0, roll);
    return renderedCanvas(layout).united(caption).toAlignedRect();
}

void MorphingIdeas::paintEvent(QPaintEvent*)
{
    const Layout layout = currentLayout();

    QPainter painter(this);
    const QRectF rendered = renderedCanvas(layout);
    const QSize canvas(int(rendered.width()), int(rendered.height()));
    if (!canvas.isEmpty()) {
        const Drawn drawn{m_frame, canvas, devicePixelRatioF(), inkColour().rgb()};
        if (m_drawn != drawn) {
            m_canvasImage = m_renderer.render(canvas, drawn.devicePixelRatio, m_frame, inkColour());
            m_drawn = drawn;
        }
        painter.drawImage(rendered.topLeft(), m_canvasImage);
    }
    paintCaption(painter, layout.caption);
    m_paintedArea = inkedArea(layout);
}

void MorphingIdeas::paintCaption(QPainter& painter, const QRectF& area)
{
    painter.setFont(captionFont());
    painter.setPen(inkColour());
    constexpr int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const std::optional<double> roll = m_stillForReducedMotion ? std::nullopt : Timing::captionRollAt(m_elapsed);
    if (!roll || *roll >= 1) {
        painter.drawText(area, flags, caption());
        return;
    }
    // The caption rolls over: the old text rises and fades as the new one
    // comes up into its place.
    const double shift = captionRollShare * QFontMetricsF(painter.font()).lineSpacing();
    const QString previous = previousCaption();
    painter.save();
    painter.setOpacity(1 - *roll);
    painter.drawText(area.translated(0, -shift * *roll), flags, previous);
    painter.setOpacity(*roll);
    painter.drawText(area.translated(0, shift * (1 - *roll)), flags, caption());
    painter.restore();
}

void MorphingIdeas::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_captionHeights.clear();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void MorphingIdeas::showFrameAt(Date date)
{
    m_elapsed = std::max(0.0, date.secondsSince(m_start));
    const Timing::Frame frame = Timing::frameAt(m_elapsed);
    const std::optional<double> roll = Timing::captionRollAt(m_elapsed);
    const bool rolling = roll && *roll < 1;
    if (frame != m_frame || rolling) {
        m_frame = frame;
        // The rest of the view stays as it is: a frame repaints only the ink.
        update(m_paintedArea.united(inkedArea(currentLayout())));
    }
    // Between morphs nothing moves: no frames until the next one begins.
    if (const std::optional<double> still = Timing::stillUntil(m_elapsed))
        m_frames.restUntil(m_start.addingSeconds(*still));
}

void MorphingIdeas::followReducedMotion(bool isOn)
{
    m_stillForReducedMotion = isOn;
    m_frames.setPaused(isOn);
    m_frame = isOn ? Timing::stillFrameAt(m_elapsed) : Timing::frameAt(m_elapsed);
    update();
}

QFont MorphingIdeas::captionFont() const
{
    QFont font = TextStyles::font(TextStyle::Subheadline, this->font());
    font.setWeight(QFont::ExtraBold);
    return font;
}

double MorphingIdeas::captionHeight(const QString& text, double width) const
{
    // Laying out the wrapped text on every frame would cost more than the frame.
    if (width != m_captionHeightsWidth) {
        m_captionHeights.clear();
        m_captionHeightsWidth = width;
    }
    if (const auto found = m_captionHeights.constFind(text); found != m_captionHeights.cend())
        return found.value();
    const QFontMetricsF metrics(captionFont());
    const double height =
        std::ceil(metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, text).height());
    m_captionHeights.insert(text, height);
    return height;
}

} // namespace vosk
