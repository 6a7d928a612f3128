/*
 * Plays the publishing service from in-memory projects and versions, leaving other requests to the
 * base fake. A request is matched against one route pattern, checked for its token and for an
 * existing project and version, then handed to the method for its step. A version moves from
 * awaiting upload through a build started once its files are in the shared storage, then advances
 * one status per poll until it can go live. The handlers index the maps directly, so they rely on
 * the existence checks made during routing.
 */
#include "FakePublishingBackend.h"

#include "Json/JsonText.h"

#include <QRegularExpression>

namespace testsupport {

namespace {

FakeVoskBackend::Answer jsonAnswer(int status, const duzudevi::Json& body)
{
    return FakeVoskBackend::Answer(status, duzudevi::JsonText::compact(body));
}

FakeVoskBackend::Answer detailAnswer(int status, const QString& detail)
{
    return jsonAnswer(status, {{"detail", detail.toStdString()}});
}

// What a storage would ask to be told about a file.
QString slotContentType(const QString& path)
{
    // The comparison is case-sensitive, so "INDEX.HTML" falls through to the generic type at the
    // end.
    if (path.endsWith(QStringLiteral(".html")))
        return QStringLiteral("text/html");
    if (path.endsWith(QStringLiteral(".css")))
        return QStringLiteral("text/css");
    if (path.endsWith(QStringLiteral(".js")))
        return QStringLiteral("text/javascript");
    return QStringLiteral("application/octet-stream");
}

} // namespace

// The storage is kept by reference and has to outlive this backend. Uploads reach it directly; the
// backend only asks whether it holds a hash.
FakePublishingBackend::FakePublishingBackend(FakeSiteStorage& storage, QObject* parent)
    : FakeVoskBackend(parent), m_storage(storage)
{
}

QString FakePublishingBackend::addProject(const QString& name)
{
    // Ids count up from "p1". Projects are not removed, so the map's size gives an unused id.
    const QString id = QStringLiteral("p%1").arg(m_projects.size() + 1);
    m_projects[id].name = name;
    return id;
}

bool FakePublishingBackend::hasProject(const QString& projectID) const
{
    return m_projects.contains(projectID);
}

// Gives null for an unknown project or number. Otherwise the pointer shows the live entry, so
// later polls change what it reads, and adding versions does not invalidate it because map nodes
// stay in place.
const FakePublishingBackend::Version* FakePublishingBackend::version(const QString& projectID, qint64 number) const
{
    const auto project = m_projects.find(projectID);
    if (project == m_projects.end())
        return nullptr;
    const auto found = project->second.versions.find(number);
    return found == project->second.versions.end() ? nullptr : &found->second;
}

QString FakePublishingBackend::siteURL(const QString& projectID) const
{
    return QStringLiteral("https://site-%1.sites.example/").arg(projectID);
}

QString FakePublishingBackend::previewURL(const QString& projectID, qint64 number) const
{
    return QStringLiteral("https://preview-%1-%2.sites.example/").arg(projectID).arg(number);
}

void FakePublishingBackend::handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    // Scripted answers go first and skip the publishing code altogether: no token is checked and
    // no state moves, so a step answered with a scripted 503 can be repeated as if it had not
    // happened.
    if (hasScriptedAnswer(request.method, request.path)) {
        FakeVoskBackend::handle(request, std::move(responder));
        return;
    }
    // An empty optional means the request is not a publishing one, which is different from a 404
    // answer.
    std::optional<Answer> answer = publishingAnswer(request);
    if (!answer) {
        FakeVoskBackend::handle(request, std::move(responder));
        return;
    }
    send(std::move(responder), std::move(*answer));
}

std::optional<FakeVoskBackend::Answer> FakePublishingBackend::publishingAnswer(const HttpRequest& request)
{
    // The nested groups capture the project, the version number and the action:
    // "/projects/p1/versions/3/build" gives "p1", "3" and "build". Missing parts capture as empty.
    static const QRegularExpression projectRoute(QStringLiteral("^/projects(?:/([^/]+)(?:/versions(?:/(\\d+)(?:/(build|live))?)?)?)?$"));
    const QRegularExpressionMatch route = projectRoute.match(request.path);
    if (!route.hasMatch())
        return std::nullopt;
    const QString projectID = route.captured(1);
    const bool hasVersion = route.hasCaptured(2);
    const qint64 number = route.captured(2).toLongLong();
    const QString action = route.captured(3);
    // Both "/projects/p1" and "/projects/p1/versions" lack a version number, so this flag tells
    // them apart.
    const bool versions = request.path.contains(QStringLiteral("/versions"));

    // The token is checked before the project is looked up, so a request without a valid one gets
    // 401 even for an unknown project. The offset 7 is the length of "Bearer ".
    const QByteArray authorization = request.header("authorization");
    if (!authorization.startsWith("Bearer ") || !isValidAccessToken(QString::fromUtf8(authorization.mid(7))))
        return detailAnswer(401, QStringLiteral("Not authenticated"));

    const QByteArray& method = request.method;
    if (projectID.isEmpty())
        return method == "POST" ? std::optional(createProject(request)) : std::nullopt;
    // This must precede the handlers, because indexing m_projects with an unknown id would create
    // that project.
    if (!m_projects.contains(projectID))
        return detailAnswer(404, QStringLiteral("Not Found"));
    if (!versions && method == "GET")
        return jsonAnswer(200, {{"id", projectID.toStdString()}, {"name", m_projects[projectID].name.toStdString()}});
    if (versions && !hasVersion && method == "POST")
        return createVersion(projectID, request);
    if (!hasVersion)
        return std::nullopt;
    // Likewise, indexing an unknown number would create an empty version. A number too large to
    // convert becomes 0, which is not found either, as numbering starts at 1.
    if (!version(projectID, number))
        return detailAnswer(404, QStringLiteral("Not Found"));
    if (action == u"build" && method == "POST")
        return startBuild(projectID, number);
    if (action == u"live" && method == "POST")
        return goLive(projectID, number);
    if (action.isEmpty() && method == "GET") {
        // The poll has moved the version on before the gate is attached, so a held answer carries
        // the status from when the request arrived, and version() shows that status already.
        Answer answer = poll(projectID, number);
        answer.gate = m_pollGate;
        return answer;
    }
    return std::nullopt;
}

FakeVoskBackend::Answer FakePublishingBackend::createProject(const HttpRequest& request)
{
    const std::optional<duzudevi::Json> body = duzudevi::JsonText::parseObject(request.body);
    if (!body || !body->contains("name") || !(*body)["name"].is_string())
        return detailAnswer(422, QStringLiteral("A project needs a name."));
    const QString id = addProject(QString::fromStdString((*body)["name"].get<std::string>()));
    return jsonAnswer(200, {{"id", id.toStdString()}, {"name", m_projects[id].name.toStdString()}});
}

FakePublishingBackend::Version& FakePublishingBackend::addVersion(const QString& projectID, const QString& kind,
                                                                  std::vector<File> files)
{
    Project& project = m_projects[projectID];
    // The map is ordered, so its last key is the highest number: after versions 1 and 2 the next
    // is 3, and the first of a project is 1.
    const qint64 number = project.versions.empty() ? 1 : project.versions.rbegin()->first + 1;
    Version& added = project.versions[number];
    added.number = number;
    added.status = QStringLiteral("awaiting_upload");
    added.kind = kind;
    added.files = std::move(files);
    return added;
}

FakeVoskBackend::Answer FakePublishingBackend::createVersion(const QString& projectID, const HttpRequest& request)
{
    const std::optional<duzudevi::Json> body = duzudevi::JsonText::parseObject(request.body);
    if (!body || !body->contains("files") || !(*body)["files"].is_array() || !body->contains("kind"))
        return detailAnswer(422, QStringLiteral("A version needs its files and its kind."));
    std::vector<File> files;
    for (const duzudevi::Json& file : (*body)["files"]) {
        files.push_back({QString::fromStdString(file.value("path", std::string())),
                         QString::fromStdString(file.value("sha256", std::string())), file.value("size", qint64(0))});
    }
    const Version& created = addVersion(projectID, QString::fromStdString((*body)["kind"].get<std::string>()), files);

    duzudevi::Json uploads = duzudevi::Json::array();
    QSet<QString> asked;
    for (const File& file : created.files) {
        // A slot belongs to content, not to a path. If a.css and b.css share a hash and c.js is
        // already stored, one slot is offered, with the content type of a.css because it was
        // announced first.
        if (m_storage.holds(file.sha256) || asked.contains(file.sha256))
            continue;
        asked.insert(file.sha256);
        uploads.push_back({{"sha256", file.sha256.toStdString()},
                           {"method", "PUT"},
                           {"url", m_storage.slotURL(file.sha256).toStdString()},
                           {"headers", {{"Content-Type", slotContentType(file.path).toStdString()}}}});
    }
    return jsonAnswer(200, {{"site", siteJson(projectID)}, {"version", versionJson(projectID, created)}, {"uploads", uploads}});
}

FakeVoskBackend::Answer FakePublishingBackend::startBuild(const QString& projectID, qint64 number)
{
    Version& started = m_projects[projectID].versions[number];
    // A version is started once; a second attempt gets 409 whatever state the build is in.
    if (started.status != u"awaiting_upload")
        return detailAnswer(409, QStringLiteral("This version was started already."));
    for (const File& file : started.files) {
        // The status is still "awaiting_upload" here, so the client can upload the missing file
        // and start again.
        if (!m_storage.holds(file.sha256))
            return detailAnswer(400, file.path + QStringLiteral(" was not uploaded."));
    }
    // The progression is copied, so changing it later leaves this build alone. It must hold at
    // least one status, as the first is taken at once: by default the version becomes "queued"
    // with "building", "deploying" and "ready" ahead.
    started.ahead = m_progression;
    started.status = started.ahead.takeFirst();
    if (m_supersedeNext) {
        // The request is used up only by a build that passed the checks above; a refused start
        // leaves it for the next one.
        m_supersedeNext = false;
        const std::vector<File> files = started.files;
        const QString kind = started.kind;
        Version& replacement = addVersion(projectID, kind, files);
        replacement.status = QStringLiteral("building");
        // The replacement already reports "building", so it continues after that entry: with the
        // default progression "deploying" and "ready" remain. If the progression has no
        // "building", the index is taken as 0 and just its first entry is skipped.
        replacement.ahead = m_progression.mid(std::max<qsizetype>(m_progression.indexOf(QStringLiteral("building")), 0) + 1);
        Version& replaced = m_projects[projectID].versions[number];
        // The status itself is left alone, so the answer to this start still says "queued" and the
        // cancellation shows at the next poll.
        replaced.ahead = {QStringLiteral("canceled")};
        replaced.replacedBy = replacement.number;
    }
    return jsonAnswer(200, versionJson(projectID, m_projects[projectID].versions[number]));
}

FakeVoskBackend::Answer FakePublishingBackend::poll(const QString& projectID, qint64 number)
{
    Version& polled = m_projects[projectID].versions[number];
    // Once nothing is ahead the last status repeats. A version whose build was not started has
    // nothing ahead either, so polling leaves it at "awaiting_upload".
    if (!polled.ahead.isEmpty())
        polled.status = polled.ahead.takeFirst();
    return jsonAnswer(200, versionJson(projectID, polled));
}

FakeVoskBackend::Answer FakePublishingBackend::goLive(const QString& projectID, qint64 number)
{
    Project& project = m_projects[projectID];
    if (project.versions[number].status != u"ready")
        return detailAnswer(409, QStringLiteral("Only a ready version can go live."));
    // The whole project is walked so that the flag is cleared on the version that was live before.
    // It has to agree with liveVersion, since version answers read the flag and site answers read
    // the number.
    for (auto& [otherNumber, other] : project.versions)
        other.isLive = otherNumber == number;
    project.liveVersion = number;
    return jsonAnswer(200, versionJson(projectID, project.versions[number]));
}

duzudevi::Json FakePublishingBackend::versionJson(const QString& projectID, const Version& version) const
{
    duzudevi::Json json = {{"number", version.number},
                           {"status", version.status.toStdString()},
                           {"is_live", version.isLive},
                           {"is_preview", !version.isLive},
                           {"url", siteURL(projectID).toStdString()},
                           {"preview_url", previewURL(projectID, version.number).toStdString()}};
    // The replacement is recorded when the build starts but told only with the "canceled" status.
    // A "canceled" that comes from a custom progression has no replacement and so no error.
    if (version.status == u"canceled" && version.replacedBy) {
        json["error"] = {{"code", "superseded"},
                         {"message", "A newer version replaced this one."},
                         {"replaced_by", *version.replacedBy}};
    }
    return json;
}

duzudevi::Json FakePublishingBackend::siteJson(const QString& projectID) const
{
    // Being const, this cannot create the entry, and at() throws for an unknown id, so the project
    // must exist.
    const Project& project = m_projects.at(projectID);
    duzudevi::Json site = {{"slug", ("site-" + projectID).toStdString()},
                           {"url", siteURL(projectID).toStdString()},
                           {"status", project.liveVersion ? "live" : "draft"}};
    // The member is left out, not set to null, while nothing has gone live. Afterwards it keeps
    // naming the live version even when newer ones are created.
    if (project.liveVersion)
        site["live_version"] = *project.liveVersion;
    return site;
}

} // namespace testsupport
