#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Storage/FolderResolution.h"

#include <QString>

#include <optional>

namespace vosk {

// Where a publishing run reads a web app: the repository's folder and the
// record of where its project's folder led when it became a project. A
// command can leave a link in a project folder's place; reading the path
// afresh would then publish wherever the link leads, so the run reads the
// real folder of the record, as the file tools do, and refuses once the
// folder leads elsewhere.
struct PublishSource {
    QString repository;
    // None for a folder that is no project's: it is read as it is.
    std::optional<duzudevi::FolderResolution> projectFolder;

    // The repository with the record of the project that owns it. Main thread.
    static PublishSource of(const ScopedRepository& repository);

    // The folder to read: the repository inside the real folder of the
    // record (a repository above the project folder as it is). Throws
    // UserFacingError with the record's refusal once the project folder
    // leads elsewhere than recorded.
    QString folderToRead() const;

    bool operator==(const PublishSource&) const = default;
};

} // namespace vosk
