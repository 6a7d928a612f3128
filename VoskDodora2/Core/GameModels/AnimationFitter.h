#pragma once

#include "Core/GameModels/ModelSkeleton.h"
#include "Foundation/UserFacingError.h"

#include <array>
#include <map>
#include <vector>

// Fits a clip of a library animation pack onto a character's own skeleton,
// calibrated by the running clip both were rigged with: each joint's
// constant turn from the pack's bone to the character's, the hips moved
// along the animation's path at the character's scale from its running start.
namespace vosk::AnimationFitter {

class Failure : public duzudevi::UserFacingError {
public:
    static Failure differentSkeletons(const QString& joint);

private:
    using UserFacingError::UserFacingError;
};

struct Fitted {
    std::vector<double> times;
    // Character node index to one local rotation per key time.
    std::map<qint64, std::vector<Quatd>> rotations;
    qint64 hips = -1;
    std::vector<std::array<double, 3>> hipsTranslations;
};

std::array<double, 3> hipsStart(const ModelSkeleton& skeleton, const ModelSkeleton::Clip& clip);
double heightSpan(const ModelSkeleton& skeleton);
std::map<QString, Quatd> runningOffsets(const ModelSkeleton::Clip& packRunning, const ModelSkeleton& packSkeleton,
                                        const ModelSkeleton::Clip& referenceRunning, const ModelSkeleton& referenceSkeleton);
Fitted fit(const ModelSkeleton::Clip& animation, const ModelSkeleton& animationSkeleton,
           const ModelSkeleton::Clip& packRunning, const ModelSkeleton& packSkeleton, const ModelSkeleton& character,
           const ModelSkeleton& reference, const ModelSkeleton::Clip& referenceRunning);

} // namespace vosk::AnimationFitter
