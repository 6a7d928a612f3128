#pragma once

#include "Core/Roadmap/Roadmap.h"
#include "Core/Workspace/WorkspaceRequests.h"

#include "Foundation/Date.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The properties of the workspace's roadmap analytics events, built from
// plain values so that every key and value can be checked.
namespace vosk::RoadmapEvents {

// "roadmap_opened": the source, the counts, and the item when one is named.
QVariantMap opened(const QString& source, const Roadmap& roadmap, const std::optional<QString>& itemID);
// "roadmap_viewed": the visit's source and whole seconds (truncated toward
// zero, never below zero), the counts, and the item started during it.
QVariantMap viewed(const RoadmapViewing& visit, duzudevi::Date now, const Roadmap& roadmap);
// "roadmap_item_started": the item, its status and 1-based place (0 when
// the roadmap does not hold it), and the counts.
QVariantMap itemStarted(const RoadmapItem& item, const QString& source, const Roadmap& roadmap);
// "roadmap_run_tapped" from the status bar.
QVariantMap runTapped(bool wasRuntimeOpen, const std::optional<QString>& finishedItemID);
// "roadmap_composer_switched".
QVariantMap composerSwitched(bool revealsComposer, const QString& reason, bool hasText, bool isProcessing);

} // namespace vosk::RoadmapEvents
