#pragma once

#include "Core/NoltDrink/NoltDrink.h"

#include <QObject>

#include <optional>

namespace vosk {

// The live drink behind a bottle on screen, one per flavour for the run:
// the simulated liquid with its pearls, ice and pour programme, and the
// frames that move it. It ticks while something moves and stops by itself
// once the drink is still; the bottle views showing it hand it the frames
// of the app's one frame ticker while it ticks. This computer has no
// device-motion sensor, so gravity stays upright; taps, drags, pours and
// boils move the drink. Main thread.
class NoltSloshMotion final : public QObject {
    Q_OBJECT

public:
    explicit NoltSloshMotion(QObject* parent = nullptr);
    ~NoltSloshMotion() override;

    const NoltDrink& drink() const { return m_drink; }
    const NoltSlosh& slosh() const { return m_drink.slosh; }
    std::optional<NoltSyrup> syrup() const { return m_drink.syrup(); }

    // Set once a bottle has taken the motion up.
    bool isConfigured() const { return m_isConfigured; }
    // When set, the bottle that takes the motion up pours it from empty
    // and clears the flag.
    bool startsEmpty() const { return m_startsEmpty; }
    void setStartsEmpty(bool startsEmpty);
    // While set, the bottle stays empty until a pour is asked for.
    bool isHeldEmpty() const { return m_drink.isHeldEmpty; }
    bool respondsToMotion() const { return m_respondsToMotion; }

    bool hasPearls() const { return m_hasPearls; }
    void setHasPearls(bool hasPearls);
    bool hasIce() const { return m_hasIce; }
    void setHasIce(bool hasIce);
    NoltPour pour() const { return m_drink.pour; }
    void setPour(NoltPour pour);
    // The fill fraction to show; not a number counts as empty.
    double target() const { return m_drink.target; }
    void setTarget(double target);
    // A gesture is dragging the bottle: the level follows at once.
    bool isTracking() const { return m_drink.isTracking; }
    void setTracking(bool tracking);

    // A bottle of the given size in points starts showing the motion. The
    // first call fixes the starting picture at the level; later ones only
    // update the size and the wish for motion.
    void configure(double width, double height, double level, bool respondsToMotion);
    // Ticks until the drink is still again.
    void start();
    // Stops ticking.
    void stop();
    void startTicking();
    void stopTicking();
    bool isTicking() const { return m_isTicking; }
    // One frame at a timestamp in seconds; the first after ticking starts
    // only notes the time, and a second one at the same time is the same
    // frame handed by another view.
    void tick(double timestamp);

    // A tap or shake of the given strength.
    void kick(double strength);
    // Empties the bottle and keeps it empty until poured again.
    void holdEmpty();
    // Pours the bottle from empty: at once when a bottle has taken the
    // motion up, else when one does.
    void releaseHeldEmpty();
    // Starts the flavour's pour from an empty bottle; callers then start.
    void reset();
    // The liquid surges, domes and froths for two and a half seconds.
    void boil();

    // The views showing this shared motion; the last to leave stops it.
    int viewers() const { return m_viewers; }
    void addViewer();
    void removeViewer();

signals:
    // Something drawn changed.
    void changed();
    void tickingChanged(bool isTicking);

private:
    NoltDrink m_drink;
    bool m_hasPearls = false;
    bool m_hasIce = false;
    bool m_isConfigured = false;
    bool m_startsEmpty = false;
    bool m_respondsToMotion = true;
    bool m_isTicking = false;
    int m_viewers = 0;
    std::optional<double> m_lastTick;
};

} // namespace vosk
