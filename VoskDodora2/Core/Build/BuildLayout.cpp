#include "Core/Build/BuildLayout.h"

#include "Foundation/Paths.h"


namespace vosk {
namespace {

using duzudevi::Paths::standardized;

QString commonFolder(const QString& a, const QString& b)
{
    const QStringList first = a.split(u'/', Qt::SkipEmptyParts);
    const QStringList second = b.split(u'/', Qt::SkipEmptyParts);
    QStringList shared;
    for (qsizetype index = 0; index < std::min(first.size(), second.size()) && first[index] == second[index]; ++index)
        shared.append(first[index]);
    return u'/' + shared.join(u'/');
}

} // namespace

std::optional<BuildLayout> BuildLayout::make(const duzudevi::AgentScope& scope)
{
    if (!scope.root())
        return std::nullopt;
    QStringList folders;
    for (const QString& folder : scope.projectFolders())
        folders.append(standardized(folder));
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

} // namespace vosk
