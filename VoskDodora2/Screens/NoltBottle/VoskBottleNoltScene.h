#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace vosk {

class NoltSloshMotion;
class VoskBottleNoltView;
class VoskBottleRefraction;
class VoskBottleSceneGlass;

// The bottle with its liquid over a view that fills the scene: the bottle
// stands at the scene's centre moved by an offset, drawn at a given height,
// and shows in proportion to its reveal; its glass bends the view and the
// liquid behind it, and it casts two shadows. The liquid is the given
// motion's, drawn empty while the motion is held empty. Takes no clicks.
// Main thread.
class VoskBottleNoltScene final : public QWidget {
    Q_OBJECT

public:
    // behind: the view under the bottle, taken over; motion: shared, kept
    // by its owner for longer than the scene.
    VoskBottleNoltScene(QWidget* behind, NoltSloshMotion& motion, QWidget* parent = nullptr);

    VoskBottleNoltView* bottle() const { return m_bottle; }
    QWidget* behind() const { return m_behind; }

    double level() const { return m_level; }
    void setLevel(double level);
    // Where and how tall the bottle is drawn.
    void setBottle(double height, QPointF offsetFromCentre);
    double bottleHeight() const { return m_bottleHeight; }
    QPointF bottleOffset() const { return m_bottleOffset; }
    // 0 hidden to 1 fully shown.
    double reveal() const { return m_reveal; }
    void setReveal(double reveal);
    // How strongly the glass bends what lies behind it, 0…0.97; the reveal
    // scales it, so a hidden bottle bends nothing.
    double refraction() const { return m_refraction; }
    void setRefraction(double refraction);
    VoskBottleRefraction* refractionLayer() const { return m_refractionLayer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBottle();
    void showLiquid();

    QWidget* m_behind;
    NoltSloshMotion& m_motion;
    VoskBottleNoltView* m_bottle;
    VoskBottleRefraction* m_refractionLayer;
    VoskBottleSceneGlass* m_glass;
    double m_level = 0;
    double m_bottleHeight = 0;
    QPointF m_bottleOffset;
    double m_reveal = 0;
    double m_refraction = 0;
};

} // namespace vosk
