#pragma once

#include <QFileDevice>
#include <QString>

#include <system_error>

// A person's prompts, answers and settings are theirs alone: the app's own
// folders open to their owner only, and its state files are read and written
// by their owner only, whatever the process's umask.
namespace duzudevi::PrivateStorage {

inline constexpr QFileDevice::Permissions fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes the folder (and any missing folder above it) and leaves the folder
// itself, also one that was there before, open to its owner only. The
// folders above keep their modes: they are not the app's.
std::error_code makeFolder(const QString& path);

// Leaves an existing file readable and writable by its owner only; whether it could.
bool restrictFile(const QString& path);

} // namespace duzudevi::PrivateStorage
