/*
 * Carries one network operation's state through libgit2's C callbacks and back out as an
 * exception. The callbacks get the RemoteContext as payload, while ActiveTransfer publishes the
 * same context per thread for code that gets no payload. A callback can only return a number, so
 * it leaves the reason in the context, and throwNetworkFailure reads it once the call has failed.
 */
#include "Git/LibGit2RemoteContext.h"

#include "Git/GitHubWebHost.h"
#include "Git/LibGit2Error.h"
#include "Git/TransferSocketStream.h"
#include "Git/URLPasswordRedaction.h"

#include <git2/sys/credential.h>

namespace duzudevi::LibGit2Repository {

namespace {

// One slot per thread, so transfers on different threads do not see each other's context.
thread_local RemoteContext* activeRemoteTransfer = nullptr;

RemoteContext& remoteContextOf(void* payload)
{
    return *static_cast<RemoteContext*>(payload);
}

int refuseCredentials(RemoteContext& context, GitError reason)
{
    // libgit2 passes on just the code, so the reason is kept here for throwNetworkFailure.
    context.authFailure = std::move(reason);
    return GIT_EUSER;
}

int gitHubCredentials(git_credential** out, RemoteContext& context, unsigned int allowedTypes)
{
    if (!context.token)
        return refuseCredentials(context, GitError::signInRequired());
    // libgit2 asks again when the server turns a credential down. Request 1 therefore offers the
    // token, and request 2 falls through to report it as rejected, which also keeps a bad token
    // from being offered in a loop. The temporary UTF-8 bytes live until the call returns, and
    // libgit2 copies them.
    if (context.credentialRequests == 1 && (allowedTypes & GIT_CREDENTIAL_USERPASS_PLAINTEXT) != 0)
        return git_credential_userpass_plaintext_new(out, "x-access-token", context.token->toUtf8().constData());
    if (context.credentials != nullptr)
        context.credentials->reportRejectedToken(*context.token);
    return refuseCredentials(context, GitError::credentialsRejected());
}

int transferCancellationResult(void* payload)
{
    if (payload == nullptr)
        return 0;
    // A nonzero result makes libgit2 abort the transfer, so cancelling takes effect at the next
    // callback.
    return remoteContextOf(payload).cancellation.isCancelled() ? GIT_EUSER : 0;
}

int onIndexerProgress(const git_indexer_progress*, void* payload)
{
    return transferCancellationResult(payload);
}

int onSidebandProgress(const char*, int, void* payload)
{
    return transferCancellationResult(payload);
}

int onPackProgress(int, uint32_t, uint32_t, void* payload)
{
    return transferCancellationResult(payload);
}

int onPushTransferProgress(unsigned int, unsigned int, size_t, void* payload)
{
    return transferCancellationResult(payload);
}

} // namespace

RemoteContext::RemoteContext(const GitRemoteAccess& access)
    : token(access.token)
    , credentials(access.credentials)
    , cancellation(access.cancellation)
    , stallLimit(access.stallLimit)
{
}

int credentials(git_credential** out, const char* url, const char*, unsigned int allowedTypes, void* payload)
{
    // Passing through makes libgit2 act as if no credential callback were set.
    if (payload == nullptr)
        return GIT_PASSTHROUGH;
    RemoteContext& context = remoteContextOf(payload);
    // Counted before the address is looked at, so refused requests count too.
    ++context.credentialRequests;
    const QString address = url != nullptr ? QString::fromUtf8(url) : QString();
    if (GitHubWebHost::isHTTPSAddress(address))
        return gitHubCredentials(out, context, allowedTypes);
    return refuseCredentials(context, GitError::refused(withURLPasswordsRedacted(address)
                                                        + QStringLiteral(" asked for credentials. Only GitHub, over "
                                                                         "HTTPS, can be signed in to.")));
}

int recordRejection(const char* reference, const char* status, void* payload)
{
    // A null status means the remote accepted the reference. Returning 0 even for a refusal lets
    // the remaining references be reported, so the caller must look at rejectedReferences after a
    // push that succeeded.
    if (payload != nullptr && status != nullptr)
        remoteContextOf(payload).rejectedReferences.push_back(
            {reference != nullptr ? QString::fromUtf8(reference) : QString(), QString::fromUtf8(status)});
    return 0;
}

void installRemoteCallbacks(git_remote_callbacks& callbacks, RemoteContext& context)
{
    callbacks.credentials = credentials;
    callbacks.push_update_reference = recordRejection;
    callbacks.transfer_progress = onIndexerProgress;
    callbacks.sideband_progress = onSidebandProgress;
    callbacks.pack_progress = onPackProgress;
    callbacks.push_transfer_progress = onPushTransferProgress;
    // Just the address is kept: the context must stay in place for as long as these callbacks can
    // run.
    callbacks.payload = &context;
}

void throwNetworkFailure(int result, const RemoteContext& context, const char* operation)
{
    // libgit2's message first: reading the context calls no libgit2.
    LibGit2Error failure = LibGit2Error::fromLastError(result, QString::fromLatin1(operation));
    // Cancellation and refused credentials both return GIT_EUSER, so the context decides, not the
    // code. Cancellation comes first and wins over a stall or refusal recorded in the same
    // operation.
    if (context.cancellation.isCancelled())
        throw CancelledError();
    // The limit is shown in seconds: the default of two minutes reads as 120, and 1500 ms as 1.5.
    if (context.stalled)
        throw LibGit2Error(result,
                           QStringLiteral("the remote sent nothing for %1 seconds, so the transfer was abandoned")
                               .arg(std::chrono::duration<double>(context.stallLimit).count()),
                           QString::fromLatin1(operation));
    if (context.authFailure)
        throw *context.authFailure;
    throw failure;
}

ActiveTransfer::ActiveTransfer(RemoteContext& context)
    : m_previous(activeRemoteTransfer)
{
    // The socket stream is installed before the context is published, and so before the network
    // call made within this scope.
    installTransferSocketStream();
    activeRemoteTransfer = &context;
}

ActiveTransfer::~ActiveTransfer()
{
    // Puts back the outer transfer, or null, so scopes may nest on a thread but must end in
    // reverse order and on the thread that began them.
    activeRemoteTransfer = m_previous;
}

RemoteContext* ActiveTransfer::current()
{
    return activeRemoteTransfer;
}

} // namespace duzudevi::LibGit2Repository
