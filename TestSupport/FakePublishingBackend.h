#pragma once

#include "FakeSiteStorage.h"
#include "FakeVoskBackend.h"

#include <QStringList>

#include <map>
#include <vector>

namespace testsupport {

// The backend with its publishing routes kept in state (projects, their
// versions, builds, the long poll and going live), its upload slots on a
// FakeSiteStorage. Every publishing route needs a bearer token the backend
// issued. A scripted answer (enqueue) still comes first, so a test can put a
// 409 or a 503 in any step; other routes are the base fake's.
// - POST projects {"name"}: a new project {"id": "p1", ...};
// - GET projects/{id}: the project, or 404;
// - POST projects/{id}/versions: a version "awaiting_upload" and a PUT slot
//   for each content the storage does not hold yet, in announcement order;
// - POST .../versions/{n}/build: 400 while announced content is missing,
//   else the version at the first status of the build progression;
// - GET .../versions/{n}?status=&wait=: one step further along the
//   progression per poll (held while a poll gate is set);
// - POST .../versions/{n}/live: the version live, the others not.
class FakePublishingBackend : public FakeVoskBackend {
    Q_OBJECT

public:
    struct File {
        QString path;
        QString sha256;
        qint64 size = 0;
    };

    struct Version {
        qint64 number = 0;
        QString status;
        bool isLive = false;
        QString kind;
        std::vector<File> files;
        // The statuses still ahead, one per poll.
        QStringList ahead;
        std::optional<qint64> replacedBy;
    };

    explicit FakePublishingBackend(FakeSiteStorage& storage, QObject* parent = nullptr);

    // A project the backend already knows; its id.
    QString addProject(const QString& name);
    bool hasProject(const QString& projectID) const;

    // The statuses a started build passes through, one per poll; it stays at
    // the last. By default "queued", "building", "deploying", "ready".
    void setBuildProgression(QStringList statuses) { m_progression = std::move(statuses); }
    // The next started build is replaced: its first poll finds it
    // "canceled", superseded by a new version of the same files, which is
    // "building" and then follows the progression.
    void supersedeNextBuild() { m_supersedeNext = true; }
    // Polls are answered only when the gate is released (none: at once).
    void holdPollsWith(std::shared_ptr<AnswerGate> gate) { m_pollGate = std::move(gate); }

    const Version* version(const QString& projectID, qint64 number) const;
    QString siteURL(const QString& projectID) const;
    QString previewURL(const QString& projectID, qint64 number) const;

protected:
    void handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder) override;

private:
    struct Project {
        QString name;
        std::map<qint64, Version> versions;
        std::optional<qint64> liveVersion;
    };

    std::optional<Answer> publishingAnswer(const HttpRequest& request);
    Answer createProject(const HttpRequest& request);
    Answer createVersion(const QString& projectID, const HttpRequest& request);
    Answer startBuild(const QString& projectID, qint64 number);
    Answer poll(const QString& projectID, qint64 number);
    Answer goLive(const QString& projectID, qint64 number);
    Version& addVersion(const QString& projectID, const QString& kind, std::vector<File> files);
    duzudevi::Json versionJson(const QString& projectID, const Version& version) const;
    duzudevi::Json siteJson(const QString& projectID) const;

    FakeSiteStorage& m_storage;
    std::map<QString, Project> m_projects;
    QStringList m_progression{QStringLiteral("queued"), QStringLiteral("building"), QStringLiteral("deploying"),
                              QStringLiteral("ready")};
    bool m_supersedeNext = false;
    std::shared_ptr<AnswerGate> m_pollGate;
};

} // namespace testsupport
