#pragma once

namespace vosk {

// Keeps the system from sleeping or going idle while held, where the
// system lets an application ask for that. Safe from any thread and quick:
// the holder calls it while it keeps the order of its changes.
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;

    virtual void setHeld(bool held) = 0;
};

} // namespace vosk
