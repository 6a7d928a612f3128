#pragma once

#include <QStringList>
#include <QtGlobal>
#include <chrono>
#include <cstdint>

namespace vosk::ShellSessions {

struct ProtectedEntryScanLimits {
    std::int64_t maximumEntries = 200'000;
    std::chrono::milliseconds timeBudget{200};
    // Each found entry becomes a mount and two arguments of the command
    // line, which the system caps (ARG_MAX); the folders that hold them are
    // bound in place up to the same number.
    qsizetype maximumFound = 1000;
};

struct ProtectedEntryScan {
    QStringList entries; // protected entries found: each root's own, then the rest in walk order
    std::int64_t visitedEntries = 0;
    bool cutShort = false; // a limit ended the walk: deeper entries stay unprotected
};

// Walks each root (canonical folders) for entries with a protected name:
// folders, files and symbolic links, without following links, without
// crossing into other file systems and without descending into what it
// finds. Each root's own entries are looked up by name before any walk, so
// no limit ever drops them. A walk cut short by a limit is logged.
ProtectedEntryScan scanProtectedEntries(const QStringList& roots, ProtectedEntryScanLimits limits = {});

} // namespace vosk::ShellSessions
