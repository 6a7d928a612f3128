/*
 * Looks through a path's components for one that is on a fixed list of names.
 */
#include "Tools/ProtectedNames.h"

namespace duzudevi::ProtectedNames {

const QStringList& names()
{
    static const QStringList list{QStringLiteral(".git"), QStringLiteral(".codex"), QStringLiteral(".agents"),
                                  QStringLiteral(".aws")};
    return list;
}

std::optional<QString> componentIn(const QString& path)
{
    // Empty parts are dropped, so "/a//.git/hooks" gives ".git"; ".gitignore" matches nothing.
    for (const QString& component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (names().contains(component))
            return component;
    }
    return std::nullopt;
}

} // namespace duzudevi::ProtectedNames
