/*
 * Stands a bottle over a view by stacking sibling widgets: the view at the bottom, then the layer
 * that bends it, then the glass, with the bottle widget on top, which paints nothing itself here
 * but carries the level and the motion. Height, offset and scene size meet in one placement step,
 * which keeps the bottle's widgets aligned. The level is settled anew whenever it or the motion
 * changes.
 */
#include "Screens/NoltBottle/VoskBottleNoltScene.h"

#include "Screens/NoltBottle/NoltGlassRefraction.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Screens/NoltBottle/VoskBottleRefraction.h"
#include "Screens/NoltBottle/VoskBottleSceneGlass.h"
#include "Views/Animation/ReducedMotion.h"

#include <algorithm>
#include <cmath>

namespace vosk {

VoskBottleNoltScene::VoskBottleNoltScene(QWidget* behind, NoltSloshMotion& motion, QWidget* parent)
    : QWidget(parent)
    , m_behind(behind)
    , m_motion(motion)
    , m_bottle(new VoskBottleNoltView(this))
    , m_refractionLayer(new VoskBottleRefraction(behind, m_bottle, this))
    , m_glass(new VoskBottleSceneGlass(m_bottle, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Reparenting makes the scene the owner, which deletes the view with its other children.
    m_behind->setParent(this);
    m_behind->lower();
    m_glass->stackUnder(m_bottle);
    m_refractionLayer->stackUnder(m_glass);
    m_refractionLayer->hide();
    m_glass->hide();
    // The liquid is drawn under the glass's bending, with what lies behind,
    // and the glass over it with its shadows.
    m_bottle->setDrawsItself(false);
    m_bottle->hide();
    // Connected before the bottle is given the motion, so on each change the level is settled
    // before the bottle's own handler runs.
    connect(&m_motion, &NoltSloshMotion::changed, this, &VoskBottleNoltScene::showLiquid);
    connect(&ReducedMotion::shared(), &ReducedMotion::changed, m_refractionLayer, qOverload<>(&QWidget::update));
    m_bottle->setMotion(&m_motion);
    showLiquid();
}

void VoskBottleNoltScene::setLevel(double level)
{
    m_level = level;
    showLiquid();
}

void VoskBottleNoltScene::setBottle(double height, QPointF offsetFromCentre)
{
    // A height that is not finite counts as 0, like a negative one, so no NaN reaches the
    // geometry.
    m_bottleHeight = std::isfinite(height) ? std::max(height, 0.0) : 0.0;
    m_bottleOffset = offsetFromCentre;
    placeBottle();
}

void VoskBottleNoltScene::setReveal(double reveal)
{
    m_reveal = std::clamp(std::isfinite(reveal) ? reveal : 0.0, 0.0, 1.0);
    m_glass->setReveal(m_reveal);
    m_glass->setVisible(m_reveal > 0);
    m_bottle->setVisible(m_reveal > 0);
    m_refractionLayer->setStrength(m_refraction, m_reveal);
    m_refractionLayer->setVisible(m_reveal > 0);
}

void VoskBottleNoltScene::setRefraction(double refraction)
{
    m_refraction = std::clamp(std::isfinite(refraction) ? refraction : 0.0, 0.0, NoltGlassRefraction::strongest);
    m_refractionLayer->setStrength(m_refraction, m_reveal);
}

void VoskBottleNoltScene::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_behind->setGeometry(rect());
    placeBottle();
}

void VoskBottleNoltScene::placeBottle()
{
    const double width = m_bottleHeight * VoskBottleNoltView::widthPerHeight;
    const QPointF centre = QPointF(this->width() / 2.0, height() / 2.0) + m_bottleOffset;
    // Rounds outward to whole points: a left edge at 10.4 becomes 10 and a right edge at 50.2
    // becomes 51.
    const QRect placed = QRectF(centre.x() - width / 2, centre.y() - m_bottleHeight / 2, width, m_bottleHeight).toAlignedRect();
    m_bottle->setGeometry(placed);
    m_refractionLayer->setGeometry(placed);
    m_glass->setGeometry(VoskBottleSceneGlass::placeFor(placed));
}

void VoskBottleNoltScene::showLiquid()
{
    // m_level itself is kept during the hold, so the drink returns with the first change after it
    // ends.
    m_bottle->setLevel(m_motion.isHeldEmpty() ? 0.0 : m_level);
    m_refractionLayer->update();
}

} // namespace vosk
