#pragma once

#include <QString>

namespace duzudevi {

// State-folder names come from files (registry ids) and from callers. Before
// one becomes a path it must be exactly one component inside the meta folder,
// so that a recursive delete or a write can never reach outside it.
class StateFolderName {
public:
    // Gives the name back, or throws InvalidStateFolderNameError for "", ".",
    // ".." and names holding "/" or NUL.
    static const QString& checked(const QString& name);
};

} // namespace duzudevi
