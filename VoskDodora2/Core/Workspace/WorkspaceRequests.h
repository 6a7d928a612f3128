#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/RepoType.h"

#include "Foundation/Date.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// The small requests the workspace holds while a sheet or a later step
// waits for them.

// Asks the person which kind of software a repository is.
struct RepoTypeRequest {
    ScopedRepository repository;

    // Requests are told apart by their repository's key.
    const QString& id() const { return repository.key; }
    bool operator==(const RepoTypeRequest&) const = default;
};

// A web run of one repository of a known kind.
struct WebRunTarget {
    ScopedRepository repository;
    RepoType type = RepoType::webApp;

    bool operator==(const WebRunTarget&) const = default;
};

// A preview to open once the run it waits for is there.
struct PendingPreviewOpen {
    WebRunTarget target;
    QUrl url;

    bool operator==(const PendingPreviewOpen&) const = default;
};

// The person's current visit of the roadmap, for analytics.
struct RoadmapViewing {
    duzudevi::Date since;
    QString source;
    std::optional<QString> startedItemID;

    bool operator==(const RoadmapViewing&) const = default;
};

} // namespace vosk
