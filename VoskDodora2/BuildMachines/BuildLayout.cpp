/*
 * Works out where a build's folders sit, and finds Xcode containers by listing folders on disk.
 * make() narrows the parents of the project folders down to their deepest shared folder, and
 * relativePath() expresses paths against that result. xcodeContainer() searches the repository
 * folder first and goes one level down only when that found nothing.
 */
#include "BuildMachines/BuildLayout.h"

#include "Foundation/NaturalOrder.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace vosk {
namespace {

using duzudevi::Paths::standardized;

QString commonFolder(const QString& a, const QString& b)
{
    const QStringList first = a.split(u'/', Qt::SkipEmptyParts);
    const QStringList second = b.split(u'/', Qt::SkipEmptyParts);
    QStringList shared;
    // Whole components are compared, so "/a/app" and "/a/apple" share "/a"; paths with nothing in
    // common give "/".
    for (qsizetype index = 0; index < std::min(first.size(), second.size()) && first[index] == second[index]; ++index)
        shared.append(first[index]);
    return u'/' + shared.join(u'/');
}

bool isBundle(const QString& name)
{
    return name.endsWith(QStringLiteral(".xcworkspace")) || name.endsWith(QStringLiteral(".xcodeproj"));
}

QStringList visibleFolders(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) { return name.startsWith(u'.'); });
    // The order matters: takeContainers() keeps the first match, so sorting makes the choice among
    // several containers predictable.
    duzudevi::sortNaturally(names);
    return names;
}

// The first workspace and project directly in the folder, as "prefix" + name.
void takeContainers(const QString& folder, const QString& prefix, BuildLayout::XcodeContainer& found)
{
    for (const QString& name : visibleFolders(folder)) {
        // A field already set is kept. Over several calls each kind comes from the earliest folder
        // that has it, so the workspace and the project can come from different folders.
        if (!found.workspace && name.endsWith(QStringLiteral(".xcworkspace")))
            found.workspace = prefix + name;
        if (!found.project && name.endsWith(QStringLiteral(".xcodeproj")))
            found.project = prefix + name;
    }
}

} // namespace

std::optional<BuildLayout> BuildLayout::make(const duzudevi::AgentScope& scope)
{
    if (!scope.root())
        return std::nullopt;
    QStringList folders;
    for (const QString& folder : scope.projectFolders())
        folders.append(standardized(folder));
    // Starting from a parent means that a single project folder "/w/app" gives the library "/w".
    // first() needs a list that is not empty.
    QString library = duzudevi::Paths::parent(folders.first());
    for (const QString& folder : folders)
        library = commonFolder(library, duzudevi::Paths::parent(folder));
    return BuildLayout{library, standardized(*scope.root()), folders};
}

QString BuildLayout::normalizePath(const QString& path)
{
    QStringList components;
    for (const QString& component : path.split(u'/', Qt::SkipEmptyParts)) {
        if (component == u".")
            continue;
        if (component == u"..") {
            // A ".." with nothing before it is dropped, so "../a/./b/../c" becomes "a/c" and the
            // result cannot climb above its start.
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components.append(component);
    }
    return components.join(u'/');
}

QString BuildLayout::relativePath(const QString& path, const BuildLayout& layout)
{
    const std::optional<QString> below = duzudevi::Paths::relativeInside(layout.library, standardized(path));
    return below ? *below : duzudevi::Paths::lastComponent(path);
}

std::optional<BuildLayout::XcodeContainer> BuildLayout::xcodeContainer(const QString& ownerKey, const QString& owner)
{
    // The key "." stands for the owner folder itself. Any other key is a folder below it and also
    // becomes the prefix, so "ios" yields names such as "ios/App.xcodeproj".
    const QString repository = ownerKey == u"." ? owner : duzudevi::Paths::appending(owner, ownerKey);
    const QString prefix = ownerKey == u"." ? QString() : ownerKey + u'/';
    XcodeContainer found;
    takeContainers(repository, prefix, found);
    if (!found.workspace && !found.project) {
        for (const QString& name : visibleFolders(repository)) {
            if (!isBundle(name))
                takeContainers(duzudevi::Paths::appending(repository, name), prefix + name + u'/', found);
        }
    }
    if (!found.workspace && !found.project)
        return std::nullopt;
    return found;
}

} // namespace vosk
