#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace testsupport {

// The current test, run again in a copy of its program under bubblewrap:
// in namespaces of its own (a network where a fixed port is free, or where
// the test may change the network), told by a variable that it is the copy.
struct BubblewrappedTestCopy {
    // bwrap's arguments before the program: its namespaces and mounts.
    QStringList bubblewrapArguments;
    QString insideVariable;
    // Where the copy runs, for the messages ("in the private network").
    QString where;
    // Only guards against a hang: the copy's own waits end its hangs.
    std::chrono::milliseconds wait;

    // Why bwrap cannot run a program so here (not installed, or a kernel
    // without user namespaces); empty when it can.
    QString unavailableReason() const;
    // Runs the copy, prints what it printed, and fails where it failed or
    // skips where it skipped.
    void run() const;
};

} // namespace testsupport
