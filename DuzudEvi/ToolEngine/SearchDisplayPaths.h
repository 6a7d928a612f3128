#pragma once

#include "Storage/AgentScope.h"

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// How search results name files: relative to the scope folder they lie in,
// with that folder's label ("../shared", "/scratchpad") in front; the
// project root has no label.
class SearchDisplayPaths {
public:
    explicit SearchDisplayPaths(const AgentScope& scope);

    // The path relative to the first scope folder holding it, or the path
    // itself when none does. Pass a standardized path with links resolved.
    QString displayPath(const QString& path) const;

private:
    struct Root {
        // Standardized, links resolved, followed by "/".
        QString prefix;
        std::optional<QString> label;
    };

    std::vector<Root> m_roots;
};

} // namespace duzudevi
