#pragma once

#include "Json/Json.h"

#include <QString>

namespace vosk::GameHapticLibrary {

// "src/haptics.js" below the repository folder.
QString manifestPath(const QString& repository);

// Gives the repository a manifest with a map: a missing one is written from
// the template; one whose map cannot be located, or that is not UTF-8, is set
// aside first (never written over); a map that no longer parses is repaired.
bool ensureManifest(const QString& repository);

// Rewrites the manifest with its salvaged entries when its map no longer
// parses; true only when a repaired file was written.
bool repairIfNeeded(const QString& repository);

// Adds the effect under the name, or replaces the entry of that name in place.
bool upsert(const QString& name, const duzudevi::Json& effect, const QString& repository);

enum class RemoveOutcome {
    removed,
    // The manifest (or the whole file) holds no effect of that name.
    absent,
    // The manifest could not be read or located, or the new text not written.
    failed,
};
RemoveOutcome remove(const QString& name, const QString& repository);

} // namespace vosk::GameHapticLibrary
