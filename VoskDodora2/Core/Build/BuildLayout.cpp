/*
 * Works out the folder layout of a build and translates paths within it, purely as text. make
 * derives the library from the scope's folders, and the other methods express paths relative to it
 * or to a folder below it. normalizePath handles relative paths and yields no leading slash, while
 * relativePath takes full paths and standardizes both sides before comparing them.
 */
#include "Core/Build/BuildLayout.h"

#include "Foundation/Paths.h"


namespace vosk {
namespace {

using duzudevi::Paths::standardized;

// Compares whole components, so "/w/App" and "/w/Apple" share "/w" and not "/w/App". With nothing
// in common the result is "/".
QString commonFolder(const QString& a, const QString& b)
{
    const QStringList first = a.split(u'/', Qt::SkipEmptyParts);
    const QStringList second = b.split(u'/', Qt::SkipEmptyParts);
    QStringList shared;
    for (qsizetype index = 0; index < std::min(first.size(), second.size()) && first[index] == second[index]; ++index)
        shared.append(first[index]);
    return u'/' + shared.join(u'/');
}

qsizetype sharedLeadingComponents(const QStringList& first, const QStringList& second)
{
    qsizetype shared = 0;
    while (shared < first.size() && shared < second.size() && first[shared] == second[shared])
        ++shared;
    return shared;
}

} // namespace

std::optional<BuildLayout> BuildLayout::make(const duzudevi::AgentScope& scope)
{
    if (!scope.root())
        return std::nullopt;
    QStringList folders;
    for (const QString& folder : scope.projectFolders())
        folders.append(standardized(folder));
    // Starting from parents keeps each project folder strictly below the library, so even a single
    // folder has a name there. With "/w/App" and "/w/Kit/Core" the parents are "/w" and "/w/Kit",
    // and the library becomes "/w".
    QString library = duzudevi::Paths::parent(folders.first());
    for (const QString& folder : folders)
        library = commonFolder(library, duzudevi::Paths::parent(folder));
    return BuildLayout{library, standardized(*scope.root()), folders};
}

QString BuildLayout::normalizePath(const QString& path)
{
    QStringList components;
    // Skipping empty parts also drops leading, doubled and trailing slashes. "App/./../../Kit"
    // becomes "Kit": the first ".." removes "App", the second finds nothing to remove.
    for (const QString& component : path.split(u'/', Qt::SkipEmptyParts)) {
        if (component == u".")
            continue;
        if (component == u"..") {
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components.append(component);
    }
    return components.isEmpty() ? QStringLiteral(".") : components.join(u'/');
}

QString BuildLayout::relativePath(const QString& path, const QString& base)
{
    const QString folder = standardized(base);
    const QString item = standardized(path);
    // The root already ends in a slash, so the prefix test below would look for "//" and miss.
    if (folder == u"/")
        return item.mid(1);
    // The added slash keeps "/w/App2" from counting as inside "/w/App".
    if (item.startsWith(folder + u'/'))
        return item.mid(folder.size() + 1);
    return duzudevi::Paths::lastComponent(item);
}

QString BuildLayout::relativePath(const QString& path, const BuildLayout& layout)
{
    return relativePath(path, layout.library);
}

QString BuildLayout::pathFromBase(const QString& path, const QString& base)
{
    const QString normal = normalizePath(path);
    if (normal == base)
        return QStringLiteral(".");
    if (normal.startsWith(base + u'/'))
        return normal.mid(base.size() + 1);
    // One ".." for each base component past the shared ones, then the rest of the path. From
    // "Projects/App" to "Projects/Kit/Kit.xcodeproj" one component is shared, which gives
    // "../Kit/Kit.xcodeproj".
    const QStringList baseComponents = base.split(u'/', Qt::SkipEmptyParts);
    const QStringList pathComponents = normal.split(u'/', Qt::SkipEmptyParts);
    const qsizetype shared = sharedLeadingComponents(baseComponents, pathComponents);
    QStringList walk;
    for (qsizetype index = shared; index < baseComponents.size(); ++index)
        walk.append(QStringLiteral(".."));
    walk.append(pathComponents.mid(shared));
    return walk.join(u'/');
}

XcodeBuildArguments BuildLayout::rebasedArguments(XcodeBuildArguments arguments, const QString& projectFolder) const
{
    const QString owner = relativePath(projectFolder, library);
    // Normalizing folds away steps out of the project folder: owner "App" with
    // "../Kit/Kit.xcworkspace" gives "Kit/Kit.xcworkspace".
    if (arguments.workspace)
        arguments.workspace = normalizePath(owner + u'/' + *arguments.workspace);
    if (arguments.project)
        arguments.project = normalizePath(owner + u'/' + *arguments.project);
    return arguments;
}

QSet<QString> BuildLayout::folderKeys() const
{
    QSet<QString> keys;
    for (const QString& folder : folders)
        keys.insert(relativePath(folder, library));
    return keys;
}

} // namespace vosk
