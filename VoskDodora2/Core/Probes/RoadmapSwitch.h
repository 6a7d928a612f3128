#pragma once

#include <QString>

namespace vosk::RoadmapSwitch {

inline const QString fileName = QStringLiteral("roadmap-switch.json");

// The switch file's path in the project folder's state folder.
QString filePath(const QString& projectFolder);

// Switched off, the project's state folder holds "roadmap-switch.json" with
// {"off": true}; switched on, there is no such file. Writes or removes it
// under the process-wide switch lock and announces the change on the main
// thread later. Throws a UserFacingError when it cannot, and then announces
// nothing.
void setOff(const QString& projectFolder, bool off);

// Reads the switch under the same lock, so a half-written file is never
// seen; a missing, unreadable or undecodable file is not off.
bool isOff(const QString& projectFolder);

} // namespace vosk::RoadmapSwitch
