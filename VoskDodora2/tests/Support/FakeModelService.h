/*
 * Plays the model service by routing each loopback request to a handler that answers from a table
 * of jobs. Creating a job starts a preview, and each animate request adds a new job for the next
 * stage instead of changing the old one. Polling alone moves a job from running to its end.
 * Handlers for create, animate, poll, download and search first use up an answer the test
 * scripted, and such a request leaves the job table untouched.
 */
#pragma once

#include "Support/ModelFiles.h"

#include "LoopbackHttpServer.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace vosk::testing {

// The backend's 3D model service on loopback, under "/proxy/models/3d": jobs
// that advance through preview, texture and rig when polled, stages that
// fail, an account out of credits, scripted failures of any request, GLB
// files per stage and clip, and the animation search. Every request is
// recorded with its headers.
class FakeModelService {
public:
    static inline const QByteArray token = "model-proxy-token";

    // Sent as JSON whatever the body holds, model files included.
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    // One stage of the work. A model taken through preview, texture and rig is three of these,
    // each with its own id and its own count of polls.
    struct Job {
        QString stage;
        bool animated = false;
        int polls = 0;
    };

    FakeModelService()
    {
        // The handler captures this object, so the service has to stay where it was built while
        // the server runs.
        m_server.setFallback([this](const testsupport::HttpRequest& request, std::shared_ptr<testsupport::HttpResponder> responder) {
            const Answer answer = handle(request);
            responder->respondJson(answer.status, answer.body);
        });
    }

    QString baseURL() const { return m_server.url(QStringLiteral("/proxy")).toString(); }

    // Polls a stage answers "running" before it answers "succeeded".
    int pollsUntilDone = 0;
    // Stages that end "failed", with the error text the service gives (empty: none).
    QHash<QString, QString> failingStages;
    // The next answers to these requests ("create", "animate", "poll",
    // "download", "search"), before the service's own.
    QHash<QString, std::deque<Answer>> scripted;
    // Downloads that fail with 500: "<stage>" or "<stage>:<clip>".
    QSet<QString> failingDownloads;
    // The model file of a stage and clip.
    std::function<QByteArray(const QString& stage, const QString& clip)> modelFor = [](const QString& stage,
                                                                                        const QString& clip) {
        // Only the clip "walking" gets the walking animation; any other clip, or none, gets the
        // running one.
        if (stage == u"rig")
            return modelBytes({{0.5, 2, 0.25}, true, {clip == u"walking" ? "Armature|Walking|BaseLayer" : "Armature|Running|BaseLayer"}});
        return modelBytes({{1, 2, 1}, stage != u"preview", {}});
    };
    QByteArray searchAnswer = R"({"animations":[],"page":1,"per_page":20,"total":0})";
    // The animation packs of the library by id; others are not found.
    QHash<QString, QByteArray> packs;

    QList<testsupport::HttpRequest> requests() const { return m_server.requests(); }
    QList<testsupport::HttpRequest> requests(const QByteArray& method, const QString& pathEnd) const
    {
        // Matches the end of the path, so "/animate" finds the requests for every job while
        // "/job-1/animate" finds those for one.
        QList<testsupport::HttpRequest> found;
        for (const testsupport::HttpRequest& request : m_server.requests())
            if (request.method == method && request.path.endsWith(pathEnd))
                found.append(request);
        return found;
    }
    const QHash<QString, Job>& jobs() const { return m_jobs; }

private:
    static Answer jobAnswer(const QString& id, const QString& stage, const QString& status,
                            std::optional<QString> error = std::nullopt)
    {
        // A failed stage is still an HTTP 200: the failure is in the status field. Progress is 100
        // for "succeeded" and 10 for every other status, "failed" included.
        QJsonObject job{{"id", id}, {"stage", stage}, {"status", status}, {"progress", status == u"succeeded" ? 100 : 10}};
        if (error && !error->isEmpty())
            job.insert("error", *error);
        return {200, QJsonDocument(job).toJson(QJsonDocument::Compact)};
    }

    std::optional<Answer> takeScripted(const QString& request)
    {
        // Looking up a name nobody scripted adds an empty queue, which counts as nothing scripted.
        std::deque<Answer>& queue = scripted[request];
        if (queue.empty())
            return std::nullopt;
        // Copied before the pop, which destroys the element at the front.
        const Answer answer = queue.front();
        queue.pop_front();
        return answer;
    }

    QString newJob(const QString& stage, bool animated)
    {
        // Ids count up from "job-1" across all stages, so a preview, its texture and its rig
        // become job-1, job-2 and job-3 when no other job is made between them.
        const QString id = QStringLiteral("job-") + QString::number(++m_count);
        m_jobs.insert(id, {stage, animated, 0});
        return id;
    }

    Answer handle(const testsupport::HttpRequest& request)
    {
        const QString prefix = QStringLiteral("/proxy/models/3d");
        if (!request.path.startsWith(prefix))
            return {404, "{}"};
        // Empty parts are dropped, so "/proxy/models/3d/job-1/glb" gives "job-1" and "glb", and
        // the bare prefix gives an empty list, which is the create route.
        const QStringList path = request.path.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts);
        if (request.method == "POST" && path.isEmpty())
            return create(request);
        if (request.method == "POST" && path.size() == 2 && path[1] == u"animate")
            return advance(path[0]);
        // The animation routes come before the job routes, since "animations" would otherwise be
        // taken for a job id by the one-part poll route below.
        if (request.method == "GET" && path.size() == 1 && path[0] == u"animations")
            return takeScripted("search").value_or(Answer{200, searchAnswer});
        if (request.method == "GET" && path.size() == 2 && path[0] == u"animations")
            return packs.contains(path[1]) ? Answer{200, packs.value(path[1])}
                                           : Answer{404, R"({"error":{"message":"No such animation."}})"};
        if (request.method == "GET" && path.size() == 1)
            return poll(path[0]);
        if (request.method == "GET" && path.size() == 2 && path[1] == u"glb")
            return download(path[0], request.query.queryItemValue(QStringLiteral("animation")));
        return {404, R"({"error":{"message":"No such route."}})"};
    }

    Answer create(const testsupport::HttpRequest& request)
    {
        if (const std::optional<Answer> answer = takeScripted("create"))
            return *answer;
        // A body that is not a JSON object, or has no "animated", counts as not animated.
        const bool animated = QJsonDocument::fromJson(request.body).object().value("animated").toBool();
        return jobAnswer(newJob(QStringLiteral("preview"), animated), QStringLiteral("preview"), QStringLiteral("pending"));
    }

    Answer advance(const QString& id)
    {
        if (const std::optional<Answer> answer = takeScripted("animate"))
            return *answer;
        // A copy, because newJob inserts into the same hash and could invalidate a reference. The
        // earlier job's progress is not checked.
        const Job job = m_jobs.value(id);
        const QString next = job.stage == u"preview" ? QStringLiteral("texture") : QStringLiteral("rig");
        return jobAnswer(newJob(next, job.animated), next, QStringLiteral("pending"));
    }

    Answer poll(const QString& id)
    {
        if (const std::optional<Answer> answer = takeScripted("poll"))
            return *answer;
        if (!m_jobs.contains(id))
            return {404, R"({"error":{"message":"No such job."}})"};
        // A reference, so the count of polls is kept. The check above comes first because this
        // lookup would add a job for an unknown id.
        Job& job = m_jobs[id];
        // With pollsUntilDone at 2, the first two polls answer "running" and the third gives the
        // outcome; at 0 the first poll does. Scripted poll answers are not counted.
        if (job.polls++ < pollsUntilDone)
            return jobAnswer(id, job.stage, QStringLiteral("running"));
        if (failingStages.contains(job.stage))
            return jobAnswer(id, job.stage, QStringLiteral("failed"), failingStages.value(job.stage));
        return jobAnswer(id, job.stage, QStringLiteral("succeeded"));
    }

    Answer download(const QString& id, const QString& clip)
    {
        if (const std::optional<Answer> answer = takeScripted("download"))
            return *answer;
        const QString stage = m_jobs.value(id).stage;
        // A bare "rig" fails every clip of that stage, while "rig:walking" fails only that one.
        // Whether the job has finished is not looked at.
        if (failingDownloads.contains(stage) || failingDownloads.contains(stage + u':' + clip))
            return {500, "{}"};
        return {200, modelFor(stage, clip)};
    }

    testsupport::LoopbackHttpServer m_server;
    QHash<QString, Job> m_jobs;
    int m_count = 0;
};

} // namespace vosk::testing
