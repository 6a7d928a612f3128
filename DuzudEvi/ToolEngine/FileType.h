#pragma once

#include <QString>

namespace duzudevi {

// What kind of project file a file is, told by its extension alone.
struct FileType {
    enum class Kind { swift, plist, json, xml, text, other };

    Kind kind = Kind::other;
    // The lowercase extension of an `other` file; empty for the named kinds.
    QString otherExtension;

    static FileType fromExtension(const QString& fileExtension);

    // "Swift", "Property List", "JSON", "XML", "Text", or the extension of any
    // other file in upper case.
    QString displayName() const;

    bool operator==(const FileType&) const = default;
};

} // namespace duzudevi
