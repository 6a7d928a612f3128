#pragma once

#include "Git/GitError.h"
#include "Git/GitRemoteAccess.h"

#include <QString>

#include <git2.h>

#include <chrono>
#include <optional>
#include <vector>

namespace duzudevi::LibGit2Repository {

// A reference the remote refused during a push, with the remote's reason.
struct RejectedReference {
    QString reference;
    QString reason;
};

// The state of one network operation, handed to libgit2 as the payload of
// its remote callbacks. Made before the network call, read after it; the
// callbacks run on the operation's own thread, so it needs no lock.
struct RemoteContext {
    explicit RemoteContext(const GitRemoteAccess& access);

    // The password offered to GitHub.
    std::optional<QString> token;
    // How often libgit2 asked for credentials in this operation.
    qint64 credentialRequests = 0;
    // Why credentials were not given; the last refusal wins.
    std::optional<GitError> authFailure;
    // Filled by recordRejection during a push.
    std::vector<RejectedReference> rejectedReferences;

    GitHubCredentialsSource* credentials = nullptr;
    CancellationToken cancellation;
    // How long one wait of the connection for bytes may last.
    std::chrono::milliseconds stallLimit;
    // Set when the transfer was abandoned because the remote sent nothing.
    bool stalled = false;
};

// libgit2's credential callback: the token, once per operation, and only to
// GitHub over HTTPS; every other request is refused and its reason recorded.
int credentials(git_credential** out, const char* url, const char* usernameFromURL, unsigned int allowedTypes,
                void* payload);

// libgit2's push-update-reference callback: records a refused reference.
int recordRejection(const char* reference, const char* status, void* payload);

// Sets the credential, rejection and progress callbacks with the context as
// their payload. The progress callbacks end the transfer once the call is
// cancelled; a silent remote is the socket's to notice (ActiveTransfer).
void installRemoteCallbacks(git_remote_callbacks& callbacks, RemoteContext& context);

// After a failed network call: CancelledError when the call was cancelled, a
// stall error when the remote sent nothing for too long, the recorded
// credential refusal, otherwise libgit2's own failure named operation.
[[noreturn]] void throwNetworkFailure(int result, const RemoteContext& context, const char* operation);

// Marks the context as the transfer running on this thread for as long as
// the scope lives, so the socket layer can end a wait for bytes once the
// call is cancelled or the wait outlasts the stall limit. libgit2 hands its
// sockets no payload, hence the thread's own record.
class ActiveTransfer {
public:
    explicit ActiveTransfer(RemoteContext& context);
    ~ActiveTransfer();
    ActiveTransfer(const ActiveTransfer&) = delete;
    ActiveTransfer& operator=(const ActiveTransfer&) = delete;

    // The transfer of this thread; null outside network calls.
    static RemoteContext* current();

private:
    RemoteContext* m_previous;
};

} // namespace duzudevi::LibGit2Repository
