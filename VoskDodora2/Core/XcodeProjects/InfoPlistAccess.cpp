/*
 * Finds an app's Info.plist through its Xcode project and reads or sets single text values in it.
 * The calls that take a folder and a name open the project anew, resolve the path and pass it to
 * the calls that work on a known file. A change loads the whole property list, sets one key in
 * memory and writes the whole list back.
 */
#include "Core/XcodeProjects/InfoPlistAccess.h"

#include "Core/XcodeProjects/PropertyListFiles.h"
#include "Core/XcodeProjects/XcodeProjectError.h"

#include <QFileInfo>

namespace vosk::XcodeProjectManager {

namespace {

InfoPlistPlace placeOfApp(const ProjectFolder& folder, const QString& name)
{
    const OpenedXcodeProject project = open(folder);
    return infoPlistPlace(folder, project.file, appTarget(project.file), name);
}

} // namespace

InfoPlistPlace infoPlistPlace(const ProjectFolder& folder, const PbxProject& project,
                              const std::optional<QString>& target, const QString& name)
{
    InfoPlistPlace place;
    // Without a target no build setting can be looked up, so the path comes from the name alone.
    const std::optional<QString> setting =
        target ? buildSettingValue(project, *target, QStringLiteral("INFOPLIST_FILE")) : std::nullopt;
    // With no setting, the name "Demo" gives "Demo/Info.plist". A setting that is present but
    // blank still counts as one: it is trimmed to an empty path and the name is not used.
    const QString relative = setting ? setting->trimmed() : name + QStringLiteral("/Info.plist");
    place.path = resolvedProjectPath(folder, project, target.value_or(QString()), relative);
    place.exists = QFileInfo(place.path).isFile();
    // A file on disk wins over the setting. The comparison is exact, and a missing setting
    // compares unequal to "YES".
    place.generated = !place.exists && target
        && buildSettingValue(project, *target, QStringLiteral("GENERATE_INFOPLIST_FILE")) == QStringLiteral("YES");
    return place;
}

std::optional<QString> readInfoPlistFile(const QString& path, const QString& key)
{
    const std::optional<duzudevi::PropertyList> plist = PropertyListFiles::read(path);
    if (!plist)
        throw XcodeProjectError::infoPlistNotFound(path);
    const duzudevi::PropertyList::Dictionary* members = plist->dictionary();
    if (!members)
        return std::nullopt;
    const auto found = members->find(key);
    // A missing key and a value that is not text, such as a nested dictionary, give the same
    // answer: none.
    if (found == members->end() || !found->second.text())
        return std::nullopt;
    return *found->second.text();
}

duzudevi::PropertyList infoPlistWithValue(const QString& path, const QString& key, const QString& value)
{
    std::optional<duzudevi::PropertyList> plist = PropertyListFiles::read(path);
    if (!plist)
        throw XcodeProjectError::infoPlistNotFound(path);
    // Points into the local list, so the insertion below changes the very list that is returned.
    duzudevi::PropertyList::Dictionary* members = plist->dictionary();
    if (!members)
        throw XcodeProjectError::writeFailed(QStringLiteral("Failed to parse Info.plist"));
    // Replaces whatever value the key had, of any type, with a text.
    members->insert_or_assign(key, duzudevi::PropertyList(value));
    return *plist;
}

void setInfoPlistFileValue(const QString& path, const QString& key, const QString& value, const QString& root)
{
    // The new list is complete before the write starts, so a failure to read or parse throws with
    // the file untouched.
    PropertyListFiles::write(path, infoPlistWithValue(path, key, value), root);
}

std::optional<QString> readInfoPlist(const ProjectFolder& folder, const QString& name, const QString& key)
{
    // Only the path is used: whether the file exists or is generated is not looked at here.
    return readInfoPlistFile(placeOfApp(folder, name).path, key);
}

std::optional<QString> displayName(const ProjectFolder& folder, const QString& name)
{
    return readInfoPlist(folder, name, QStringLiteral("CFBundleDisplayName"));
}

std::optional<QString> version(const ProjectFolder& folder, const QString& name)
{
    return readInfoPlist(folder, name, QStringLiteral("CFBundleShortVersionString"));
}

std::optional<QString> build(const ProjectFolder& folder, const QString& name)
{
    return readInfoPlist(folder, name, QStringLiteral("CFBundleVersion"));
}

void setInfoPlistValue(const ProjectFolder& folder, const QString& name, const QString& key, const QString& value)
{
    setInfoPlistFileValue(placeOfApp(folder, name).path, key, value, folder.root);
}

void setDisplayName(const ProjectFolder& folder, const QString& name, const QString& value)
{
    setInfoPlistValue(folder, name, QStringLiteral("CFBundleDisplayName"), value);
}

void setVersion(const ProjectFolder& folder, const QString& name, const QString& value)
{
    setInfoPlistValue(folder, name, QStringLiteral("CFBundleShortVersionString"), value);
}

void setBuild(const ProjectFolder& folder, const QString& name, const QString& value)
{
    setInfoPlistValue(folder, name, QStringLiteral("CFBundleVersion"), value);
}

} // namespace vosk::XcodeProjectManager
