#pragma once

#include <QByteArray>

namespace duzudevi {

// Whether a file's bytes still hold a merge conflict: a line that begins
// with "<<<<<<<" and a later line that begins with ">>>>>>>". Lines are split
// at line feeds only, and the bytes are read as they are, whatever the file's
// encoding, so that a file that is not UTF-8 cannot slip through.
bool holdsConflictMarkers(const QByteArray& contents);

} // namespace duzudevi
