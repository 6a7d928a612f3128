/*
 * Side-effect-free decisions for the roadmap's bar, canvas and composer. The caller gathers the
 * chat's and the project's current values and passes them in, so each answer depends on its
 * arguments alone.
 */
#include "Core/Workspace/WorkspaceRoadmapRules.h"

namespace vosk::WorkspaceRoadmapRules {

bool hasRoadmapToShow(bool isProbeKnown, const Roadmap& roadmap)
{
    return isProbeKnown && !roadmap.items.empty();
}

bool canResumePausedRequest(bool hasResumableRequest, bool isProcessing)
{
    return hasResumableRequest && !isProcessing;
}

std::optional<QString> workingGlyphItemID(const Roadmap& roadmap, const GlyphInputs& inputs)
{
    // The order decides: a finished item hides the glyph even while a turn is running.
    if (inputs.showsFinishedItem)
        return std::nullopt;
    if (inputs.isProcessing && inputs.workingItemID)
        return inputs.workingItemID;
    // Also reached when a turn runs without an item of its own.
    if (const std::optional<RoadmapItem> working = roadmap.workingItem())
        return working->id;
    return std::nullopt;
}

std::optional<QImage> workingItemGlyph(const Roadmap& roadmap, const QHash<QString, QImage>& glyphs,
                                       const GlyphInputs& inputs)
{
    const std::optional<QString> itemID = workingGlyphItemID(roadmap, inputs);
    if (!itemID)
        return std::nullopt;
    const auto glyph = glyphs.constFind(*itemID);
    // An item without a drawn glyph gives none, not an empty image.
    if (glyph == glyphs.constEnd())
        return std::nullopt;
    return *glyph;
}

bool isRoadmapStartDisabled(bool canStartRoadmapItem, const Roadmap& roadmap,
                            const std::function<bool(const QString& itemID)>& isTakenElsewhere)
{
    if (!canStartRoadmapItem)
        return true;
    // With no item in progress starting is allowed, and the callback is not asked.
    const std::optional<RoadmapItem> working = roadmap.workingItem();
    return working && isTakenElsewhere(working->id);
}

bool isComposerInFront(const ComposerLanding& landing)
{
    return landing.isKeyboardVisible || landing.hasDraftText || landing.hasPendingAttachments
        || landing.canResumePausedRequest;
}

} // namespace vosk::WorkspaceRoadmapRules
