#pragma once

#include <QString>

namespace vosk::PluginFileTrust {

// Whether code may be loaded from the file: an absolute path to a regular
// file that, like its folder, belongs to this user or to root and that no
// one else can write. Anyone who could write it could run code in the app.
bool isTrusted(const QString& path);

} // namespace vosk::PluginFileTrust
