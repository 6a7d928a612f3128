#include "Screens/NoltBottle/NoltColors.h"
#include "Screens/NoltBottle/VoskBottleNoltFill.h"

#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Core/NoltDrink/NoltDrink.h"
#include "Screens/NoltBottle/VoskBottleBodyShading.h"
#include "Screens/NoltBottle/VoskBottleShape.h"
#include "Views/Style/NoltFlavor.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <deque>

namespace vosk {
namespace {

using NoltColors::perceptuallyMixed;
using NoltColors::withAlpha;

constexpr double glassThickness = 0.945;
// Below this level the drink fades out.
constexpr double fadeLevel = 0.02;
constexpr int bubbleCount = 13;
constexpr int ribbonSegments = 16;

double unitClamped(double value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

double smoothstep(double x)
{
    return x * x * (3 - 2 * x);
}

// The colour the body takes in place of the look's tone: a syrup drink
// starts as cream and takes the flavour's tone as the syrup mixes in; a
// latte starts as its shot and turns into the drink as it pours.
QColor drinkTone(const NoltDrink& drink, const NoltLook& look, const std::optional<NoltSyrup>& syrup, ColorScheme scheme)
{
    if (syrup && look.syrupTone) {
        const QColor cream = NoltFlavors::look(NoltFlavor::classic, scheme).tone;
        return perceptuallyMixed(cream, look.tone, smoothstep(unitClamped((syrup->mix - 0.45) / 0.55)));
    }
    if (drink.latteMix < 1 && look.shotTone)
        return perceptuallyMixed(*look.shotTone, look.tone, drink.latteMix);
    return look.tone;
}

double highestPoint(const NoltFillArguments& arguments)
{
    double top = arguments.surface.front().y();
    for (const QPointF& point : arguments.surface)
        top = std::min(top, point.y());
    return top;
}

QPainterPath surfacePath(const NoltFillArguments& arguments, double below)
{
    QPainterPath line(arguments.surface.front() + QPointF(0, below));
    for (const QPointF& point : arguments.surface)
        line.lineTo(point + QPointF(0, below));
    return line;
}

// A band under the surface line, `height` deep, that follows its waves.
QPainterPath bandUnderSurface(const NoltFillArguments& arguments, double height)
{
    QPainterPath band = surfacePath(arguments, 0);
    for (auto point = arguments.surface.rbegin(); point != arguments.surface.rend(); ++point)
        band.lineTo(*point + QPointF(0, height));
    band.closeSubpath();
    return band;
}

// Solid at the surface, fading out over its lower part.
void fillBand(QPainter& painter, const NoltFillArguments& arguments, double height, const QColor& color, double solidShare)
{
    const double top = highestPoint(arguments);
    double bottom = top;
    for (const QPointF& point : arguments.surface)
        bottom = std::max(bottom, point.y());
    QLinearGradient fade(0, top, 0, bottom + height);
    fade.setColorAt(0, color);
    fade.setColorAt(solidShare, color);
    fade.setColorAt(1, withAlpha(color, 0));
    painter.fillPath(bandUnderSurface(arguments, height), fade);
}

void paintLayer(QPainter& painter, const NoltFillArguments& arguments, const QRectF& bottle)
{
    if (!arguments.layerTone || arguments.layerShare <= 0)
        return;
    const double top = highestPoint(arguments);
    // The layer fills its share of the drink from the surface and fades into the base as it spreads.
    const double share = std::clamp(arguments.layerShare, 0.0, 1.0);
    const double reach = std::clamp(share + arguments.layerSpread * (1 - share), share, 1.0);
    QLinearGradient layer(0, top, 0, bottle.bottom());
    layer.setColorAt(0, *arguments.layerTone);
    layer.setColorAt(share, *arguments.layerTone);
    layer.setColorAt(std::min(reach + 0.001, 1.0), withAlpha(*arguments.layerTone, 0));
    painter.fillRect(QRectF(bottle.left(), top, bottle.width(), bottle.bottom() - top), layer);
}

void paintRestingPearls(QPainter& painter, const NoltFillArguments& arguments, const QRectF& bottle)
{
    painter.setPen(Qt::NoPen);
    for (std::size_t index = 0; index + 3 < arguments.pearls.size(); index += 4) {
        const double radius = arguments.pearls[index + 2];
        if (!(radius > 0))
            continue;
        // Pearls further back look paler through the tea.
        painter.setBrush(withAlpha(arguments.pearlTone, 1 - 0.45 * unitClamped(arguments.pearls[index + 3])));
        painter.drawEllipse(bottle.topLeft() + QPointF(arguments.pearls[index], arguments.pearls[index + 1]), radius, radius);
    }
}

void paintRibbons(QPainter& painter, const NoltFillArguments& arguments, const QRectF& bottle)
{
    if (!arguments.syrupTone || arguments.ribbons.size() < 2)
        return;
    const double height = bottle.height();
    const double top = (highestPoint(arguments) - bottle.top()) / height;
    const double foot = 0.95;
    if (top >= foot)
        return;
    // The ribbons thin out as the syrup mixes into the drink.
    const double left = 1 - 0.7 * unitClamped(arguments.syrupMix);
    for (std::size_t index = 0; index + 1 < arguments.ribbons.size(); index += 2) {
        const double angle = arguments.ribbons[index] + arguments.syrupTurn;
        const double mixedIn = unitClamped(arguments.ribbons[index + 1] / 0.97);
        // Those behind the drink show faintly through it.
        const double opacity = (std::cos(angle) < 0 ? 0.3 : 0.7) * (1 - 0.85 * mixedIn) * left;
        if (opacity <= 0.01)
            continue;
        QPainterPath ribbon;
        for (int step = 0; step <= ribbonSegments; ++step) {
            const double share = double(step) / ribbonSegments;
            const double y = top + (foot - top) * share;
            // Each ribbon winds a little further round the glass as it sinks.
            const double x = NoltBottleFrame::centre + std::sin(angle + 1.3 * share) * 0.85 * NoltBottleFrame::glassHalfWidth(y);
            const QPointF point = bottle.topLeft() + QPointF(x, y) * height;
            if (step == 0)
                ribbon.moveTo(point);
            else
                ribbon.lineTo(point);
        }
        QPen pen(withAlpha(*arguments.syrupTone, opacity), height * (0.01 + 0.045 * mixedIn), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(ribbon, pen);
    }
}

// A fixed scatter in 0…1 for the n-th bubble, the same every frame.
double scatter(int n, double seed)
{
    const double value = std::sin(n * 12.9898 + seed * 78.233) * 43758.5453;
    return value - std::floor(value);
}

void paintFroth(QPainter& painter, const NoltFillArguments& arguments, const QRectF& bottle)
{
    if (arguments.froth <= 0)
        return;
    const double froth = std::min(arguments.froth, 1.0);
    const double band = froth * bottle.height() * 0.07;
    fillBand(painter, arguments, band, withAlpha(Qt::white, 0.8 * froth), 0.4);
    painter.setPen(QPen(withAlpha(arguments.shade, 0.18 * froth), std::max(bottle.height() * 0.002, 0.5)));
    painter.setBrush(withAlpha(Qt::white, 0.9 * froth));
    const int last = NoltSurfaceLine::pointCount - 1;
    for (int bubble = 0; bubble < bubbleCount; ++bubble) {
        const int at = std::clamp(int(std::lround((bubble + scatter(bubble, 1)) * last / bubbleCount)), 0, last);
        // Each bubble bobs at its own pace on the boiling surface.
        const double bob = 0.5 + 0.5 * std::sin(arguments.elapsed * (4 + 3 * scatter(bubble, 2)) + 6.3 * scatter(bubble, 3));
        const double radius = froth * bottle.height() * 0.012 * (0.6 + 0.7 * scatter(bubble, 4));
        painter.drawEllipse(arguments.surface[at] + QPointF(0, band * (0.15 + 0.45 * bob)), radius, radius);
    }
}

void paintMeniscus(QPainter& painter, const NoltFillArguments& arguments, const QRectF& bottle)
{
    const double width = std::max(bottle.height() * 0.006, 0.6);
    painter.strokePath(surfacePath(arguments, width / 2), QPen(withAlpha(Qt::white, arguments.isDark ? 0.22 : 0.45), width));
}

bool isSamePoint(QPointF a, QPointF b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool isSameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// The liquid's outline for the surfaces and bottles drawn lately, each cut
// once: a still drink in a bottle of the same size asks for the same one
// frame after frame, and cutting it from the glass costs the most of its
// drawing. Exact comparisons, so a kept outline is the one cutting would
// give. Main thread.
QPainterPath keptLiquid(const NoltFillArguments& arguments, const QRectF& bottle)
{
    struct Cut {
        std::array<QPointF, NoltSurfaceLine::pointCount> surface;
        QRectF bottle;
        QPainterPath liquid;
    };
    // Room for every bottle of the flavour dish and a few sizes each.
    constexpr std::size_t keptCuts = 32;
    static std::deque<Cut> kept;
    for (const Cut& cut : kept) {
        if (isSameRect(cut.bottle, bottle)
            && std::equal(cut.surface.begin(), cut.surface.end(), arguments.surface.begin(), isSamePoint))
            return cut.liquid;
    }
    if (kept.size() >= keptCuts)
        kept.pop_front();
    kept.push_back({arguments.surface, bottle, VoskBottleNoltFill::liquid(arguments, bottle)});
    return kept.back().liquid;
}

} // namespace

NoltFillArguments NoltFillArguments::of(const NoltDrink& drink, const NoltLook& look, ColorScheme scheme, const QRectF& bottle)
{
    NoltFillArguments arguments;
    const std::optional<NoltSyrup> syrup = drink.syrup();
    arguments.surface = NoltSurfaceLine::inRect(drink.slosh, bottle);
    arguments.tone = withAlpha(drinkTone(drink, look, syrup, scheme), std::min(unitClamped(drink.slosh.level) / fadeLevel, 1.0));
    arguments.shade = look.shade;
    arguments.bodyDepth = look.bodyDepth;
    arguments.foamHeight = look.foamHeight * drink.foamShare * bottle.height();
    arguments.foamTone = look.foamTone;
    arguments.layerTone = look.layerTone;
    arguments.layerShare = look.layerTone ? drink.layerShare : 0.0;
    arguments.layerSpread = drink.layerSpread;
    if (drink.pearls) {
        if (std::vector<float> pearls = drink.pearls->instanceData(bottle.height()); !pearls.empty())
            arguments.pearls = std::move(pearls);
    }
    arguments.pearlTone = look.pearlTone.value_or(QColor(Qt::black));
    arguments.froth = drink.slosh.froth;
    arguments.gloss = look.gloss;
    arguments.isDark = scheme == ColorScheme::dark;
    arguments.elapsed = drink.slosh.elapsed;
    if (syrup && look.syrupTone) {
        // The syrup's own colour softens toward the drink's as it mixes in.
        arguments.syrupTone = perceptuallyMixed(*look.syrupTone, look.tone, smoothstep(unitClamped((syrup->mix - 0.1) / 0.8)));
        arguments.ribbons = syrup->ribbons;
        arguments.syrupTurn = syrup->turn;
        arguments.syrupMix = syrup->mix;
    }
    return arguments;
}

namespace VoskBottleNoltFill {

QPainterPath interior(const QRectF& bottle)
{
    const double width = bottle.width() * glassThickness;
    return VoskBottleShape::path(QRectF(bottle.center().x() - width / 2, bottle.top(), width, bottle.height()));
}

QPainterPath liquid(const NoltFillArguments& arguments, const QRectF& bottle)
{
    // Under the line, reaching past the glass so that the clip alone shapes the walls.
    QPainterPath under(QPointF(bottle.left() - bottle.width(), arguments.surface.front().y()));
    for (const QPointF& point : arguments.surface)
        under.lineTo(point);
    under.lineTo(QPointF(bottle.right() + bottle.width(), arguments.surface.back().y()));
    under.lineTo(QPointF(bottle.right() + bottle.width(), bottle.bottom() + 1));
    under.lineTo(QPointF(bottle.left() - bottle.width(), bottle.bottom() + 1));
    under.closeSubpath();
    return under.intersected(interior(bottle));
}

void paint(QPainter& painter, const NoltFillArguments& arguments, const QRectF& bottle)
{
    if (arguments.tone.alphaF() <= 0)
        return;
    const QPainterPath shape = keptLiquid(arguments, bottle);
    if (shape.isEmpty())
        return;
    painter.save();
    painter.setClipPath(shape);
    painter.setOpacity(painter.opacity() * arguments.tone.alphaF());
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(bottle, VoskBottleBodyShading::image(bottle.size(), ratio,
                                                           {withAlpha(arguments.tone, 1), arguments.shade, arguments.bodyDepth,
                                                            arguments.gloss, arguments.isDark}));
    paintLayer(painter, arguments, bottle);
    paintRestingPearls(painter, arguments, bottle);
    paintRibbons(painter, arguments, bottle);
    if (arguments.foamHeight > 0)
        fillBand(painter, arguments, arguments.foamHeight, arguments.foamTone, 0.55);
    paintFroth(painter, arguments, bottle);
    paintMeniscus(painter, arguments, bottle);
    painter.restore();
}

} // namespace VoskBottleNoltFill
} // namespace vosk
