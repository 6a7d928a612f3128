#pragma once

#include <QString>

#include <mutex>

// A project's "Use Without Asking" switch: while it is on, any chat may reach
// the project's folder through use_project without a question to the person.
// It is on only while "use-without-asking.json" in the project's state folder
// holds {"withoutAsking":true}; turning it off removes the file. Any thread.
namespace vosk::ProjectUseSwitch {

inline const QString fileName = QStringLiteral("use-without-asking.json");

// Held around every read and write of any project's switch file; not re-entrant.
std::mutex& lock();

// The switch file's path in the project folder's state folder.
QString filePath(const QString& projectFolder);

// Writes or removes the switch file, then announces "ProjectUseSwitchDidChange"
// on the main thread later, also when turning off found no file. Throws
// FileSystemError or UserFacingError, and then announces nothing.
void set(bool on, const QString& projectFolder);

// Whether the switch is on; a missing, unreadable or undecodable file is off.
bool isOn(const QString& projectFolder);

// The file step of set: the caller holds the lock.
void write(bool on, const QString& path);

} // namespace vosk::ProjectUseSwitch
