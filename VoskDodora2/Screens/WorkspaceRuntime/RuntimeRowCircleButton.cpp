/*
 * Draws a round glass button and eases its tint and badge between states. The setters store the
 * wanted state and start a motion; the motion writes m_shownTint or m_badgeAppearance and asks for
 * a repaint, and paintEvent draws from those two values, not from the wanted ones. The ring and
 * the glyph are child widgets laid over the painted face, while the symbol and the badge are
 * painted by the button itself.
 */
#include "Screens/WorkspaceRuntime/RuntimeRowCircleButton.h"

#include "Screens/Roadmap/RoadmapGlyphImage.h"
#include "Screens/Roadmap/RoadmapSpinnerRing.h"
#include "Views/Animation/EaseInOut.h"
#include "Views/Animation/SpringAnimation.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace vosk {

namespace {

constexpr int badgeSide = 20;
constexpr int badgePadding = 5;
constexpr int badgeOffset = 2;
constexpr int tintChangeMilliseconds = 350;
constexpr double badgeSpringResponse = 0.3;
constexpr double badgeSpringDamping = 0.7;
// A badge enters from and leaves to almost nothing, never a zero scale.
constexpr double badgeLeastScale = 0.00001;

// The inset comes from the width and is used on both axes, so the bounds must be square: 60 wide
// gives (60 - 54) / 2 = 3, a face from 3 to 57.
QRectF circleFaceRect(const QRect& bounds)
{
    const double inset = (bounds.width() - RuntimeRowCircleButton::faceSide) / 2.0;
    return QRectF(bounds).adjusted(inset, inset, -inset, -inset);
}

QRect centredSquare(const QRect& bounds, int side)
{
    QRect square(0, 0, side, side);
    square.moveCenter(bounds.center());
    return square;
}

// The desktop's sans fonts draw their digits at one width already, so a
// changing count does not wobble.
QFont badgeFont()
{
    QFont font = TextStyles::font(TextStyle::Caption2);
    font.setBold(true);
    return font;
}

} // namespace

RuntimeRowCircleButton::RuntimeRowCircleButton(const QString& title, const QString& systemImage, QWidget* parent)
    : QAbstractButton(parent)
    , m_systemImage(systemImage)
    , m_ring(new RoadmapSpinnerRing(this))
    , m_glyphView(new RoadmapGlyphImage(QImage(), glyphSide, this))
{
    setAccessibleName(title);
    setToolTip(title);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(side, side);
    // Children left unhidden would appear together with the button; these two wait for setBusy()
    // and setGlyph().
    m_ring->hide();
    m_glyphView->hide();
    placeChildren();
}

void RuntimeRowCircleButton::setSystemImage(const QString& systemImage)
{
    if (systemImage == m_systemImage)
        return;
    m_systemImage = systemImage;
    update();
}

void RuntimeRowCircleButton::setGlyph(QImage glyph)
{
    m_glyph = std::move(glyph);
    m_glyphView->setGlyph(m_glyph);
    showFace();
}

void RuntimeRowCircleButton::setTint(std::optional<QColor> tint)
{
    if (tint == m_tint)
        return;
    m_tint = std::move(tint);
    moveGlassTint();
}

void RuntimeRowCircleButton::setBusy(bool busy)
{
    if (busy == m_isBusy)
        return;
    m_isBusy = busy;
    m_ring->setVisible(busy);
    showFace();
    moveGlassTint();
}

void RuntimeRowCircleButton::setBadge(int count)
{
    if (count == m_badge)
        return;
    m_badge = count;
    setAccessibleDescription(showsBadge() ? tr("%1 attached").arg(count) : QString());
    // A count that falls below 1 leaves the drawn number alone: going from 3 to 0, the badge fades
    // out still reading 3.
    if (showsBadge())
        m_drawnBadge = count;
    moveBadge();
}

// The badge springs in and out, scaling about its centre as it fades.
void RuntimeRowCircleButton::moveBadge()
{
    const double target = showsBadge() ? 1.0 : 0.0;
    // A motion already heading for this target goes on undisturbed; the repaint picks up a new
    // number, as when 2 becomes 3 while the badge is still coming in.
    if (m_badgeMotion && m_badgeMotion->endValue().toDouble() == target) {
        update();
        return;
    }
    delete m_badgeMotion.data();
    // Without a motion to run the badge takes its end state at once. This also covers a change
    // from 3 to 4 on a whole badge, where just the number differs.
    if (!isVisible() || ReducedMotion::shared().isOn() || m_badgeAppearance == target) {
        m_badgeAppearance = target;
        update();
        return;
    }
    m_badgeMotion = new SpringAnimation(badgeSpringResponse, badgeSpringDamping, this);
    // Starting from the present appearance lets a badge turn back halfway without a jump.
    m_badgeMotion->setStartValue(m_badgeAppearance);
    m_badgeMotion->setEndValue(target);
    connect(m_badgeMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_badgeAppearance = value.toDouble();
        update();
    });
    m_badgeMotion->start(QAbstractAnimation::DeleteWhenStopped);
}

std::optional<QColor> RuntimeRowCircleButton::glassTint() const
{
    std::optional<QColor> tint = m_isBusy ? standardColor(StandardColor::orange, palette()) : m_tint;
    // The opacity replaces the colour's own alpha, so a tint given as opaque still lets the glass
    // through.
    if (tint)
        tint->setAlphaF(tintOpacity);
    return tint;
}

QColor RuntimeRowCircleButton::glyphColor() const
{
    return m_isBusy ? standardColor(StandardColor::orange, palette()) : palette().color(QPalette::WindowText);
}

QSize RuntimeRowCircleButton::sizeHint() const
{
    return {side, side};
}

bool RuntimeRowCircleButton::hitButton(const QPoint& position) const
{
    // Clicks count inside the painted face alone; the corners and the 3-pixel rim around it do not
    // press the button.
    QPainterPath circle;
    circle.addEllipse(circleFaceRect(rect()));
    return circle.contains(position);
}

void RuntimeRowCircleButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeChildren();
}

void RuntimeRowCircleButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // The glyph view holds a palette set by showFace(), so its colour has to be worked out again
    // from the new one.
    if (event->type() == QEvent::PaletteChange)
        showFace();
}

void RuntimeRowCircleButton::placeChildren()
{
    m_ring->setGeometry(centredSquare(rect(), ringSide));
    m_glyphView->setGeometry(centredSquare(rect(), glyphSide));
}

// The glyph stands over the ring in its colour; without one the symbol is
// painted on the face.
void RuntimeRowCircleButton::showFace()
{
    QPalette colours = m_glyphView->palette();
    colours.setColor(QPalette::WindowText, glyphColor());
    m_glyphView->setPalette(colours);
    m_glyphView->setVisible(!m_glyph.isNull());
    // Puts the glyph above its sibling, the ring, which would otherwise depend on the order in
    // which they were created.
    m_glyphView->raise();
    update();
}

// A change of tint or of busyness eases over 0.35 s on a button in sight.
void RuntimeRowCircleButton::moveGlassTint()
{
    const std::optional<QColor> target = glassTint();
    QColor end = target.value_or(QColor(Qt::transparent));
    // The old motion stops here, but m_shownTint keeps its last value, and the new motion sets out
    // from that.
    delete m_tintMotion.data();
    if (!isVisible() || ReducedMotion::shared().isOn()) {
        m_shownTint = end;
        update();
        return;
    }
    // From or to no tint, only the opacity moves.
    QColor start = m_shownTint;
    // Qt::transparent is black at alpha 0, so blending from it would darken the tint on the way.
    // Going from plain to orange therefore starts at orange with alpha 0 and ends at orange with
    // alpha 0.22.
    if (start.alpha() == 0) {
        start = end;
        start.setAlpha(0);
    }
    // The way out mirrors this: the colour now shown stays and its alpha runs to 0.
    if (!target) {
        end = m_shownTint;
        end.setAlpha(0);
    }
    m_tintMotion = new QVariantAnimation(this);
    m_tintMotion->setDuration(tintChangeMilliseconds);
    m_tintMotion->setEasingCurve(easeInOutCurve());
    m_tintMotion->setStartValue(start);
    m_tintMotion->setEndValue(end);
    connect(m_tintMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownTint = value.value<QColor>();
        update();
    });
    m_tintMotion->start(QAbstractAnimation::DeleteWhenStopped);
}

void RuntimeRowCircleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = circleFaceRect(rect());
    QPainterPath circle;
    circle.addEllipse(face);
    // Order matters: the tint lies over the glass, then the symbol, then the badge on top of both.
    // The child widgets are painted after this method.
    GlassPanel::paint(painter, circle, colorSchemeOf(palette()), isDown());
    if (m_shownTint.alpha() > 0)
        painter.fillPath(circle, m_shownTint);

    if (m_glyph.isNull()) {
        // The symbol keeps the text colour while busy: only a glyph turns orange.
        const int symbolSide = QFontMetrics(TextStyles::font(TextStyle::Body)).height();
        SystemSymbols::icon(m_systemImage, palette().color(QPalette::WindowText))
            .paint(&painter, centredSquare(face.toRect(), symbolSide));
    }
    if (m_badgeAppearance > 0)
        paintBadge(painter, face);
}

void RuntimeRowCircleButton::paintBadge(QPainter& painter, const QRectF& face) const
{
    painter.save();
    painter.setFont(badgeFont());
    const QString count = QLocale().toString(m_drawnBadge);
    // One digit usually fits the 20-pixel circle; a longer count widens the badge into a capsule.
    const int width = std::max(badgeSide, painter.fontMetrics().horizontalAdvance(count) + 2 * badgePadding);
    // The right edge is fixed, so a wider badge grows to the left. With the face from 3 to 57, a
    // 20-pixel badge spans 39 to 59 across and 1 to 21 down, 2 pixels beyond the face yet inside
    // the 60-pixel widget.
    const QRectF badge(face.right() + badgeOffset - width, face.top() - badgeOffset, width, badgeSide);
    const double scale = std::max(badgeLeastScale, m_badgeAppearance);
    // Moving the origin to the badge's centre and back makes it scale about that centre instead of
    // the button's corner.
    painter.translate(badge.center());
    painter.scale(scale, scale);
    painter.translate(-badge.center());
    // A spring can overshoot its end; the scale may follow it past 1, but the opacity is held
    // within 0 to 1.
    painter.setOpacity(std::clamp(m_badgeAppearance, 0.0, 1.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(standardColor(StandardColor::red, palette()));
    painter.drawRoundedRect(badge, badgeSide / 2.0, badgeSide / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, count);
    painter.restore();
}

} // namespace vosk
