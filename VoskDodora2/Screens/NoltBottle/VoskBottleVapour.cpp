/*
 * Computes and draws the steam over a bottle. The caller passes strength, place and time, which
 * are stored for the next paint; painting derives the puffs from them and draws one blurred
 * sprite, scaled and faded, for each. No puff is remembered between frames, so the same time gives
 * the same picture.
 */
#include "Screens/NoltBottle/VoskBottleVapour.h"

#include "Views/Animation/Motion.h"
#include "Views/Style/ColorScheme.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace vosk {
namespace {

constexpr int puffCount = 9;
// Seconds a puff takes from its birth at the mouth to its end, after which it starts again.
constexpr double risePeriod = 2.1;
constexpr double phaseStep = 1.618;
// The sprite's puff and its blur, in pixels: the blur is 0.085 of the
// bottle's width and the largest puff 0.52 of it.
constexpr int spritePuff = 52;
constexpr int spriteBlur = 8;

} // namespace

std::vector<VoskBottleVapour::Puff> VoskBottleVapour::puffs(double intensity, QPointF mouth, double width, double seconds,
                                                            bool isDark)
{
    std::vector<Puff> drawn;
    // Written as a negated comparison so that an intensity that is not a number also gives no
    // steam.
    if (!(intensity > faintest) || !std::isfinite(seconds))
        return drawn;
    const double t = seconds;
    for (int index = 0; index < puffCount; ++index) {
        const double offset = phaseStep * index;
        const double life = t / risePeriod + offset;
        // The age is the fraction of the current rise, from 0 up to 1. A negative life gives a
        // negative age, whose sine is not positive, so such a puff is skipped below.
        const double age = life - std::trunc(life);
        // Rises from 0 at birth to 1 halfway and falls back to 0, which hides the jump from the
        // top to the mouth. Its square goes into the opacity and softens both ends further.
        const double strength = std::sin(std::numbers::pi * age);
        if (strength <= 0.02)
            continue;
        // The puff grows from 0.1 to 0.52 of the bottle's width. Near its end its centre is 1.15
        // widths above the mouth and its top edge about 1.33, before the blur's margin.
        const double size = width * (0.1 + 0.42 * age);
        // The moving sway is scaled by the age, so it starts at nothing and widens on the way up;
        // the last term is a fixed sideways shift of the puff.
        const double x = mouth.x() + age * width * 0.22 * std::sin(3.3 * offset + 0.9 * t) + width * 0.09 * std::sin(5.1 * offset);
        const double y = mouth.y() - 1.15 * width * age;
        drawn.push_back({QRectF(x - size / 2, y - 0.34 * size, size, 0.68 * size),
                         intensity * strength * strength * (isDark ? 0.42 : 0.55), isDark ? 0.92 : 0.74});
    }
    return drawn;
}

VoskBottleVapour::VoskBottleVapour(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VoskBottleVapour::showSteam(double intensity, QPointF mouth, double width, double seconds)
{
    m_intensity = intensity;
    m_mouth = mouth;
    m_width = width;
    m_seconds = seconds;
    // Uses the same limit as the puffs, so the widget is hidden when there would be none.
    setVisible(intensity > faintest);
    update();
}

const QImage& VoskBottleVapour::sprite(double grey)
{
    // The puffs of one frame share one grey, so the sprite is made again just when the scheme
    // changes. The starting grey of -1 matches none and forces the first drawing.
    if (grey == m_spriteGrey)
        return m_sprite;
    // Leaves twice the blur free on each side: 52 + 4 * 8 = 84 pixels, with the puff starting at
    // 16.
    const int side = spritePuff + 4 * spriteBlur;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(float(grey), float(grey), float(grey)));
    painter.drawEllipse(QRectF(2 * spriteBlur, 2 * spriteBlur, spritePuff, spritePuff));
    painter.end();
    m_sprite = Motion::boxBlurred(image, spriteBlur);
    m_spriteGrey = grey;
    return m_sprite;
}

void VoskBottleVapour::paintEvent(QPaintEvent*)
{
    const bool isDark = colorSchemeOf(palette()) == ColorScheme::dark;
    const std::vector<Puff> drawn = puffs(m_intensity, m_mouth, m_width, m_seconds, isDark);
    if (drawn.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // On a dark background the steam adds its light to what is there, so overlapping puffs grow
    // brighter.
    if (isDark)
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
    for (const Puff& puff : drawn) {
        const QImage& image = sprite(puff.grey);
        // The sprite's margin holds the blur around the puff.
        const double margin = 2.0 * spriteBlur / spritePuff;
        // Grows the target by the sprite's margin, 16 / 52 of the puff on each side, so the
        // unblurred disc matches the puff's rectangle: a puff 52 wide is drawn 84 wide.
        const QRectF target = puff.rect.adjusted(-margin * puff.rect.width(), -margin * puff.rect.height(),
                                                 margin * puff.rect.width(), margin * puff.rect.height());
        painter.setOpacity(puff.opacity);
        painter.drawImage(target, image);
    }
}

} // namespace vosk
