#pragma once

namespace vosk {

// The process holds the person's keys and tokens in memory, so, as password
// managers do, it writes no core dump when it crashes: it is made
// non-dumpable (no core, and no /proc/<pid>/mem or ptrace for other
// processes of this user) and its soft core size limit is 0; the hard limit
// stays, so that the programs the app starts, dumpable again once they
// exec, may still raise theirs. TARNWICK_ALLOW_CORE_DUMPS=1 leaves both as
// they were, for a person who debugs.
namespace CoreDumps {

inline constexpr char allowVariable[] = "TARNWICK_ALLOW_CORE_DUMPS";

// Called first at start, before any secret is read.
void turnOffUnlessAllowed();

} // namespace CoreDumps
} // namespace vosk
