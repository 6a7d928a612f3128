#include "Core/GameModels/AnimationFitter.h"

#include <algorithm>
#include <limits>
#include <set>

namespace vosk::AnimationFitter {
namespace FitterParts {
namespace {

const QString hipsName = QStringLiteral("Hips");

std::set<QString> kindOf(const ModelSkeleton& skeleton)
{
    std::set<QString> names;
    for (const auto& [node, jointName] : skeleton.name)
        names.insert(jointName);
    return names;
}

void requireKind(const std::set<QString>& character, const ModelSkeleton& other)
{
    const std::set<QString> kind = kindOf(other);
    if (kind == character)
        return;
    std::vector<QString> difference;
    std::set_symmetric_difference(character.begin(), character.end(), kind.begin(), kind.end(), std::back_inserter(difference));
    throw Failure::differentSkeletons(difference.front());
}

double firstTime(const ModelSkeleton::Clip& clip)
{
    return clip.times.empty() ? 0 : clip.times.front();
}

} // namespace
} // namespace FitterParts

using namespace FitterParts;

Failure Failure::differentSkeletons(const QString& joint)
{
    return {QStringLiteral("The animation's skeleton is not this character's kind: they differ at ") + joint + u'.',
            QStringLiteral("different_skeletons")};
}

std::array<double, 3> hipsStart(const ModelSkeleton& skeleton, const ModelSkeleton::Clip& clip)
{
    const std::vector<Mat4d> world = skeleton.worldTransforms(skeleton.pose(clip, firstTime(clip)));
    const qint64 hips = skeleton.index.value(hipsName, -1);
    if (hips < 0 || hips >= qint64(world.size()))
        return {0, 0, 0};
    return world[std::size_t(hips)].translation();
}

double heightSpan(const ModelSkeleton& skeleton)
{
    if (skeleton.bind.isEmpty())
        return 1;
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (const Mat4d& matrix : skeleton.bind) {
        lowest = std::min(lowest, matrix.at(1, 3));
        highest = std::max(highest, matrix.at(1, 3));
    }
    return std::max(highest - lowest, 1e-9);
}

std::map<QString, Quatd> runningOffsets(const ModelSkeleton::Clip& packRunning, const ModelSkeleton& packSkeleton,
                                        const ModelSkeleton::Clip& referenceRunning, const ModelSkeleton& referenceSkeleton)
{
    std::map<QString, Quatd> sums;
    std::map<QString, Quatd> firsts;
    for (const double t : packRunning.times) {
        const std::vector<Mat4d> pack = packSkeleton.worldTransforms(packSkeleton.pose(packRunning, t));
        const std::vector<Mat4d> reference = referenceSkeleton.worldTransforms(referenceSkeleton.pose(referenceRunning, t));
        for (const qint64 joint : referenceSkeleton.joints) {
            const auto named = referenceSkeleton.name.find(joint);
            if (named == referenceSkeleton.name.end() || !packSkeleton.index.contains(named->second))
                continue;
            const qint64 packNode = packSkeleton.index.value(named->second);
            const Quatd p = Quatd::ofMatrix(pack[std::size_t(packNode)]);
            const Quatd r = Quatd::ofMatrix(reference[std::size_t(joint)]);
            const Quatd offset = p.inverse() * r;
            const auto first = firsts.find(named->second);
            if (first == firsts.end()) {
                firsts[named->second] = offset;
                sums[named->second] = offset;
            } else {
                sums[named->second] = sums[named->second] + (offset.dot(first->second) >= 0 ? offset : offset.negated());
            }
        }
    }
    for (auto& [jointName, sum] : sums)
        sum = sum.normalized();
    return sums;
}

Fitted fit(const ModelSkeleton::Clip& animation, const ModelSkeleton& animationSkeleton,
           const ModelSkeleton::Clip& packRunning, const ModelSkeleton& packSkeleton, const ModelSkeleton& character,
           const ModelSkeleton& reference, const ModelSkeleton::Clip& referenceRunning)
{
    const std::set<QString> kind = kindOf(character);
    requireKind(kind, animationSkeleton);
    requireKind(kind, packSkeleton);
    requireKind(kind, reference);
    if (!character.index.contains(hipsName) || !animationSkeleton.index.contains(hipsName))
        throw Failure::differentSkeletons(hipsName);

    const std::map<QString, Quatd> offsets = runningOffsets(packRunning, packSkeleton, referenceRunning, reference);
    const double scale = heightSpan(character) / heightSpan(animationSkeleton);
    const std::array<double, 3> packStart = hipsStart(packSkeleton, packRunning);
    const std::array<double, 3> characterStart = hipsStart(reference, referenceRunning);
    const std::vector<Mat4d> restWorld = character.worldTransforms({});
    const qint64 characterHips = character.index.value(hipsName);
    const qint64 animationHips = animationSkeleton.index.value(hipsName);

    Fitted fitted;
    fitted.times = animation.times;
    fitted.hips = characterHips;
    for (const double t : animation.times) {
        const std::vector<Mat4d> world = animationSkeleton.worldTransforms(animationSkeleton.pose(animation, t));
        const std::array<double, 3> moved = world[std::size_t(animationHips)].translation();
        std::array<double, 3> target{};
        for (std::size_t c = 0; c < 3; ++c)
            target[c] = characterStart[c] + scale * (moved[c] - packStart[c]);
        std::map<qint64, Mat4d> frame;
        for (const qint64 joint : character.order) {
            const QString jointName = character.name.at(joint);
            const qint64 source = animationSkeleton.index.value(jointName);
            const auto offset = offsets.find(jointName);
            const Quatd goal = (Quatd::ofMatrix(world[std::size_t(source)])
                                * (offset == offsets.end() ? Quatd::identity() : offset->second))
                                   .normalized();
            Mat4d parentWorld;
            if (const auto up = character.parent.find(joint); up != character.parent.end()) {
                const auto fittedParent = frame.find(up->second);
                if (fittedParent != frame.end())
                    parentWorld = fittedParent->second;
                else if (up->second >= 0 && up->second < qint64(restWorld.size()))
                    parentWorld = restWorld[std::size_t(up->second)];
            }
            const Quatd localRotation = (Quatd::ofMatrix(parentWorld).inverse() * goal).normalized();
            fitted.rotations[joint].push_back(localRotation);
            TRS local = character.rest[std::size_t(joint)];
            local.rotation = localRotation;
            if (joint == characterHips) {
                local.translation = parentWorld.inverse().transformPoint(target);
                fitted.hipsTranslations.push_back(local.translation);
            }
            frame[joint] = parentWorld * local.matrix();
        }
    }
    return fitted;
}

} // namespace vosk::AnimationFitter
