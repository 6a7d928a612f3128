/*
 * Records where a folder's path leads and later compares that with where it leads now. The check
 * resolves the stored path afresh and returns a sentence to show when the result differs, or
 * nothing when it matches. The JSON form carries both paths.
 */
#include "Storage/FolderResolution.h"

#include "Foundation/Paths.h"
#include "Json/JsonObjectWriter.h"

namespace duzudevi {

std::optional<FolderResolution> FolderResolution::current(const QString& path)
{
    const QString standardized = Paths::standardized(path);
    const std::optional<QString> canonical = Paths::canonical(standardized);
    if (!canonical)
        return std::nullopt;
    return FolderResolution{standardized, *canonical};
}

std::optional<QString> FolderResolution::changeRefusal() const
{
    const std::optional<FolderResolution> now = current(path);
    if (!now)
        return changeSentence(path, QStringLiteral("a link that leads nowhere"), canonical);
    // For /tmp/p recorded as /tmp/p and since replaced by a link to /home, this compares /home
    // with /tmp/p and refuses.
    if (now->canonical == canonical)
        return std::nullopt;
    return changeSentence(path, now->canonical, canonical);
}

QString FolderResolution::changeSentence(const QString& path, const QString& now, const QString& recorded)
{
    return QStringLiteral("%1 now leads to %2, no longer to %3 as when it became this chat's folder: it was moved or "
                          "replaced by a link, so nothing is done there. Adding the folder to the app again makes it "
                          "a project where it now leads.")
        .arg(path, now, recorded);
}

FolderResolution FolderResolution::fromJson(const JsonObjectReader& reader)
{
    // Both values are taken as stored. Resolving the path here instead would accept whatever it
    // leads to now.
    return {reader.get<QString>("path"), reader.get<QString>("canonical")};
}

Json FolderResolution::toJson() const
{
    return JsonObjectWriter().put("path", path).put("canonical", canonical).take();
}

} // namespace duzudevi
