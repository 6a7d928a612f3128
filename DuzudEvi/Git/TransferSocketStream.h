#pragma once

// libgit2 waits on its sockets without a time limit, and the libgit2 we
// build against has no timeout option, so a silent server would hold the
// repository's queue for good. Our own plain socket stream, under HTTP, TLS
// and git://, waits for the connection in short slices and gives up once
// the thread's transfer (ActiveTransfer) is cancelled or one wait for the
// connection outlasts the transfer's stall limit.
namespace duzudevi::LibGit2Repository {

// Registers the stream with libgit2, once per process. libgit2 must be started.
void installTransferSocketStream();

} // namespace duzudevi::LibGit2Repository
