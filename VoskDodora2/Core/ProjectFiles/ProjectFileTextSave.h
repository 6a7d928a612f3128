#pragma once

#include "Core/ProjectFiles/ProjectFileStamp.h"
#include "Core/ProjectFiles/ProjectLoadedTextFile.h"

#include <QString>

#include <optional>

namespace vosk {

// Whether a save may replace a file that changed on disk since it was loaded.
enum class ProjectFileConflictRule { keepChangesOnDisk, overwrite };

// What saving an edited project file came to.
struct ProjectFileTextSaveOutcome {
    enum class Kind { saved, changedOnDisk, outsideRoot, failed };

    Kind kind = Kind::failed;
    // saved: the written text with the file's new stamp.
    std::optional<ProjectLoadedTextFile> file;
    // outsideRoot, failed: a localized sentence to show.
    QString message;
    // failed: a short text that tells failures apart in analytics, without
    // paths: "write_failed", "unreadable_file", "missing_folder" or "unencodable_text".
    QString analyticsErrorDetail;
};

// Writes the text to the project file as UTF-8 without a byte order mark,
// atomically and keeping the file's permissions; a final link inside the
// root whose target is inside is written through. Refuses a file outside
// the root, also one a link swapped into the path leads to, and, unless the
// rule says overwrite, a file whose stamp is no longer expectedStamp (a file
// gone since is changed too; overwriting writes it anew). Failures are
// logged. Blocking (for a worker thread).
ProjectFileTextSaveOutcome saveProjectFileText(const QString& rootURL, const QString& fileURL, const QString& text,
                                               const ProjectFileStamp& expectedStamp, ProjectFileConflictRule rule);

} // namespace vosk
