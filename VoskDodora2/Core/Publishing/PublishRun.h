#pragma once

#include "Core/PublishFiles/PublishFile.h"
#include "Core/Publishing/PublishSource.h"
#include "Core/Publishing/PublishWire.h"
#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vosk {

// A built version: where it can be viewed, and its public link when it is
// the live one.
struct PublishReady {
    qint64 number = 0;
    QString previewURL;
    std::optional<QString> liveURL;

    bool operator==(const PublishReady&) const = default;
};

// Where a publishing run stands. ready and failed are final.
class PublishPhase {
public:
    enum class Kind { preparing, uploading, building, deploying, ready, failed };

    static PublishPhase preparing();
    // total: the upload slots asked for; done: 0 before the first upload,
    // then the position (from 1) of the last slot that finished.
    static PublishPhase uploading(qint64 done, qint64 total);
    static PublishPhase building();
    static PublishPhase deploying();
    static PublishPhase ready(PublishReady ready);
    static PublishPhase failed(PublishFailure failure);

    Kind kind() const { return m_kind; }
    bool isFinal() const { return m_kind == Kind::ready || m_kind == Kind::failed; }
    // For uploading.
    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }
    // For ready and failed.
    const std::optional<PublishReady>& readyResult() const { return m_ready; }
    const std::optional<PublishFailure>& failure() const { return m_failure; }

    bool operator==(const PublishPhase&) const = default;

private:
    explicit PublishPhase(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    qint64 m_done = 0;
    qint64 m_total = 0;
    std::optional<PublishReady> m_ready;
    std::optional<PublishFailure> m_failure;
};

// Hands the run's fingerprint to its caller; both touch stored only while
// holding lock.
class FingerprintBox {
public:
    std::mutex lock;
    std::optional<QString> stored;
};

// The last build of a repository, which a run returns again when the files
// are unchanged. Without a fingerprint it never matches.
struct PublishPrevious {
    std::optional<QString> fingerprint;
    PublishReady ready;
};

// The version's number, its public link when it is live, and the link to
// view it: its preview link, else (when live) its public link, else its
// direct link, else empty.
PublishReady makePublishReady(const PublishVersion& version);

// The failure code for an error: "network" for a transport failure,
// "signed_out", "server" for an unreadable reply or a status of 500 or more,
// else "publish_failed".
QString publishFailureCode(std::exception_ptr error);

// Lower-case hexadecimal SHA-256 of "static" or "container", a line feed,
// the project id, a line feed, then per file in path order its path, NUL,
// its digest and a line feed.
QString publishFingerprint(const std::vector<PublishFile>& files, bool isContainer, const QString& projectID);

using PublishPhaseHandler = std::function<QCoro::Task<>(PublishPhase)>;

// Publishes the web app of the source as a new version of the server
// project and waits for its build: collects the files of the source's folder
// off the main thread (a project folder that now leads elsewhere than its
// record fails the run with the code "files"), returns previous at once when the fingerprint is unchanged, else
// creates a version, uploads what the backend asks for one file at a time,
// starts the build (with one new version after a 409) and long-polls until
// an end status or 960 s after waiting began. Reports every phase through
// onPhase, awaiting each, and returns the last one; never throws. Does not
// go live and stores nothing but the fingerprint in the box.
QCoro::Task<PublishPhase> runPublish(PublishSource source, QString projectID, std::optional<PublishPrevious> previous,
                                     PublishPhaseHandler onPhase, std::shared_ptr<FingerprintBox> fingerprintBox,
                                     duzudevi::CancellationToken cancellation = {},
                                     duzudevi::BootClock::Source clock = duzudevi::BootClock::now);

} // namespace vosk
