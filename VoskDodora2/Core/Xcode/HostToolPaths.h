#pragma once

#include <QString>

namespace vosk {

// Where the developer tools of the other platform would be found, and whether
// this computer could run them at all. Xcode runs only on the other
// platform, so here `canRunXcode` is false; tests put a folder of fake tools
// in its place and say it can.
struct HostToolPaths {
    QString xcrun = QStringLiteral("/usr/bin/xcrun");
    QString xcodeSelect = QStringLiteral("/usr/bin/xcode-select");
    QString mdfind = QStringLiteral("/usr/bin/mdfind");
    QString open = QStringLiteral("/usr/bin/open");
    QString bash = QStringLiteral("/bin/bash");
    QString applicationsFolder = QStringLiteral("/Applications");
    bool canRunXcode = false;

    // The paths in use; safe from any thread.
    static HostToolPaths current();
    // Tests only: the fake tools' folder.
    static void replace(const HostToolPaths& paths);
};

} // namespace vosk
