#pragma once

#include "Core/NoltDrink/NoltIce.h"
#include "Core/NoltDrink/NoltPearls.h"
#include "Core/NoltDrink/NoltRandom.h"
#include "Core/NoltDrink/NoltSlosh.h"
#include "Core/NoltDrink/NoltSyrup.h"

#include <memory>
#include <optional>

namespace vosk {

// How a flavour's drink is poured into an empty bottle.
enum class NoltPour { plain, latte, pearlsLast, iced, icedTea, syrupSwirl };

// Where a pour stands: the shot, rest and main pour of a latte; the tea and
// then the pearls; the ice, base, layer and its sinking of iced drinks; the
// fill and then the syrup of a syrup drink; `done` when the liquid simply
// follows its target.
enum class NoltPourStage { done, shot, rest, nolt, tea, pearls, ice, icedBase, layerOver, layerSinking, syrupNolt, syrup };

// The whole simulated drink of one bottle: the liquid, its pearls and ice,
// and the timed pour programme that fills it. Its driver steps it once per
// frame and stops the frames once it is idle.
struct NoltDrink {
    NoltSlosh slosh;
    std::optional<NoltPearls> pearls;
    std::optional<NoltIce> ice;
    NoltPour pour = NoltPour::plain;
    // The fill fraction to show.
    double target = 0;
    bool isTracking = false;
    bool isHeldEmpty = false;
    // Device gravity with y up, in g, and the sideways push in g.
    NoltVector gravity{0, -1};
    double push = 0;

    NoltPourStage stage = NoltPourStage::done;
    double stageTime = 0;
    double dropClock = 0;
    // 0 shot colour only, 1 drink colour only.
    double latteMix = 1;
    double foamShare = 1;
    double steam = 0;
    double layerShare = 0;
    double layerSpread = 0;
    std::optional<double> syrupTime;
    std::unique_ptr<NoltRandom> dropGenerator = NoltRandom::system();

    // The first picture of a bottle at a fill level: the liquid at rest
    // there (or empty when held), the pearls and ice settled when the
    // flavour has them, an iced drink's layer finished.
    void setUp(double level, bool hasPearls, bool hasIce);
    // One frame of dt seconds: the liquid follows the stage's level, the
    // programme moves on, the pearls and ice step.
    void advance(double dt);
    // Nothing moves and nothing will until poked.
    bool isIdle() const;
    void kick(double strength);
    // Empties the bottle and ends any pour; stays empty until poured.
    void empty();
    void boil();

    // Starts the flavour's pour from an empty bottle.
    void reset();
    // The fill fraction the liquid follows this frame.
    double pourLevel() const;
    void advanceStage(double dt);
    // How far an iced drink's layer has spread `time` seconds after it began.
    double spreadCurve(double time) const;
    // The syrup streaks while the syrup runs.
    std::optional<NoltSyrup> syrup() const;

private:
    bool stageAnimatesLevel() const;
    void goTo(NoltPourStage next);
    // Spends the drop clock on dropping one waiting item per period.
    template <typename Items>
    void dropWhileWaiting(std::optional<Items>& items, double period);
    void runSyrup(double time);
};

} // namespace vosk
