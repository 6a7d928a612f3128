#pragma once

#include "Foundation/FolderIdentity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace duzudevi {

// One temporary a file-tool write is about to make, as its process records it
// beforehand: the folder by path and by identity, so that the next launch
// removes exactly this name, and only from this folder.
struct RecordedTemporary {
    QString folder;
    FolderIdentity identity;
    QByteArray name;

    bool operator==(const RecordedTemporary&) const = default;

    // The entry as a record holds it, without its end:
    // "<device>:<inode>:<birth time>:<name>:<folder>", the birth time
    // "<seconds>.<nanoseconds>", or "-" where the file system keeps none.
    QByteArray encoded() const;
    // An entry read back, also one of an earlier version, which had no birth
    // time ("<device>:<inode>:<name>:<folder>"); nothing for one that is not a
    // temporary's entry (damaged, or a name the tools never give), which the
    // launch skips.
    static std::optional<RecordedTemporary> decoded(QByteArrayView entry);
};

} // namespace duzudevi
