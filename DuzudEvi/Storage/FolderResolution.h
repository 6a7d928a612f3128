#pragma once

#include "Json/JsonReader.h"

#include <QString>
#include <optional>

namespace duzudevi {

// Where a chat's folder led when it became a chat's folder: its path and the
// real folder it resolved to then. A command can often write a folder's
// parent (a project under /tmp, or inside another chat's folder) and leave a
// link in the folder's place; resolving the path afresh would then take
// wherever the link leads, the home folder among them, for the project. So
// the tools and the shell hold the path to this record and refuse it once it
// leads elsewhere. A folder given through a link from the start keeps working,
// as long as the link still leads where it did.
struct FolderResolution {
    QString path; // standardized, links not resolved
    QString canonical; // the real folder, links resolved

    // The folder as it resolves now; none when the path leads through a dangling link.
    static std::optional<FolderResolution> current(const QString& path);

    // Why the folder may no longer be used: its path now resolves elsewhere
    // than recorded. None while it leads where it did, or to nothing there.
    std::optional<QString> changeRefusal() const;
    // The sentence for a folder that now leads to `now` instead of `recorded`.
    static QString changeSentence(const QString& path, const QString& now, const QString& recorded);

    static FolderResolution fromJson(const JsonObjectReader& reader);
    Json toJson() const;
    bool operator==(const FolderResolution&) const = default;
};

} // namespace duzudevi
