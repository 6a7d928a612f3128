/*
 * Sorts a file by its extension and names the result for display. The extension is lowercased
 * before comparing, so "JSON" and "json" give equal values, and its text is kept only when no
 * named kind matches.
 */
#include "ToolEngine/FileType.h"

namespace duzudevi {

FileType FileType::fromExtension(const QString& fileExtension)
{
    const QString extension = fileExtension.toLower();
    if (extension == u"swift")
        return FileType{Kind::swift, {}};
    if (extension == u"plist")
        return FileType{Kind::plist, {}};
    if (extension == u"json")
        return FileType{Kind::json, {}};
    if (extension == u"xml")
        return FileType{Kind::xml, {}};
    if (extension == u"txt" || extension == u"md")
        return FileType{Kind::text, {}};
    return FileType{Kind::other, extension};
}

QString FileType::displayName() const
{
    switch (kind) {
    case Kind::swift:
        return QStringLiteral("Swift");
    case Kind::plist:
        return QStringLiteral("Property List");
    case Kind::json:
        return QStringLiteral("JSON");
    case Kind::xml:
        return QStringLiteral("XML");
    case Kind::text:
        return QStringLiteral("Text");
    case Kind::other:
        break;
    }
    // Reached only for other files: "cpp" is shown as "CPP", and an empty extension gives an empty
    // name.
    return otherExtension.toUpper();
}

} // namespace duzudevi
