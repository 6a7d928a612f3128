/*
 * Paints a bottle back to front (tinted glass, liquid, falling pearls, ice and syrup streaks, then
 * lighting and outline) and ties a shared motion to the time the widget is on screen. While shown,
 * it counts as one viewer of the motion and sizes it to the drawn bottle; frame times drive the
 * motion, whose change signal brings a repaint and places the steam. When the motion is absent,
 * not configured or overruled by reduced motion, a still drink at the set level is painted
 * instead.
 */
#include "Screens/NoltBottle/NoltColors.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"

#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltFill.h"
#include "Screens/NoltBottle/VoskBottleFallingPearls.h"
#include "Screens/NoltBottle/VoskBottleIce.h"
#include "Screens/NoltBottle/VoskBottleShape.h"
#include "Screens/NoltBottle/VoskBottleSyrupStreaks.h"
#include "Screens/NoltBottle/VoskBottleVapour.h"
#include "Screens/NoltBottle/VoskGlassBottleLighting.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Style/ColorScheme.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

using NoltColors::withAlpha;

constexpr double outlineWidth = 1.5;
constexpr double outlineAlpha = 0.45;
constexpr double glassAlpha = 0.12;

// A drink at rest at a level, for a bottle without a live one.
NoltDrink stillDrink(double level, const QRectF& bottle)
{
    NoltDrink drink;
    // Sides are at least 1, so a bottle thinner than a point does not give the drink a zero size.
    drink.slosh.bottleSize = {std::max(bottle.width(), 1.0), std::max(bottle.height(), 1.0)};
    drink.slosh.level = level;
    drink.target = level;
    return drink;
}

// What the liquid's drawing leaves out, back to front: pearls still
// falling in, the ice and the syrup running down the glass.
void paintParticles(QPainter& painter, const NoltDrink& drink, const NoltLook& look, ColorScheme scheme, const QRectF& bottle)
{
    if (drink.pearls) {
        const std::vector<NoltPearls::Falling> falling = drink.pearls->falling(bottle.height());
        VoskBottleFallingPearls::paint(painter, falling, look.pearlTone.value_or(QColor(Qt::black)), bottle.topLeft());
    }
    if (drink.ice) {
        const std::vector<NoltIce::Drawn> cubes = drink.ice->drawn(bottle.height());
        if (!cubes.empty())
            VoskBottleIce::paint(painter, NoltIceDrawing::of(cubes, drink.slosh, scheme, bottle));
    }
    // The syrup is asked for only when the look has a syrup tone, which is what allows the tone to
    // be dereferenced below.
    if (const std::optional<NoltSyrup> syrup = look.syrupTone ? drink.syrup() : std::nullopt; syrup && !syrup->streaks.empty())
        VoskBottleSyrupStreaks::paint(painter, NoltStreakDrawing::inDrawingOrder(syrup->streaks, bottle), *look.syrupTone);
}

} // namespace

VoskBottleNoltView::VoskBottleNoltView(QWidget* parent, FrameTicker& ticker)
    : QWidget(parent)
    , m_ticker(ticker)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) {
        // The vapour is a sibling and not a child, because a child would be clipped to this widget
        // and steam rises above it. A view without a parent has no steam.
        m_vapour = new VoskBottleVapour(parent);
        m_vapour->hide();
    }
    connect(&ReducedMotion::shared(), &ReducedMotion::changed, this, [this] {
        followTicking();
        update();
    });
}

VoskBottleNoltView::~VoskBottleNoltView()
{
    // Leaves the motion's viewer count balanced when the view is destroyed while shown.
    countAsViewer(false);
    // The vapour belongs to the parent widget and would otherwise outlive the bottle it stands on.
    delete m_vapour;
}

void VoskBottleNoltView::setLevel(double level)
{
    // NaN is caught first because clamp would let it through, and it would never compare equal to
    // the kept level.
    const double clamped = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    if (clamped == m_level)
        return;
    m_level = clamped;
    // A motion not yet configured gets the level later, from takeUpMotion.
    if (m_motion && m_motion->isConfigured())
        m_motion->setTarget(m_level);
    update();
}

void VoskBottleNoltView::setFlavor(NoltFlavor flavor)
{
    if (flavor == m_flavor)
        return;
    m_flavor = flavor;
    update();
}

void VoskBottleNoltView::setDrawnHeight(std::optional<double> drawnHeight)
{
    m_drawnHeight = drawnHeight;
    update();
}

void VoskBottleNoltView::setLineScale(double lineScale)
{
    m_lineScale = lineScale;
    update();
}

void VoskBottleNoltView::setMotion(NoltSloshMotion* motion)
{
    if (motion == m_motion)
        return;
    // Must come before m_motion is replaced, since it takes the viewer off whichever motion is
    // current.
    countAsViewer(false);
    disconnect(m_motionChanged);
    disconnect(m_motionTicking);
    m_frames = {};
    m_motion = motion;
    if (m_motion) {
        m_motionChanged = connect(m_motion, &NoltSloshMotion::changed, this, [this] {
            update();
            showVapour();
        });
        m_motionTicking = connect(m_motion, &NoltSloshMotion::tickingChanged, this, &VoskBottleNoltView::followTicking);
        m_frames = m_ticker.subscribe(this, [this](duzudevi::Date date) {
            if (m_motion)
                m_motion->tick(date.secondsSinceReference());
        });
        // A hidden view leaves the motion alone until showEvent takes it up.
        if (isVisible())
            takeUpMotion();
    }
    // The new subscription starts out of step with the motion, so its pause state is set here.
    followTicking();
    update();
}

void VoskBottleNoltView::boil()
{
    if (m_motion)
        m_motion->boil();
    // The haptics are made on the first boil and kept for later ones; they play even without a
    // motion.
    if (!m_boilHaptics)
        m_boilHaptics.emplace();
    m_boilHaptics->play();
}

bool VoskBottleNoltView::isShowingMotion() const
{
    return m_motion && m_motion->isConfigured() && !ReducedMotion::shared().isOn();
}

QRectF VoskBottleNoltView::bottleRect(QSizeF available) const
{
    // With a drawn height set, the bottle fills the available height from the left edge and
    // ignores the available width; otherwise it is fitted inside both and centred.
    if (m_drawnHeight && *m_drawnHeight > 0)
        return QRectF(0, 0, available.height() * widthPerHeight, available.height());
    const double height = std::min(available.height(), available.width() / widthPerHeight);
    const double width = height * widthPerHeight;
    return QRectF((available.width() - width) / 2, (available.height() - height) / 2, width, height);
}

void VoskBottleNoltView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_motion)
        takeUpMotion();
}

void VoskBottleNoltView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    countAsViewer(false);
    showVapour();
}

void VoskBottleNoltView::moveEvent(QMoveEvent* event)
{
    // The vapour is placed in the parent's coordinates, so it does not follow a move by itself.
    QWidget::moveEvent(event);
    showVapour();
}

void VoskBottleNoltView::showVapour()
{
    if (!m_vapour)
        return;
    // Without a moving drink the intensity is 0, which is still passed on below so that earlier
    // steam does not stay at its old strength.
    const bool moving = isVisible() && isShowingMotion() && m_motion->isTicking();
    const double intensity = moving ? std::max(m_motion->drink().steam, m_motion->slosh().froth) : 0.0;
    // Moves the bottle from this widget's coordinates into the parent's, where the vapour lives.
    const QRectF bottle = bottleRect(size()).translated(pos());
    const double room = bottle.width() * VoskBottleVapour::heightPerWidth;
    // As wide as the largest puff's sway and as tall as its rise, standing on the mouth.
    const QRectF area(bottle.center().x() - bottle.width(), bottle.top() - room, 2 * bottle.width(), room + bottle.height() * 0.1);
    // Has to precede showSteam, which gets the mouth relative to the vapour's new position. For a
    // bottle 250 high with its top at 300, the area ends at 325 and the mouth lies at 310.
    m_vapour->setGeometry(area.toAlignedRect());
    m_vapour->raise();
    m_vapour->showSteam(intensity, QPointF(bottle.center().x(), bottle.top() + bottle.height() * 0.04) - m_vapour->pos(), bottle.width(),
                   m_ticker.now().secondsSinceReference());
}

void VoskBottleNoltView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only a counted view resizes the motion; a hidden one hands over its size when shown.
    if (m_motion && m_isCounted)
        takeUpMotion();
    showVapour();
}

void VoskBottleNoltView::takeUpMotion()
{
    const QRectF bottle = bottleRect(size());
    countAsViewer(true);
    // The drink's waves are sized in whole points, so a fraction of a point does not reshape them.
    m_motion->configure(std::round(bottle.width()), std::round(bottle.height()), m_level, true);
    // setLevel skips a motion that is not configured, so a level set in the meantime is handed
    // over here.
    m_motion->setTarget(m_level);
}

void VoskBottleNoltView::countAsViewer(bool counted)
{
    // Repeated calls with the same value do nothing, so additions and removals stay paired even
    // though showing, resizing and setMotion can all ask to be counted.
    if (counted == m_isCounted || (counted && !m_motion))
        return;
    m_isCounted = counted;
    if (!m_motion)
        return;
    if (counted)
        m_motion->addViewer();
    else
        m_motion->removeViewer();
}

void VoskBottleNoltView::followTicking()
{
    // Frames run only while the motion has something to move and reduced motion is off; a paused
    // view costs no ticks.
    m_frames.setPaused(!m_motion || !m_motion->isTicking() || ReducedMotion::shared().isOn());
}

void VoskBottleNoltView::paintEvent(QPaintEvent*)
{
    const QRectF bottle = bottleRect(size());
    // With its own drawing off, the widget still keeps the level, size and motion going.
    if (bottle.isEmpty() || !m_drawsItself)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_glassBody.fill(painter, VoskBottleShape::path(bottle), withAlpha(palette().color(QPalette::WindowText), glassAlpha));
    paintLiquid(painter, bottle);
    paintGlass(painter, bottle);
}

void VoskBottleNoltView::paintGlass(QPainter& painter, const QRectF& bottle) const
{
    // Lines are sized for the drawn height and shrink with the bottle.
    const double lineFactor = m_drawnHeight && *m_drawnHeight > 0 ? bottle.height() / *m_drawnHeight : 1.0;
    // For a drawn height of 400 and a bottle 200 high the factor is 0.5, so at a line scale of 1
    // the outline is 0.75 wide.
    const double lineScale = m_lineScale * lineFactor;
    const ColorScheme scheme = colorSchemeOf(palette());
    // The ratio comes from the device being painted on, which need not be this widget, so the
    // lighting image matches its pixels.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(bottle, VoskGlassBottleLighting::image(bottle.size(), ratio, scheme, NoltFlavors::look(m_flavor, scheme).tone, lineScale));
    m_outline.stroke(painter, VoskBottleShape::path(bottle), QPen(withAlpha(palette().color(QPalette::WindowText), outlineAlpha), outlineWidth * lineScale));
    painter.restore();
}

void VoskBottleNoltView::setDrawsItself(bool drawsItself)
{
    m_drawsItself = drawsItself;
    update();
}

void VoskBottleNoltView::paintLiquid(QPainter& painter, const QRectF& bottle) const
{
    const ColorScheme scheme = colorSchemeOf(palette());
    const NoltLook look = NoltFlavors::look(m_flavor, scheme);
    if (isShowingMotion()) {
        const NoltDrink& drink = m_motion->drink();
        VoskBottleNoltFill::paint(painter, NoltFillArguments::of(drink, look, scheme, bottle), bottle);
        paintParticles(painter, drink, look, scheme, bottle);
        return;
    }
    // Reached without a live drink to draw. A motion held empty empties the bottle here too,
    // except under reduced motion, where the set level shows at once.
    const double level = m_motion && m_motion->isHeldEmpty() && !ReducedMotion::shared().isOn() ? 0.0 : m_level;
    if (level <= 0)
        return;
    // A still drink gets the liquid alone, without the particles of a live one.
    const NoltDrink drink = stillDrink(level, bottle);
    VoskBottleNoltFill::paint(painter, NoltFillArguments::of(drink, look, scheme, bottle), bottle);
}

} // namespace vosk
