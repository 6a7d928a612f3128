#pragma once

namespace testsupport {

// How a kernel can fail the app's confinement of git's writes.
enum class LandlockDenial {
    // No Landlock at all: its three calls answer ENOSYS, as on a kernel built
    // without it, older than 5.13, or booted without it in its lsm= list.
    unavailable,
    // Landlock answers, but restricting a thread fails (EPERM).
    failingRestriction,
};

// From now on every thread of this process meets the denial (a seccomp
// filter); for a process of its own, such as a death test's child.
// Answers false when the filter could not be installed.
bool denyLandlock(LandlockDenial denial);

} // namespace testsupport
