#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace duzudevi {

// One temporary a file-tool write is about to make, as its process records it
// beforehand: the folder by path and by identity (device and inode), so that
// the next launch removes exactly this name, and only from this folder.
struct RecordedTemporary {
    QString folder;
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray name;

    bool operator==(const RecordedTemporary&) const = default;

    // The entry as a record holds it, without its end: "<device>:<inode>:<name>:<folder>".
    QByteArray encoded() const;
    // An entry read back; nothing for one that is not a temporary's entry
    // (damaged, or a name the tools never give), which the launch skips.
    static std::optional<RecordedTemporary> decoded(QByteArrayView entry);
};

} // namespace duzudevi
