#pragma once

#include <QString>

#include <optional>

namespace tarnwick::updater {

// An install of the program that this user may replace whole.
struct InstallLocation {
    // The install's folder ("<prefix>/bin/Tarnwick" has "<prefix>").
    QString prefix;
    // The program inside it ("bin/Tarnwick").
    QString programRelativePath;

    QString programPath() const { return prefix + QLatin1Char('/') + programRelativePath; }
};

namespace UserInstall {

// The file at the top of a self-distributed install, and of each update
// archive: it marks a folder that belongs to the program alone, which an
// update may swap out whole (never "/usr", say).
inline const QString marker = QStringLiteral(".tarnwick-user-install");

// The program's install when an update may replace it: its folder holds the
// marker, belongs to this user and this user may write it and the folder
// around it; none inside a Flatpak sandbox. None: updates are only announced.
std::optional<InstallLocation> locate(const QString& programPath);

// Swaps the two folders in one step (both stay, each under the other's name).
bool exchange(const QString& first, const QString& second);

} // namespace UserInstall
} // namespace tarnwick::updater
