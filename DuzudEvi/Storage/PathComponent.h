#pragma once

#include <QString>

namespace duzudevi::PathComponent {

// Whether a name taken from a file or a caller may stand as one component of
// a path: not empty, not "." or "..", and without "/" or NUL. Anything else
// could make a write or a recursive delete reach outside its folder.
bool isSafe(const QString& name);

} // namespace duzudevi::PathComponent
