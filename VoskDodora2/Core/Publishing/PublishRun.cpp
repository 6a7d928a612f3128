/*
 * Carries out one publishing run: collects the folder's files, fingerprints them, and either ends
 * with the previous result or creates a version, uploads what the backend asks for, starts the
 * build and polls until it ends. Progress goes out through the phase handler, and the closing
 * phase is both reported and returned. Steps that must stop the run throw; runPublish turns what
 * they throw into a failed phase through failureOfError. Cancellation is checked between steps and
 * is also handed to the requests.
 */
#include "Core/Publishing/PublishRun.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/PublishFiles/PublishFileContent.h"
#include "Core/Publishing/PublishVersionRequests.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/HttpError.h"
#include "Foundation/UserFacingError.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace vosk {

PublishPhase PublishPhase::preparing()
{
    return PublishPhase(Kind::preparing);
}

PublishPhase PublishPhase::uploading(qint64 done, qint64 total)
{
    PublishPhase phase(Kind::uploading);
    phase.m_done = done;
    phase.m_total = total;
    return phase;
}

PublishPhase PublishPhase::building()
{
    return PublishPhase(Kind::building);
}

PublishPhase PublishPhase::deploying()
{
    return PublishPhase(Kind::deploying);
}

PublishPhase PublishPhase::ready(PublishReady ready)
{
    PublishPhase phase(Kind::ready);
    phase.m_ready = std::move(ready);
    return phase;
}

PublishPhase PublishPhase::failed(PublishFailure failure)
{
    PublishPhase phase(Kind::failed);
    phase.m_failure = std::move(failure);
    return phase;
}

PublishReady makePublishReady(const PublishVersion& version)
{
    PublishReady ready;
    ready.number = version.number;
    // The live address is set only for a live version. The preview address takes the first that
    // exists of the preview address, the live address and the direct one. A version that is not
    // live but has a url and a directUrl therefore gets the directUrl as its preview and no live
    // address.
    if (version.isLive)
        ready.liveURL = version.url;
    if (version.previewUrl)
        ready.previewURL = *version.previewUrl;
    else if (version.isLive && version.url)
        ready.previewURL = *version.url;
    else if (version.directUrl)
        ready.previewURL = *version.directUrl;
    return ready;
}

QString publishFailureCode(std::exception_ptr error)
{
    // Thrown again so that the handlers can sort it by type. An HTTP status of 503 gives "server";
    // 404, or an error without a status, gives "publish_failed".
    try {
        std::rethrow_exception(error);
    } catch (const duzudevi::HttpError&) {
        return QStringLiteral("network");
    } catch (const VoskAPIError& failure) {
        switch (failure.kind()) {
        case VoskAPIError::Kind::signedOut:
            return QStringLiteral("signed_out");
        case VoskAPIError::Kind::invalidResponse:
            return QStringLiteral("server");
        case VoskAPIError::Kind::http:
            return failure.status().value_or(0) >= 500 ? QStringLiteral("server") : QStringLiteral("publish_failed");
        }
    } catch (...) {
    }
    return QStringLiteral("publish_failed");
}

QString publishFingerprint(const std::vector<PublishFile>& files, bool isContainer, const QString& projectID)
{
    // Pointers are sorted instead of copies of the files. The order makes the fingerprint
    // independent of how the files were collected.
    std::vector<const PublishFile*> inPathOrder;
    for (const PublishFile& file : files)
        inPathOrder.push_back(&file);
    // UTF-8 bytes compare in the order of the characters' code points.
    std::stable_sort(inPathOrder.begin(), inPathOrder.end(),
                     [](const PublishFile* a, const PublishFile* b) { return a->path.toUtf8() < b->path.toUtf8(); });
    // The kind and the project id go in first, so the same files published to another project, or
    // as a container instead of a static site, do not match.
    QByteArray text = isContainer ? QByteArrayLiteral("container") : QByteArrayLiteral("static");
    text += '\n' + projectID.toUtf8() + '\n';
    // A zero byte ends each path and a line break ends each hash. Since a file path cannot contain
    // a zero byte, the border between the two stays clear.
    for (const PublishFile* file : inPathOrder)
        text += file->path.toUtf8() + '\0' + file->sha256.toUtf8() + '\n';
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

namespace {

// Sixteen minutes, counted from the moment the build is first followed; time spent collecting and
// uploading is not part of it.
constexpr std::chrono::seconds publishWaitLimit{960};

PublishFailure runFailure(const QString& code, const QString& message)
{
    PublishFailure failure;
    failure.code = code;
    failure.message = message;
    return failure;
}

PublishFailure stoppedFailure()
{
    return runFailure(QStringLiteral("canceled"), QStringLiteral("Publishing was stopped."));
}

// Ends a run at once with a failure of the run's own.
class PublishRunEnd : public std::exception {
public:
    explicit PublishRunEnd(PublishFailure failure) : failure(std::move(failure)) {}
    const char* what() const noexcept override { return "the publishing run ended"; }

    // Kept whole, so that failureOfError returns it unchanged instead of deriving a code from the
    // exception's type.
    PublishFailure failure;
};

PublishFailure failureOfError(std::exception_ptr error)
{
    // The order matters: PublishRunEnd is a std::exception and would lose its own code in the
    // general handler. A cancellation needs its own handler too, since publishFailureCode has no
    // code for it.
    try {
        std::rethrow_exception(error);
    } catch (const PublishRunEnd& end) {
        return end.failure;
    } catch (const duzudevi::CancelledError&) {
        return stoppedFailure();
    } catch (const std::exception& failure) {
        // Inside the handler the current exception is still the one thrown, so publishFailureCode
        // can sort it by its real type.
        return runFailure(publishFailureCode(std::current_exception()), duzudevi::UserFacingError::descriptionOf(failure));
    } catch (...) {
        return runFailure(QStringLiteral("publish_failed"), QStringLiteral("Publishing failed."));
    }
}

void stopWhenCancelled(const duzudevi::CancellationToken& cancellation)
{
    if (cancellation.isCancelled())
        throw PublishRunEnd(stoppedFailure());
}

// What every step of one run needs.
struct PublishRunContext {
    // The context is passed to each step by value, so a suspended coroutine holds its own copy and
    // does not depend on its caller's.
    QString projectID;
    PublishPhaseHandler onPhase;
    duzudevi::CancellationToken cancellation;
    duzudevi::BootClock::Source clock;
};

// Content hash to file; of files with the same content the first wins.
std::map<QString, PublishFile> filesByContent(const std::vector<PublishFile>& files)
{
    std::map<QString, PublishFile> byContent;
    for (const PublishFile& file : files)
        byContent.emplace(file.sha256, file);
    return byContent;
}

// A slot for content this web app does not have would leave the build
// waiting for a file that never comes.
void requireKnownContent(const std::vector<PublishUpload>& uploads, const std::map<QString, PublishFile>& byContent)
{
    // All slots are checked before the first upload starts. The later lookup by hash relies on
    // this and cannot miss.
    for (const PublishUpload& upload : uploads) {
        if (!byContent.contains(upload.sha256))
            throw PublishRunEnd(runFailure(QStringLiteral("server"),
                                           QStringLiteral("The backend asked for a file this web app does not have.")));
    }
}

// The file as announced, read off the main thread; the run ends when it
// changed since it was collected.
QCoro::Task<QByteArray> announcedContent(PublishFile file, QString sha256)
{
    // Captures copies, because the work runs on another thread while this coroutine is suspended.
    std::function<std::optional<QByteArray>()> read = [file, sha256] {
        return PublishFileContent::readUnchanged(file, sha256);
    };
    std::optional<QByteArray> bytes = co_await duzudevi::runInBackground(std::move(read));
    if (!bytes)
        throw PublishRunEnd(
            runFailure(QStringLiteral("files"), file.path + QStringLiteral(" changed while publishing; publish again.")));
    co_return std::move(*bytes);
}

// One slot after the other, each file read only when its slot comes up.
QCoro::Task<> uploadRequested(PublishRunContext run, std::vector<PublishUpload> uploads,
                              std::map<QString, PublishFile> byContent)
{
    // When the backend asks for nothing, no uploading phase is reported at all.
    if (uploads.empty())
        co_return;
    requireKnownContent(uploads, byContent);
    const qint64 total = qint64(uploads.size());
    // Three slots are reported as 0 of 3, 1 of 3, 2 of 3 and 3 of 3, each step after its upload
    // has finished.
    co_await run.onPhase(PublishPhase::uploading(0, total));
    for (qint64 position = 0; position < total; ++position) {
        stopWhenCancelled(run.cancellation);
        // The reference stays valid across the awaits below because the list is this coroutine's
        // own parameter.
        const PublishUpload& upload = uploads[size_t(position)];
        QByteArray data = co_await announcedContent(byContent.at(upload.sha256), upload.sha256);
        co_await uploadPublishFile(std::move(data), upload, run.cancellation);
        co_await run.onPhase(PublishPhase::uploading(position + 1, total));
    }
}

bool isConflict(const VoskAPIError& error)
{
    return error.kind() == VoskAPIError::Kind::http && error.status() == 409;
}

// Creates the version, fills its slots and starts its build; after a
// first 409 to the build, once more with a new version.
QCoro::Task<PublishVersion> createdAndStarted(PublishRunContext run, std::vector<PublishFile> files, bool isContainer)
{
    // Built once, since a second attempt announces the same files.
    const std::map<QString, PublishFile> byContent = filesByContent(files);
    for (int attempt = 1;; ++attempt) {
        const PublishCreated created = co_await createPublishVersion(run.projectID, files, isContainer, run.cancellation);
        co_await uploadRequested(run, created.uploads, byContent);
        // Only a version that waits for its files needs its build started; with any other status
        // it goes straight to the polling.
        if (created.version.status != u"awaiting_upload")
            co_return created.version;
        // Stays empty only when the first attempt met a 409. The loop then creates a second
        // version, and a 409 there is thrown, so there are at most two rounds.
        std::optional<PublishVersion> started;
        try {
            started = co_await startPublishBuild(run.projectID, created.version.number, run.cancellation);
        } catch (const VoskAPIError& error) {
            if (attempt > 1 || !isConflict(error))
                throw;
        }
        if (started)
            co_return *started;
    }
}

PublishPhase endOfFailedVersion(const PublishVersion& version, const QString& code, const QString& message)
{
    // The backend's own error wins; the given code and message are used only when the version
    // carries none.
    return PublishPhase::failed(version.error.value_or(runFailure(code, message)));
}

bool isSuperseded(const PublishVersion& version)
{
    // The replacement's number is part of the test, so the caller may read it without checking
    // again.
    return version.error && version.error->code == u"superseded" && version.error->replacedBy;
}

// Follows the version with long polls until it ends, or until the wait
// limit has passed before a poll.
QCoro::Task<PublishPhase> endOfBuild(PublishRunContext run, PublishVersion version)
{
    // Set once for the whole wait, so following a replacement version does not start the time
    // anew.
    const std::chrono::nanoseconds deadline = run.clock() + publishWaitLimit;
    for (;;) {
        stopWhenCancelled(run.cancellation);
        if (version.status == u"ready")
            co_return PublishPhase::ready(makePublishReady(version));
        if (version.status == u"failed" || version.status == u"expired")
            co_return endOfFailedVersion(version, QStringLiteral("publish_failed"), QStringLiteral("Publishing failed."));
        if (version.status == u"canceled") {
            if (!isSuperseded(version))
                co_return endOfFailedVersion(version, QStringLiteral("canceled"), QStringLiteral("Publishing was canceled."));
            // A newer version took this one's place, so the run follows that one. If version 7 was
            // replaced by 8, the run fetches 8 and ends as 8 does. The last status is passed empty
            // because none of the replacement has been seen yet.
            const qint64 replacement = *version.error->replacedBy;
            version = co_await fetchPublishVersion(run.projectID, replacement, QString(), run.cancellation);
            continue;
        }
        // Any status not handled above, other than "deploying", is shown as building.
        const PublishPhase waiting = version.status == u"deploying" ? PublishPhase::deploying() : PublishPhase::building();
        co_await run.onPhase(waiting);
        // Checked after the closing statuses, so a version that turns out ready past the deadline
        // still ends as ready.
        if (run.clock() >= deadline)
            co_return PublishPhase::failed(
                runFailure(QStringLiteral("timeout"),
                           QStringLiteral("Publishing is taking longer than expected. Check again later.")));
        const qint64 number = version.number;
        const QString lastStatus = version.status;
        // The status last seen goes along with the request, so that the poll can wait for a change
        // from it.
        version = co_await fetchPublishVersion(run.projectID, number, lastStatus, run.cancellation);
    }
}

QCoro::Task<PublishPhase> publishedVersion(PublishRunContext run, std::vector<PublishFile> files, bool isContainer)
{
    const PublishVersion version = co_await createdAndStarted(run, std::move(files), isContainer);
    co_return co_await endOfBuild(run, version);
}

} // namespace

QCoro::Task<PublishPhase> runPublish(PublishSource source, QString projectID, std::optional<PublishPrevious> previous,
                                     PublishPhaseHandler onPhase, std::shared_ptr<FingerprintBox> fingerprintBox,
                                     duzudevi::CancellationToken cancellation, duzudevi::BootClock::Source clock)
{
    const PublishRunContext run{projectID, onPhase, cancellation, clock};
    co_await onPhase(PublishPhase::preparing());

    // Set as soon as the run's end is known; the steps after that are skipped. A handler cannot
    // use co_await, so the handlers only set it and the report comes once, at the bottom.
    std::optional<PublishPhase> end;
    std::vector<PublishFile> files;
    bool isContainer = false;
    try {
        const QString folder = source.folderToRead();
        // A Dockerfile directly in the folder makes this a container. That choice goes into the
        // collecting, the fingerprint and the version request alike.
        isContainer = QFileInfo::exists(folder + QStringLiteral("/Dockerfile"));
        files = co_await PublishFile::collect(folder, isContainer);
    } catch (const std::exception& failure) {
        // Every standard exception while collecting gets the code "files", whatever its type,
        // because no publishing request has been made yet.
        end = PublishPhase::failed(runFailure(QStringLiteral("files"), duzudevi::UserFacingError::descriptionOf(failure)));
    }

    if (!end) {
        const QString fingerprint = publishFingerprint(files, isContainer, projectID);
        {
            // Released before the next co_await, since a mutex must be unlocked on the thread that
            // locked it. The fingerprint is stored before any request, so it is there even when
            // the run fails later.
            const std::lock_guard<std::mutex> hold(fingerprintBox->lock);
            fingerprintBox->stored = fingerprint;
        }
        // Nothing changed since the previous result, so it is returned again without creating a
        // version.
        if (previous && previous->fingerprint == fingerprint)
            end = PublishPhase::ready(previous->ready);
    }

    if (!end) {
        try {
            // The files can be moved away here because the fingerprint has already been taken from
            // them.
            end = co_await publishedVersion(run, std::move(files), isContainer);
        } catch (...) {
            end = PublishPhase::failed(failureOfError(std::current_exception()));
        }
    }
    co_await onPhase(*end);
    co_return *end;
}

} // namespace vosk
