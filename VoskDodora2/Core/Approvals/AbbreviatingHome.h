#pragma once

#include <QString>

namespace vosk {

// A path as people read it: the home folder itself as "~", a path inside it
// as "~/…"; any other path unchanged ("/home/meat" is not inside "/home/me").
QString abbreviatingHome(const QString& path);

} // namespace vosk
