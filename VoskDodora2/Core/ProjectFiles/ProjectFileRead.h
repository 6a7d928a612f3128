#pragma once

#include "Core/FilePreview/FilePreviewContent.h"

#include <QString>

namespace vosk {

// One file of a project read for its page. The file is opened without
// following a final link, and read only when the file actually opened still
// lies inside the root with every link resolved: a path changed into a link
// out of the root since it was checked is refused, not read.
struct ProjectFileRead {
    enum class Outcome { read, outsideRoot, missing };

    Outcome outcome = Outcome::missing;
    // read: what a preview shows of it (unavailable for a file it cannot show).
    FilePreviewContent content;

    // Blocking (for a worker thread).
    static ProjectFileRead load(const QString& rootURL, const QString& fileURL);
};

} // namespace vosk
