/*
 * Drives each job by polling until there is something to deliver. run() alternates step() and
 * wait(): step() polls once and, depending on the reported status and stage, advances the job,
 * downloads its model or falls back; wait() pauses or ends the loop at the deadline. Throughout
 * the class an empty optional means "go round again" and a ModelDelivery ends the loop. m_record
 * is the shared state: advance() moves it to the next stage's job and remembers the previous one
 * as the fallback.
 */
#include "Core/GameModelTools/ModelJobFollowUp.h"

#include "Configuration/Vidiv.h"
#include "Core/GameModelTools/ModelJobTiming.h"
#include "Core/GameModelTools/ModelToolFailures.h"

namespace vosk::ModelTools {
namespace FollowUpParts {
namespace {

using namespace std::chrono_literals;
using GameModelLibrary::Job;

// Also the most by which a pause can overrun the deadline, since wait() does not shorten its last
// sleep.
constexpr std::chrono::milliseconds pollInterval = 5s;

void logInfo(const QString& message, const duzudevi::LogFields& fields)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, message, fields);
}

QString textOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return failureText(error);
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// Decides between retrying and giving up. Something thrown that is not a std::exception counts as
// passing, so it is tried again until the deadline.
bool isFinal(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return isFinalFailure(error);
    } catch (...) {
        return false;
    }
}

// The follow-up of one job: its record, the stage the service last reported
// for it, and the steps of its loop. Lives in follow()'s frame.
class JobFollowUp {
public:
    JobFollowUp(Job record, ProxyModelClient client, QString repository, std::chrono::nanoseconds deadline)
        : m_record(std::move(record))
        , m_client(std::move(client))
        , m_repository(std::move(repository))
        , m_deadline(deadline)
        , m_timing(ModelJobTiming::current())
    {
    }

    QCoro::Task<ModelDelivery> run()
    {
        for (;;) {
            std::optional<ModelDelivery> delivery = co_await step();
            if (delivery)
                co_return *delivery;
            // Waiting comes after the step, so a job is polled at least once even when the
            // deadline has already passed.
            delivery = co_await wait();
            if (delivery)
                co_return *delivery;
        }
    }

private:
    // One poll and what it leads to; none when the loop waits and polls again.
    QCoro::Task<std::optional<ModelDelivery>> step()
    {
        std::optional<ProxyModelJob> polled;
        // C++ does not allow co_await inside a catch handler. The exception is therefore stored,
        // and the handling that has to await runs after the try block; the other steps use the
        // same pattern.
        std::exception_ptr failure;
        try {
            polled = co_await m_client.fetchJob(m_record.id);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            co_return co_await failed(failure);
        // Set by a successful poll only. Code that may run before one, such as failed(), goes by
        // m_record.stage instead.
        m_reported = ProxyModelJob::stageName(polled->stage);
        switch (polled->status) {
        case ProxyModelJob::Status::pending:
        case ProxyModelJob::Status::running: co_return std::nullopt;
        case ProxyModelJob::Status::succeeded: co_return co_await succeeded(polled->stage);
        case ProxyModelJob::Status::failed: co_return co_await stageFailed(polled->error);
        }
        // A status outside the four above is treated like one still running.
        co_return std::nullopt;
    }

    // A static model goes from preview to texture and is then downloaded. An animated one goes
    // from preview to texture to rig, and downloadRig() fetches its clips. The requested
    // resolution matters only when leaving preview, so the second advance passes none.
    QCoro::Task<std::optional<ModelDelivery>> succeeded(ProxyModelJob::Stage stage)
    {
        if (stage == ProxyModelJob::Stage::preview)
            co_return co_await advance(m_record.textureResolution);
        if (stage == ProxyModelJob::Stage::texture && m_record.animated)
            co_return co_await advance(std::nullopt);
        if (stage == ProxyModelJob::Stage::texture)
            co_return co_await download(QStringList());
        co_return co_await downloadRig();
    }

    // Fetches the model of the current job. The notes travel with it, so a model delivered in
    // place of a later stage explains itself.
    QCoro::Task<std::optional<ModelDelivery>> download(QStringList notes)
    {
        std::optional<QByteArray> bytes;
        std::exception_ptr failure;
        try {
            bytes = co_await m_client.downloadModel(m_record.id, std::nullopt);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            co_return co_await failed(failure);
        co_return DeliveredModel{*bytes, std::nullopt, std::move(notes)};
    }

    // The running clip is required and the walking clip is optional. If the first fails, failed()
    // decides what happens; if only the second fails, the model is delivered without it and with a
    // note, and no retry is made.
    QCoro::Task<std::optional<ModelDelivery>> downloadRig()
    {
        std::optional<QByteArray> running;
        std::exception_ptr failure;
        try {
            running = co_await m_client.downloadModel(m_record.id, QStringLiteral("running"));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            co_return co_await failed(failure);
        std::optional<QByteArray> walking;
        try {
            walking = co_await m_client.downloadModel(m_record.id, QStringLiteral("walking"));
        } catch (...) {
            failure = std::current_exception();
        }
        if (walking)
            co_return DeliveredModel{*running, walking, {}};
        logInfo(QStringLiteral("3D model walking clip missing"),
                {{QStringLiteral("name"), m_record.name}, {QStringLiteral("reason"), textOf(failure)}});
        co_return DeliveredModel{*running, std::nullopt,
                                 {QStringLiteral("its walking clip could not be downloaded, so it only runs")}};
    }

    // Handles a stage the service itself reports as failed, so polling again is pointless. The
    // default reason ends with a full stop because kindNote() puts another sentence right after
    // it.
    QCoro::Task<std::optional<ModelDelivery>> stageFailed(std::optional<QString> error)
    {
        const QString reason = error.value_or(QStringLiteral("the ") + m_reported + QStringLiteral(" stage failed."));
        logInfo(QStringLiteral("3D model stage failed"), {{QStringLiteral("name"), m_record.name},
                                                          {QStringLiteral("stage"), m_reported},
                                                          {QStringLiteral("reason"), reason}});
        // Preview is the first stage, so no earlier model can stand in.
        if (m_reported == u"preview")
            co_return DeliveryFailed{reason};
        co_return co_await fallBackOrFail(reason);
    }

    // Starts the next stage from the finished job. On success the loop goes on with the new job;
    // on a failure that may pass nothing changes, so the next poll finds the same stage succeeded
    // and comes back here. On a final failure the model already finished is delivered with a note.
    QCoro::Task<std::optional<ModelDelivery>> advance(std::optional<QString> resolution)
    {
        std::optional<ProxyModelJob> next;
        std::exception_ptr failure;
        try {
            next = co_await m_client.animate(m_record.id, resolution);
        } catch (...) {
            failure = std::current_exception();
        }
        if (next) {
            // The order matters: the old id has to be saved before it is overwritten. If texture
            // job B follows preview job A, id becomes B and fallback A; a rig job C then makes
            // them C and B. The updated record is passed to recordJob before the next poll.
            m_record.fallback = m_record.id;
            m_record.id = next->id;
            m_record.stage = ProxyModelJob::stageName(next->stage);
            ModelTools::recordJob(m_record, m_repository);
            logInfo(QStringLiteral("3D model advanced"), {{QStringLiteral("name"), m_record.name},
                                                          {QStringLiteral("stage"), m_record.stage},
                                                          {QStringLiteral("job"), m_record.id}});
            co_return std::nullopt;
        }
        if (!isFinal(failure)) {
            logTryingAgain(failure);
            co_return std::nullopt;
        }
        const QString reason = textOf(failure);
        logInfo(QStringLiteral("3D model cannot be taken further"), {{QStringLiteral("name"), m_record.name},
                                                                     {QStringLiteral("stage"), m_reported},
                                                                     {QStringLiteral("reason"), reason}});
        // m_reported is the stage that did finish, which is the one kindNote() describes.
        QStringList notes{kindNote(m_reported, reason, m_record)};
        co_return co_await download(std::move(notes));
    }

    // A failed poll or download.
    QCoro::Task<std::optional<ModelDelivery>> failed(std::exception_ptr failure)
    {
        // Leaves the record untouched, so the next round repeats the poll and whatever followed
        // from it.
        if (!isFinal(failure)) {
            logTryingAgain(failure);
            co_return std::nullopt;
        }
        const QString reason = textOf(failure);
        logInfo(QStringLiteral("3D model job ended"), {{QStringLiteral("name"), m_record.name},
                                                       {QStringLiteral("stage"), m_record.stage},
                                                       {QStringLiteral("reason"), reason}});
        if (m_record.stage == u"preview")
            co_return DeliveryFailed{reason};
        co_return co_await fallBackOrFail(reason);
    }

    // Delivers the previous stage's model when the current one is lost. The download is tried
    // once: if it fails for whatever reason, the result carries the original reason, not that of
    // this download.
    QCoro::Task<std::optional<ModelDelivery>> fallBackOrFail(QString reason)
    {
        if (!m_record.fallback)
            co_return DeliveryFailed{reason};
        std::optional<QByteArray> bytes;
        try {
            bytes = co_await m_client.downloadModel(*m_record.fallback, std::nullopt);
        } catch (...) {
        }
        if (!bytes)
            co_return DeliveryFailed{reason};
        // The fallback is one stage behind the record: a lost rig leaves the textured model, and a
        // lost texture leaves the plain preview.
        const QString earlier = m_record.stage == u"rig" ? QStringLiteral("texture") : QStringLiteral("preview");
        logInfo(QStringLiteral("3D model falls back to an earlier stage"), {{QStringLiteral("name"), m_record.name},
                                                                            {QStringLiteral("stage"), earlier},
                                                                            {QStringLiteral("reason"), reason}});
        co_return DeliveredModel{*bytes, std::nullopt, {kindNote(earlier, reason, m_record)}};
    }

    void logTryingAgain(const std::exception_ptr& failure) const
    {
        logInfo(QStringLiteral("3D model request failed; trying again"), {{QStringLiteral("name"), m_record.name},
                                                                          {QStringLiteral("stage"), m_record.stage},
                                                                          {QStringLiteral("error"), textOf(failure)}});
    }

    QCoro::Task<std::optional<ModelDelivery>> wait()
    {
        // With 2 seconds left it still sleeps the full 5, polls once more and ends on the next
        // visit here.
        if (m_timing.clock() >= m_deadline)
            co_return DeliveryTimedOut{m_record.stage};
        bool slept = true;
        try {
            co_await m_timing.sleep(pollInterval, m_client.cancellation);
        } catch (...) {
            slept = false;
        }
        // An interrupted sleep, for instance through cancellation, ends like a time-out and not as
        // a failure, so the job is reported as still generating.
        if (!slept)
            co_return DeliveryTimedOut{m_record.stage};
        co_return std::nullopt;
    }

    Job m_record;
    ProxyModelClient m_client;
    QString m_repository;
    std::chrono::nanoseconds m_deadline;
    ModelJobTiming m_timing;
    QString m_reported;
};

} // namespace
} // namespace FollowUpParts

using namespace FollowUpParts;

QCoro::Task<QHash<QString, ModelDelivery>> followJobs(std::vector<Job> jobs, ProxyModelClient client,
                                                      QString repositoryFolder, std::chrono::nanoseconds deadline)
{
    // The tasks start at once and run side by side; each is awaited in turn.
    std::vector<std::pair<QString, QCoro::Task<ModelDelivery>>> running;
    // follow() takes its arguments by value, so each running task has its own record and client
    // and does not depend on this loop's variables.
    for (const Job& job : jobs)
        running.emplace_back(job.name, follow(job, client, repositoryFolder, deadline));
    QHash<QString, ModelDelivery> deliveries;
    // Deliveries are keyed by name, so two jobs of the same name would leave only the later one's
    // result. requestedJobs refuses such duplicates.
    for (auto& [name, task] : running)
        deliveries.insert(name, co_await std::move(task));
    co_return deliveries;
}

QCoro::Task<ModelDelivery> follow(Job record, ProxyModelClient client, QString repositoryFolder,
                                  std::chrono::nanoseconds deadline)
{
    // The steps are member coroutines that use this object across their suspensions, so it has to
    // stay alive here until run() has finished.
    JobFollowUp followUp(std::move(record), std::move(client), std::move(repositoryFolder), deadline);
    co_return co_await followUp.run();
}

// The stage is the one whose model is delivered, not the one that failed. The reason needs its own
// closing punctuation, while the note ends without any because shownNotes() adds it.
QString kindNote(const QString& stage, const QString& reason, const Job& record)
{
    if (stage == u"texture")
        return "it is not animated: " + reason + " It is its textured model, static";
    if (record.animated)
        return "it is not textured or animated: " + reason + " It is its plain white model, static: give it a color";
    return "it is not textured: " + reason + " It is its plain white model: give it a color";
}

} // namespace vosk::ModelTools
