/*
 * Compares a path with the resolved search roots in scope order and swaps the first matching
 * prefix for that root's label.
 */
#include "ToolEngine/SearchDisplayPaths.h"

#include "Foundation/Paths.h"

namespace duzudevi {

SearchDisplayPaths::SearchDisplayPaths(const AgentScope& scope)
{
    for (const QString& folder : scope.searchRoots())
        m_roots.push_back({Paths::resolved(folder) + u'/', scope.folderLabel(folder)});
}

QString SearchDisplayPaths::displayPath(const QString& path) const
{
    for (const Root& root : m_roots) {
        // The slash ending each prefix keeps /work/app from claiming /work/apple/a.txt.
        if (!path.startsWith(root.prefix))
            continue;
        const QString relative = path.mid(root.prefix.size());
        return root.label ? *root.label + u'/' + relative : relative;
    }
    return path;
}

} // namespace duzudevi
