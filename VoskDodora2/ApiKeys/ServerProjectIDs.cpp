/*
 * Finds the backend project id for a repository and an account, and creates the project when none
 * is stored. resolve asks stored first; on a miss it posts the request and hands the new id to
 * store, which merges it into the JSON file. The ids lie three levels deep: "repositories", then
 * the owner key, then the account id. The file lock covers each file access and is not held while
 * the request runs.
 */
#include "ApiKeys/ServerProjectIDs.h"

#include "Backend/VoskAPI.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <QDir>
#include <mutex>

namespace vosk::ServerProjectIDs {

namespace {

const QString projectsPath = QStringLiteral("projects");

// The reply of "projects": only its id is read.
struct ServerProject {
    QString id;

    static ServerProject fromJson(const duzudevi::JsonObjectReader& reader) { return {reader.get<QString>("id")}; }
};

// Guards this file's read-modify-write.
std::mutex& fileLock()
{
    static std::mutex lock;
    return lock;
}

QString filePath(const QString& projectFolder)
{
    return duzudevi::Paths::appending(duzudevi::ProjectStateStore::stateDirectory(projectFolder), fileName);
}

// Takes no lock, since its callers already hold the non-recursive fileLock. JSON that parses but
// is not an object, such as an array, gives none too.
std::optional<duzudevi::Json> readState(const QString& path)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    if (read.status != duzudevi::StateFile::ReadStatus::read)
        return std::nullopt;
    try {
        duzudevi::Json state = duzudevi::JsonText::parse(read.bytes);
        if (state.is_object())
            return state;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The publishing store's form: three members, each a map by repository key.
void store(const QString& id, const ScopedRepository& repository, const QString& accountID)
{
    const std::scoped_lock held(fileLock());
    const QString path = filePath(repository.owner);
    // This read is made for its status: readState gives none both for a missing file, which may be
    // created, and for an unreadable one, which must be kept.
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    std::optional<duzudevi::Json> state = readState(path);
    // What was there and could not be read is kept, not written over.
    if (read.status != duzudevi::StateFile::ReadStatus::missing && !state)
        throw duzudevi::UserFacingError(QStringLiteral("The site's project could not be remembered."),
            QStringLiteral("publish_projects_not_saved"));
    duzudevi::Json saved = state.value_or(duzudevi::Json::object());
    // Each member is checked by itself, so a file holding only "links" gains empty "repositories"
    // and "previews" and keeps its links.
    for (const char* member : {"repositories", "links", "previews"}) {
        if (!saved.contains(member) || !saved[member].is_object())
            saved[member] = duzudevi::Json::object();
    }
    // Missing levels are created on the way. Owner key ".", account "a1" and id "p9" give {".":
    // {"a1": "p9"}} under "repositories", beside the ids of other accounts.
    saved["repositories"][repository.ownerKey.toStdString()][accountID.toStdString()] = id.toStdString();
    QDir().mkpath(duzudevi::Paths::parent(path));
    if (const std::optional<QString> error
        = duzudevi::StateFile::writeAtomically(path, duzudevi::JsonText::pretty(saved)))
        throw duzudevi::UserFacingError(*error, QStringLiteral("publish_projects_not_saved"));
}

} // namespace

std::optional<QString> stored(const ScopedRepository& repository, const QString& accountID)
{
    std::optional<duzudevi::Json> state;
    try {
        // The lock is needed only for the read; the walk below works on a private copy.
        const std::scoped_lock held(fileLock());
        state = readState(filePath(repository.owner));
    } catch (const duzudevi::UserFacingError&) {
        // A folder whose name cannot name a state folder has stored nothing.
        return std::nullopt;
    }
    const duzudevi::Json* found = state ? &*state : nullptr;
    // Goes one level down per name. A missing name, or a level that is not an object, means that
    // nothing is stored.
    for (const QString& member : {QStringLiteral("repositories"), repository.ownerKey, accountID}) {
        if (!found || !found->is_object() || !found->contains(member.toStdString()))
            return std::nullopt;
        found = &found->at(member.toStdString());
    }
    // A value of another type counts as not stored, so resolve creates a project and store
    // replaces the value.
    if (!found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// The parameters are taken by value because the coroutine uses them again after the request, when
// a caller's references might be gone.
QCoro::Task<QString> resolve(ScopedRepository repository, QString accountID)
{
    if (const std::optional<QString> id = stored(repository, accountID))
        co_return *id;
    VoskAPI::Request request;
    request.method = QByteArrayLiteral("POST");
    request.path = projectsPath;
    request.body = duzudevi::Json{{"name", repository.displayName()}};
    request.expectedAccountID = accountID;
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    const ServerProject created = VoskAPI::routeAnswer<ServerProject>(response, QStringLiteral("POST"), projectsPath);
    // Reached only once the answer has been decoded, so a failed request leaves the file
    // untouched.
    store(created.id, repository, accountID);
    co_return created.id;
}

} // namespace vosk::ServerProjectIDs
