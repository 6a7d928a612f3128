#pragma once

#include <QString>

namespace vosk::RoadmapSwitch {

inline const QString fileName = QStringLiteral("roadmap-switch.json");

// Writes {"off": off} to the project's "roadmap-switch.json" under the
// process-wide switch lock and announces it. Throws a UserFacingError when it cannot.
void setOff(const QString& projectFolder, bool off);

// Reads the switch under the same lock, so a half-written file is never
// seen; a missing, unreadable or undecodable file is not off.
bool isOff(const QString& projectFolder);

} // namespace vosk::RoadmapSwitch
