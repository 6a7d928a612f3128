#pragma once

namespace vosk::ShellSessions {

// How one agent command runs: in the sandbox without the network, in the
// sandbox with it, or without the sandbox (only as the person allowed).
enum class Confinement { confined, network, unconfined };

} // namespace vosk::ShellSessions
