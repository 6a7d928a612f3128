#pragma once

#include "Screens/NoltBottle/NoltBoilHaptics.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/NoltSteadyPath.h"
#include "Views/Animation/FrameTicker.h"
#include "Views/Style/NoltFlavor.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPainter;

namespace vosk {

class VoskBottleVapour;



// The mascot's bottle: a glass outline holding the flavour's drink up to a
// fill level. Given a motion, it shows that live drink (sloshing, pouring,
// ice, pearls, syrup, boil) and hands it frames while it moves; without
// one, or while the desktop asks for reduced motion, the drink stands still
// at the level. It takes no clicks. Main thread.
class VoskBottleNoltView : public QWidget {
    Q_OBJECT

public:
    static constexpr double widthPerHeight = 138.0 / 265.0;

    explicit VoskBottleNoltView(QWidget* parent = nullptr, FrameTicker& ticker = FrameTicker::shared());
    ~VoskBottleNoltView() override;

    double level() const { return m_level; }
    // The fill fraction, clamped to 0…1; not a number counts as empty.
    void setLevel(double level);
    NoltFlavor flavor() const { return m_flavor; }
    void setFlavor(NoltFlavor flavor);
    // The bottle height the drawing is sized for; the drawing is then scaled
    // to the height it is given, so its lines shrink with it. None or 0
    // draws at the given size.
    void setDrawnHeight(std::optional<double> drawnHeight);
    // The width of the glass's lines, in multiples of one point.
    void setLineScale(double lineScale);
    // The live drink to show, shared with other views and kept by its
    // owner for longer than this view; none for a still drink.
    void setMotion(NoltSloshMotion* motion);
    NoltSloshMotion* motion() const { return m_motion; }
    // Boils the drink once, with the boil's haptics: each call is one more boil.
    void boil();

    // Where the bottle stands in a widget of the given size: the full
    // height at the top-left corner with a drawn height, else fitted and
    // centred.
    QRectF bottleRect(QSizeF available) const;
    // Whether the drawing follows the motion now.
    bool isShowingMotion() const;
    // Whether the view draws its drink and glass itself; a scene that bends
    // the drink with what lies behind the glass and casts the glass's
    // shadows draws both in its place.
    void setDrawsItself(bool drawsItself);
    // The drink as the view shows it now (live, still or held empty), for
    // a bottle drawn in `bottle`.
    void paintLiquid(QPainter& painter, const QRectF& bottle) const;
    // The glass over the drink, for a bottle drawn in `bottle`.
    void paintGlass(QPainter& painter, const QRectF& bottle) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void takeUpMotion();
    void countAsViewer(bool counted);
    void followTicking();
    // The steam over the mouth of a hot or boiling drink, while it moves.
    void showVapour();

    FrameTicker& m_ticker;
    double m_level = 0;
    NoltFlavor m_flavor = NoltFlavor::classic;
    std::optional<double> m_drawnHeight;
    double m_lineScale = 1;
    bool m_drawsItself = true;
    QPointer<NoltSloshMotion> m_motion;
    QMetaObject::Connection m_motionChanged;
    QMetaObject::Connection m_motionTicking;
    FrameTicker::Subscription m_frames;
    // Counted once among the motion's viewers while shown, uncounted once.
    bool m_isCounted = false;
    // The glass's body and outline, which stand still while the drink moves.
    mutable NoltSteadyPath m_glassBody;
    mutable NoltSteadyPath m_outline;
    // Beside this view in its parent, so that it can rise above the bottle.
    QPointer<VoskBottleVapour> m_vapour;
    // Made the first time the bottle boils.
    std::optional<NoltBoilHaptics> m_boilHaptics;
};

} // namespace vosk
