#pragma once

#include "Core/Roadmap/Roadmap.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// What the workspace's roadmap bar, canvas and composer switch decide from
// the chat and the project's roadmap. Plain inputs, no state.
namespace vosk::WorkspaceRoadmapRules {

// Whether the bar and the canvas have anything to show: a roadmap applies to
// the project and holds at least one item.
bool hasRoadmapToShow(bool isProbeKnown, const Roadmap& roadmap);

// A paused request waits and nothing runs: the composer can resume it.
bool canResumePausedRequest(bool hasResumableRequest, bool isProcessing);

struct GlyphInputs {
    bool isProcessing = false;
    std::optional<QString> workingItemID;
    bool showsFinishedItem = false;
};
// The item whose glyph stands for the work in progress: the one the running
// turn builds, else the roadmap's in-progress item; none while a finished
// item shows.
std::optional<QString> workingGlyphItemID(const Roadmap& roadmap, const GlyphInputs& inputs);
// That item's drawn glyph; none when it has none.
std::optional<QImage> workingItemGlyph(const Roadmap& roadmap, const QHash<QString, QImage>& glyphs,
                                       const GlyphInputs& inputs);

// Starting is refused while the chat cannot start an item, or while another
// running chat builds the roadmap's in-progress item.
bool isRoadmapStartDisabled(bool canStartRoadmapItem, const Roadmap& roadmap,
                            const std::function<bool(const QString& itemID)>& isTakenElsewhere);

struct ComposerLanding {
    bool isKeyboardVisible = false;
    bool hasDraftText = false;
    bool hasPendingAttachments = false;
    bool canResumePausedRequest = false;
};
// After a roadmap lands: the composer stays in front while the person is at
// it or a paused request can be resumed; otherwise the roadmap comes forward.
bool isComposerInFront(const ComposerLanding& landing);

} // namespace vosk::WorkspaceRoadmapRules
