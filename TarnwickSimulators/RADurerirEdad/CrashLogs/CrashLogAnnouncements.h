#pragma once

#include "RADurerirEdad/CrashLogs/CrashLogInfo.h"

#include <functional>

namespace radureriredad::CrashLogAnnouncements {

// The process-wide "CrashLogAppeared" announcement: every newly ingested
// crash log, told to each observer on the announcing thread before
// announce() returns, never under the registry's lock.
using Observer = std::function<void(const CrashLogInfo&)>;
using Token = quint64;

inline constexpr const char* name = "CrashLogAppeared";

Token observe(Observer observer);
void unobserve(Token token);
void announce(const CrashLogInfo& info);

} // namespace radureriredad::CrashLogAnnouncements
