/*
 * Shows one greeting and animates its replacement. setText pictures what is on screen and fades
 * that picture out on top, then hides the new label and queues reveal, which blurs a glow and runs
 * the timeline that updates m_frame. Painting only reads m_frame, m_glow and the list of fading
 * pictures, so a change to them needs an update() to be seen. With a veil set, the same content
 * goes through an off-screen layer first.
 */
#include "Screens/HomeGreeting/GreetingTextView.h"

#include "Screens/HomeGreeting/HomeGreetingLayout.h"
#include "Views/Animation/Motion.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <functional>

namespace vosk {
namespace {

using std::chrono::milliseconds;

constexpr double fontPixelSize = 34;
constexpr double textAlpha = 0.8;
constexpr double glowRisesUntil = 0.3;
constexpr double textFadesFrom = 0.15;
constexpr double growthSpringResponse = 0.7;
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

double seconds(milliseconds duration)
{
    return std::chrono::duration<double>(duration).count();
}

// One animation of the given length whose every step calls back with the
// time since its start; it deletes itself once stopped.
QVariantAnimation* timeline(QObject* owner, milliseconds duration, std::function<void(milliseconds)> step)
{
    // The value runs linearly from 0 to the duration in milliseconds, so it is itself the elapsed
    // time; an easing curve set here would distort it. The deletion comes from the
    // DeleteWhenStopped that callers pass to start, so a pointer kept for later must be a
    // QPointer.
    auto* animation = new QVariantAnimation(owner);
    animation->setStartValue(0);
    animation->setEndValue(int(duration.count()));
    animation->setDuration(int(duration.count()));
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [step = std::move(step)](const QVariant& value) { step(milliseconds(value.toInt())); });
    return animation;
}

} // namespace

GreetingTextView::GreetingTextView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setContentsMargins(glowMargin, glowMargin, glowMargin, glowMargin);
}

GreetingTextView::RevealFrame GreetingTextView::revealFrameAt(milliseconds elapsed, bool reduceMotion)
{
    const double share = std::clamp(seconds(elapsed) / seconds(revealDuration), 0.0, 1.0);
    RevealFrame frame;
    // The glow peaks at a share of 0.3, which is 210 ms of 700; both branches meet there, so it
    // does not jump.
    frame.glowOpacity = share < glowRisesUntil ? Motion::smoothStep(share / glowRisesUntil)
                                               : 1 - Motion::smoothStep((share - glowRisesUntil) / (1 - glowRisesUntil));
    // The text starts at a share of 0.15, or 105 ms. Before that the argument is negative, so this
    // relies on smoothStep staying at 0 below its range.
    frame.labelOpacity = Motion::smoothStep((share - textFadesFrom) / (1 - textFadesFrom));
    // The spring only approaches 1, so the end is set to exactly 1 and the text comes to rest at
    // its true size.
    const double growth = share >= 1 ? 1.0 : Motion::springProgress(seconds(elapsed), growthSpringResponse, 1);
    frame.scale = reduceMotion ? 1.0 : revealStartScale + (1 - revealStartScale) * growth;
    return frame;
}

double GreetingTextView::fadeOutOpacityAt(milliseconds elapsed)
{
    return 1 - Motion::easeOut(seconds(elapsed) / seconds(fadeOutDuration));
}

QImage GreetingTextView::blurredImage(const QString& text, const QFont& font, const QColor& color, QSize textSize)
{
    if (textSize.width() <= 0 || textSize.height() <= 0)
        return {};
    QImage canvas(textSize + QSize(2 * glowMargin, 2 * glowMargin), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the canvas is handed on for blurring.
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRect(QPoint(glowMargin, glowMargin), textSize), textFlags, text);
    }
    return Motion::boxBlurred(canvas, glowBlurRadius);
}

const QImage& GreetingTextView::glowImage() const
{
    // A reference is returned, so the case without a glow needs an image that outlives the call.
    static const QImage none;
    return m_glow ? *m_glow : none;
}

QFont GreetingTextView::textFont() const
{
    QFont font = QApplication::font();
    font.setPixelSize(int(std::lround(fontPixelSize * HomeGreetingLayout::textScale(QApplication::font()))));
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor GreetingTextView::textColor() const
{
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(float(textAlpha));
    return color;
}

int GreetingTextView::textHeightForWidth(int width) const
{
    if (m_text.isEmpty() || width <= 0)
        return 0;
    // Measured with the same font and flags as paintText uses; with others the lines would wrap
    // elsewhere and the height would not fit the text drawn.
    return QFontMetrics(textFont()).boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), textFlags, m_text).height();
}

QRect GreetingTextView::textRect() const
{
    // The widget without the glowMargin the constructor set as contents margins.
    return contentsRect();
}

void GreetingTextView::setText(const std::optional<QString>& text)
{
    if (text == m_shownText)
        return;
    const bool hadText = m_shownText.has_value();
    m_shownText = text;
    // Comes before m_text and m_frame change, because the snapshot paints the widget as it stands
    // now, at whatever point a running reveal has reached.
    if (hadText) {
        if (std::optional<QImage> image = snapshot())
            startFadeOut(std::move(*image));
    }
    if (!text) {
        m_text.clear();
        setAccessibleName(QString());
        update();
        return;
    }
    m_text = *text;
    setAccessibleName(m_text);
    // Keeps the new text from flashing at full opacity if a paint comes before the queued reveal.
    m_frame.labelOpacity = 0;
    update();
    // The glow is drawn once the new text has its box.
    QTimer::singleShot(0, this, &GreetingTextView::reveal);
}

std::optional<QImage> GreetingTextView::snapshot() const
{
    if (width() <= 0 || height() <= 0)
        return std::nullopt;
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintContent(painter);
    return image;
}

void GreetingTextView::startFadeOut(QImage image)
{
    // The step only asks for a repaint; paintContent reads the opacity from the animation's
    // current time. Several pictures may be fading at once, so a finished one is found by its
    // animation and not by its index, which shifts as others leave.
    QVariantAnimation* animation = timeline(this, fadeOutDuration, [this](milliseconds) { update(); });
    m_fadingOut.push_back({std::move(image), animation});
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        std::erase_if(m_fadingOut, [animation](const FadingOut& fading) { return fading.animation == animation; });
        update();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void GreetingTextView::reveal()
{
    // Several changes before the event loop runs queue several reveals. Each takes the text
    // current at that moment, and one that finds the text removed does nothing.
    if (!m_shownText)
        return;
    // Two running timelines would both write m_frame, so the older one is stopped first.
    if (m_revealAnimation)
        m_revealAnimation->stop();
    m_glow = blurredImage(m_text, textFont(), textColor(), textRect().size());
    m_frame = revealFrameAt(milliseconds(0), m_reduceMotion);
    QVariantAnimation* animation = timeline(this, revealDuration, [this](milliseconds elapsed) {
        m_frame = revealFrameAt(elapsed, m_reduceMotion);
        update();
    });
    // A newer reveal's glow is not this one's to remove.
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        if (m_revealAnimation == animation)
            m_glow.reset();
        // Lands on the final values: glow 0, label 1, scale 1.
        m_frame = revealFrameAt(revealDuration, m_reduceMotion);
        update();
    });
    m_revealAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void GreetingTextView::setVeil(double blurRadius, double opacity)
{
    if (blurRadius == m_veilBlurRadius && opacity == m_veilOpacity)
        return;
    m_veilBlurRadius = blurRadius;
    m_veilOpacity = opacity;
    update();
}

void GreetingTextView::paintText(QPainter& painter) const
{
    painter.setFont(textFont());
    painter.setPen(textColor());
    painter.drawText(textRect(), textFlags, m_text);
}

void GreetingTextView::paintContent(QPainter& painter) const
{
    painter.save();
    // Moving the origin to the text's centre and back makes the text grow about its middle instead
    // of the top-left corner.
    const QPointF centre = QRectF(textRect()).center();
    painter.translate(centre);
    painter.scale(m_frame.scale, m_frame.scale);
    painter.translate(-centre);
    if (m_glow && !m_glow->isNull()) {
        painter.setOpacity(m_frame.glowOpacity);
        // The image has its own margin around the text, so drawing it that far up and left puts
        // the blurred letters right behind the sharp ones.
        painter.drawImage(QPointF(textRect().left() - glowMargin, textRect().top() - glowMargin), *m_glow);
    }
    painter.setOpacity(m_frame.labelOpacity);
    paintText(painter);
    painter.restore();
    for (const FadingOut& fading : m_fadingOut) {
        painter.setOpacity(fading.animation ? fadeOutOpacityAt(milliseconds(fading.animation->currentTime())) : 0.0);
        painter.drawImage(QPointF(0, 0), fading.snapshot);
    }
    // The loop sets the opacity after restore(), so it is put back here for the caller.
    painter.setOpacity(1);
}

void GreetingTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int radius = int(std::lround(m_veilBlurRadius));
    // A radius under 0.5 rounds to 0 and counts as no blur; at full opacity the layer is then not
    // needed.
    if (radius < 1 && m_veilOpacity >= 1) {
        paintContent(painter);
        return;
    }
    // The veil softens the line as a whole, glow and fading texts included.
    QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        paintContent(layerPainter);
    }
    // Applied to the finished layer, since paintContent sets its painter's opacity outright and
    // would overwrite a veil set beforehand.
    painter.setOpacity(m_veilOpacity);
    painter.drawImage(QPointF(0, 0), radius < 1 ? layer : Motion::boxBlurred(layer, radius));
}

} // namespace vosk
