#pragma once

#include "Foundation/Date.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vosk {

// The date of a file whose modification date could not be read: it sorts
// after every real one (the first day of year 1).
inline constexpr duzudevi::Date artifactDistantPast = duzudevi::Date::fromSecondsSinceReference(-63114076800.0);

// One file found in a scratchpad, by its path below the scratchpad.
struct ScratchpadFile {
    // "/"-separated, without a leading "/".
    QString path;
    qint64 byteCount = 0;
    duzudevi::Date modifiedAt = artifactDistantPast;

    bool operator==(const ScratchpadFile&) const = default;
};

// A chat whose scratchpad is looked through.
struct ArtifactSource {
    QString chatID;
    QString chatTitle;
    std::optional<QString> projectID;
    QString scratchpad;

    bool operator==(const ArtifactSource&) const = default;
};

// One file of a chat's scratchpad as the artifact screens show it.
struct ArtifactItem {
    QString chatID;
    QString chatTitle;
    QString path;
    QString rootURL;
    // rootURL with path appended.
    QString fileURL;
    qint64 byteCount = 0;
    duzudevi::Date modifiedAt = artifactDistantPast;

    QString id() const { return chatID + u'/' + path; }
    static ArtifactItem make(const ArtifactSource& source, const ScratchpadFile& file);

    bool operator==(const ArtifactItem&) const = default;
};

} // namespace vosk
