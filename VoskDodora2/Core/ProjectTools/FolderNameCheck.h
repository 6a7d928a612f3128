#pragma once

#include <QString>

#include <optional>

namespace vosk::ProjectTools {

// Why a name cannot become a folder's name, as a sentence for the agent: it
// holds a control character (a NUL byte would cut the name short, a line
// break would split it in every listing), or it is longer than the 255
// bytes of UTF-8 a file system allows one name. None when it can.
std::optional<QString> folderNameRefusal(const QString& name);

} // namespace vosk::ProjectTools
