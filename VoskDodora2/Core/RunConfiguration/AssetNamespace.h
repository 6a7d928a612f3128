#pragma once

#include <QString>

#include <optional>

namespace vosk::AssetNamespace {

// The stored namespace when it can name one folder (a single file name: not
// empty, no "/", no control characters, not "." or ".."); none otherwise. A
// run-config.json may be edited by hand, so callers that build a path from a
// namespace ("DerivedData/<namespace>") take it only through here.
std::optional<QString> pathComponent(const std::optional<QString>& stored);

} // namespace vosk::AssetNamespace
