#pragma once

class QString;

namespace duzudevi {

// Whether the path names a regular file itself: a link, even one to a
// regular file, is not one.
bool isRegularFileItself(const QString& path);

} // namespace duzudevi
