/*
 * Lays out and paints the dish from a few numbers handed to present: the turn, how far the dish
 * has appeared, the hero and its home rectangle. present stores them, then places the bottles and
 * the title as child widgets and requests a repaint. paintEvent draws what lies beneath those
 * children: a cached backdrop and plate, then the shadows, which change with every turn. Bottles,
 * effects and shadows share the index order of NoltFlavors::allCases, and their places come from
 * the same DishGeometry, so picture and widgets stay in step.
 */
#include "Screens/NoltFlavorPicker/DishScene.h"

#include "Screens/NoltBottle/NoltFlavorMotions.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Screens/NoltFlavorPicker/DishBottleEffect.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPicker.h"
#include "Views/Style/ColorScheme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vosk {
namespace {

double unit(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

QColor black(double alpha)
{
    return QColor::fromRgbF(0, 0, 0, float(alpha));
}

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

QRectF centredAt(QPointF centre, double width, double height)
{
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

} // namespace

DishScene::DishScene(QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_select(new QPushButton(tr("Select Theme").toUpper(), this))
    , m_titleOpacity(new QGraphicsOpacityEffect(this))
{
    // Fills both arrays in the order of allCases; bottle(), placeBottles and paintShadows rely on
    // an index meaning the same flavour everywhere.
    for (std::size_t index = 0; index < m_bottles.size(); ++index) {
        const NoltFlavor flavor = NoltFlavors::allCases[index];
        auto* bottle = new VoskBottleNoltView(this);
        bottle->setFlavor(flavor);
        bottle->setMotion(&NoltFlavorMotions::motion(flavor));
        m_looks[index] = new DishBottleEffect(bottle);
        bottle->setGraphicsEffect(m_looks[index]);
        m_bottles[index] = bottle;
    }
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont captionFont = m_select->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 0.85);
    captionFont.setWeight(QFont::DemiBold);
    m_select->setFont(captionFont);
    m_select->setFlat(true);
    m_select->setCursor(Qt::PointingHandCursor);
    // The dish itself takes the keys; the button answers clicks.
    m_select->setFocusPolicy(Qt::NoFocus);
    connect(m_select, &QPushButton::clicked, this, &DishScene::chooseRequested);
    auto* holder = new QWidget(this);
    // placeTitle finds the holder by this name, so the two strings have to match.
    holder->setObjectName(QStringLiteral("dishTitle"));
    auto* column = new QVBoxLayout(holder);
    column->setSpacing(8);
    // The layout moves the label and the button from the scene into the holder, so the single
    // opacity effect on the holder fades both.
    column->addWidget(m_title);
    column->addWidget(m_select, 0, Qt::AlignHCenter);
    holder->setGraphicsEffect(m_titleOpacity);
}

void DishScene::setBackdrop(const QImage& behind)
{
    m_backdrop = behind;
    // −1 lies outside the 0…1 range of shown, so the next call of ground() cannot match and draws
    // again.
    m_groundShown = -1;
    update();
}

const QImage& DishScene::ground(double shown)
{
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The size is compared in device pixels, so a move to a screen with another ratio also leads
    // to a new drawing.
    if (shown == m_groundShown && m_ground.size() == pixels)
        return m_ground;
    m_ground = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so the paint methods can work in widget points on an image of
    // device pixels.
    m_ground.setDevicePixelRatio(ratio);
    m_ground.fill(Qt::transparent);
    QPainter painter(&m_ground);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackdrop(painter, shown);
    paintPlate(painter, shown);
    m_groundShown = shown;
    return m_ground;
}

VoskBottleNoltView* DishScene::bottle(NoltFlavor flavor) const
{
    const auto& all = NoltFlavors::allCases;
    return m_bottles[std::size_t(std::find(all.begin(), all.end(), flavor) - all.begin())];
}

QString DishScene::title() const
{
    return m_title->text();
}

bool DishScene::isDark() const
{
    return colorSchemeOf(palette()) == ColorScheme::dark;
}

void DishScene::present(double focus, double appear, NoltFlavor hero, const QRectF& homeFrame, double level)
{
    // Non-finite values are replaced here because std::clamp lets NaN through, and it would then
    // reach every frame and opacity. appear is not clamped: heroFlight follows an overshoot past
    // 1, while the rest uses unit().
    m_focus = std::isfinite(focus) ? focus : 0.0;
    m_appear = std::isfinite(appear) ? appear : 0.0;
    m_hero = hero;
    m_homeFrame = homeFrame;
    m_level = level;
    placeBottles();
    placeTitle();
    update();
}

void DishScene::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_groundShown = -1;
    placeBottles();
    placeTitle();
}

void DishScene::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new scheme draws the backdrop and plate again.
    if (event->type() == QEvent::PaletteChange)
        m_groundShown = -1;
}

// Moves the hero in a straight line from home (0) to its place on the dish (1), lifted by an arc
// of up to 34 points. With tops of 500 and 300 and m_appear 0.5 the top is 400 − 34 = 366. Past 1
// the line runs on but the arc stays at 0, so a springy end does not bounce upwards.
QRectF DishScene::heroFlight(const QRectF& placed) const
{
    const double a = m_appear;
    const double arc = a <= 0 ? 0.0 : 34 * std::sin(std::min(a, 1.0) * std::numbers::pi);
    const QRectF& home = m_homeFrame;
    return QRectF(home.left() + a * (placed.left() - home.left()), home.top() + a * (placed.top() - home.top()) - arc,
                  home.width() + a * (placed.width() - home.width()), home.height() + a * (placed.height() - home.height()));
}

// Gives each bottle its frame, look and stacking for the current values. It also runs from
// resizeEvent, possibly before the first present, so it has to cope with an empty home frame.
void DishScene::placeBottles()
{
    const DishGeometry dish = geometry();
    const double shown = unit(m_appear);
    struct Stacked {
        double z;
        VoskBottleNoltView* bottle;
    };
    std::vector<Stacked> order;
    for (std::size_t index = 0; index < m_bottles.size(); ++index) {
        const NoltFlavor flavor = NoltFlavors::allCases[index];
        const bool isHero = flavor == m_hero;
        const DishGeometry::Placement placed = dish.placement(int(index), m_focus);
        const double nearness = placed.nearness;
        // Staggers the arrival from front to back: the front bottle runs from shown 0 to 0.7, the
        // rearmost from 0.3 to 1. At shown 0.5 they stand at 0.71 and 0.29. The hero skips this,
        // as its flight is its arrival.
        const double progress = isHero ? 1.0 : unit((shown - 0.3 * (1 - nearness)) / 0.7);
        QRectF frame = isHero ? heroFlight(placed.frame) : placed.frame;
        // Arriving bottles grow from 90 % about their foot and drop into place.
        const double grow = 0.9 + 0.1 * progress;
        // At progress 0 the foot is 14 points below its final place; scaling around it keeps the
        // bottle standing while it grows.
        const QPointF foot(frame.center().x(), frame.bottom() + (1 - progress) * 14);
        frame = QRectF(foot.x() - frame.width() * grow / 2, foot.y() - frame.height() * grow, frame.width() * grow, frame.height() * grow);
        VoskBottleNoltView* bottle = m_bottles[index];
        bottle->setDrawnHeight(dish.bottleHeight());
        // The lower bound of 1 avoids a division by zero while no home frame is set.
        bottle->setLineScale(dish.bottleHeight() / std::max(m_homeFrame.height(), 1.0));
        bottle->setLevel(m_level);
        bottle->setGeometry(frame.toAlignedRect());
        // Back bottles blur and darken; the hero sharpens as it lands.
        const double settled = isHero ? shown : 1.0;
        // At home, settled is 0, so the hero leaves sharp and takes on the blur and shade of its
        // place as it flies. The others fade out over the rear of the ring: nearness 0.146, three
        // places from the front, gives opacity 0.52, and the rearmost reaches 0 and is hidden
        // below.
        m_looks[index]->setLook(7 * (1 - nearness) * settled, (1 - nearness) * (isDark() ? 0.3 : 0.08) * settled,
                                (isHero ? 1.0 : unit(nearness / 0.28)) * progress);
        bottle->setVisible(frame.width() >= 1 && m_looks[index]->opacity() > 0);
        // Nearness never exceeds 1, so 10 keeps the flying hero above all others until it has
        // practically landed; then it sorts like the rest.
        order.push_back({isHero && m_appear < 0.995 ? 10.0 : nearness, bottle});
    }
    // Raising from back to front leaves the nearest bottle on top. The stable sort keeps bottles
    // of equal nearness in index order, so they do not swap between frames.
    std::stable_sort(order.begin(), order.end(), [](const Stacked& a, const Stacked& b) { return a.z < b.z; });
    for (const Stacked& stacked : order)
        stacked.bottle->raise();
}

// Has to run after placeBottles: that raises every bottle, and the holder must end up above them
// for the button to receive its clicks.
void DishScene::placeTitle()
{
    const NoltFlavor front = NoltFlavorPicker::flavorAt(m_focus);
    m_title->setText(NoltFlavors::displayName(front));
    const ColorScheme scheme = colorSchemeOf(palette());
    const QColor accent = NoltFlavors::accentColor(scheme, front).value_or(palette().color(QPalette::Highlight));
    m_select->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }").arg(accent.name()));
    const DishGeometry dish = geometry();
    auto* holder = findChild<QWidget*>(QStringLiteral("dishTitle"));
    // 0.12 of the plate's height is the thickness of its side in paintPlate; keep the two equal,
    // or the gap of 26 points below the plate changes.
    const int top = int(std::lround(dish.plate.bottom() + 0.12 * dish.plate.height() + 26));
    holder->setGeometry(0, top, width(), holder->sizeHint().height());
    holder->raise();
    m_titleOpacity->setOpacity(unit(m_appear));
}

void DishScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double shown = unit(m_appear);
    if (shown <= 0)
        return;
    // The cached image contains the fade already, so it is drawn at full opacity. The shadows stay
    // out of it because they follow the focus, which would otherwise force a new drawing on each
    // step of a turn.
    painter.drawImage(QPointF(0, 0), ground(shown));
    paintShadows(painter, shown);
}

void DishScene::paintBackdrop(QPainter& painter, double shown) const
{
    painter.setOpacity(shown);
    if (!m_backdrop.isNull())
        painter.drawImage(QRectF(rect()), m_backdrop);
    const bool dark = isDark();
    painter.fillRect(rect(), dark ? black(0.38) : white(0.45));
    const double w = width();
    const double h = height();
    // The glow sits 8 % of the height above the middle, at 336 for a height of 800; max() keeps a
    // height of 0 from dividing by zero.
    QRadialGradient glow(QPointF(0.5 * w, (0.5 * h / std::max(h, 1.0) - 0.08) * h), 0.75 * w);
    glow.setColorAt(0, dark ? white(0.09) : white(0.7));
    glow.setColorAt(1, white(0));
    painter.fillRect(rect(), glow);
    QRadialGradient vignette(QPointF(w / 2, h / 2), 0.75 * h);
    // Clear up to 40 % of the radius: at a height of 800 the radius is 600 and darkening starts
    // 240 points from the centre.
    vignette.setColorAt(0.4, black(0));
    vignette.setColorAt(1, dark ? black(0.35) : black(0.06));
    painter.fillRect(rect(), vignette);
    painter.setOpacity(1);
}

// Paints from the bottom up, each layer covering part of the one before: shadow, side, top face,
// highlight, groove and rim. While fading in, the whole plate rises by 28 points to its place.
void DishScene::paintPlate(QPainter& painter, double shown) const
{
    const bool dark = isDark();
    const QRectF plate = geometry().plate.translated(0, (1 - shown) * 28);
    const double wp = plate.width();
    const double hp = plate.height();
    const double depth = 0.12 * hp;
    const QPointF centre = plate.center();
    painter.save();
    painter.setOpacity(shown);
    painter.setPen(Qt::NoPen);

    QRadialGradient shadow(centre + QPointF(0, depth + 10), 0.55 * wp);
    shadow.setColorAt(0, dark ? black(0.6) : black(0.16));
    shadow.setColorAt(1, black(0));
    painter.setBrush(shadow);
    painter.drawEllipse(centredAt(centre + QPointF(0, depth + 10), 1.04 * wp + 32, 1.1 * hp + 32));

    QLinearGradient side(0, plate.top() + depth, 0, plate.bottom() + depth);
    side.setColorAt(0, dark ? grey(0.13) : grey(0.89));
    side.setColorAt(1, dark ? grey(0.045) : grey(0.79));
    QPainterPath sidePath;
    sidePath.addEllipse(centredAt(centre + QPointF(0, depth), wp, hp));
    // Bridges the widest points of the top face and of the ellipse shifted down by depth, which
    // gives the side its straight ends. The top face, drawn later, hides the upper part.
    sidePath.addRect(centredAt(centre + QPointF(0, depth / 2), wp, depth));
    painter.fillPath(sidePath.simplified(), side);

    QRadialGradient top(QPointF(plate.left() + 0.5 * wp, plate.top() + 0.4 * hp), wp / 2);
    top.setColorAt(0, dark ? grey(0.25) : grey(0.995));
    top.setColorAt(1, dark ? grey(0.135) : grey(0.925));
    painter.setBrush(top);
    painter.drawEllipse(plate);

    QRadialGradient highlight(centre - QPointF(0, 0.08 * hp), 0.3 * wp);
    highlight.setColorAt(0, dark ? white(0.1) : white(0.5));
    highlight.setColorAt(1, white(0));
    painter.setBrush(highlight);
    painter.drawEllipse(centredAt(centre - QPointF(0, 0.08 * hp), 0.8 * wp, 0.7 * hp));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(dark ? black(0.4) : black(0.06), 1.2));
    painter.drawEllipse(centredAt(centre + QPointF(0, 1), 0.86 * wp, 0.86 * hp));
    painter.setPen(QPen(dark ? white(0.08) : white(0.7), 1));
    painter.drawEllipse(centredAt(centre + QPointF(0, 2), 0.86 * wp, 0.86 * hp));
    // Fades out at the plate's centre line and stays transparent beyond it, so only the rear half
    // of the rim catches light.
    QLinearGradient edge(0, plate.top(), 0, centre.y());
    edge.setColorAt(0, dark ? white(0.34) : white(0.95));
    edge.setColorAt(1, white(0));
    painter.setPen(QPen(QBrush(edge), 1.2));
    painter.drawEllipse(plate);
    painter.restore();
}

void DishScene::paintShadows(QPainter& painter, double shown) const
{
    const DishGeometry dish = geometry();
    const bool dark = isDark();
    painter.save();
    painter.setPen(Qt::NoPen);
    for (std::size_t index = 0; index < m_bottles.size(); ++index) {
        const NoltFlavor flavor = NoltFlavors::allCases[index];
        const DishGeometry::Placement placed = dish.placement(int(index), m_focus);
        const double width = placed.frame.width();
        // The hero's shadow lies at its place on the dish, not under the flying bottle, so the
        // cube holds it back until landing: at shown 0.5 it has 0.125 of its strength.
        const double share = flavor == m_hero ? shown * shown * shown : shown;
        // Uses the same 0.28 limit as the bottles' opacity, so a shadow disappears together with
        // its bottle.
        const double opacity = unit(placed.nearness / 0.28) * (0.6 + 0.4 * placed.nearness) * share;
        if (opacity <= 0)
            continue;
        const QPointF centre(placed.ground.x(), placed.ground.y() - 0.02 * width);
        QRadialGradient gradient(centre, 0.62 * width);
        gradient.setColorAt(0, dark ? black(0.62) : black(0.26));
        gradient.setColorAt(0.5, dark ? black(0.3) : black(0.12));
        gradient.setColorAt(1, black(0));
        painter.setOpacity(opacity);
        painter.setBrush(gradient);
        // The gradient's radius of 0.62 widths ends inside the ellipse's half width of 0.65, so
        // the shadow runs out softly at the sides.
        painter.drawEllipse(centredAt(centre, 1.3 * width, 0.32 * width));
    }
    painter.restore();
}

} // namespace vosk
