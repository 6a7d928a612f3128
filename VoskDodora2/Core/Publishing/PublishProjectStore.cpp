#include "Core/Publishing/PublishProjectStore.h"

#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/MissingFolders.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFileGuard.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

namespace vosk::PublishProjectStore {

namespace {

template <class Value> using ByRepository = std::map<QString, std::map<QString, Value>>;

// Reads an object of objects; a missing or null member is an empty map.
template <class Value> ByRepository<Value> decodeMember(const duzudevi::JsonObjectReader& root, std::string_view name)
{
    ByRepository<Value> decoded;
    const std::optional<duzudevi::JsonValueReader> member = root.optional(name);
    if (!member)
        return decoded;
    member->asObject();
    for (const auto& [key, accounts] : member->json().items()) {
        const duzudevi::JsonValueReader inner(accounts, member->path() + u'.' + QString::fromStdString(key));
        inner.asObject();
        std::map<QString, Value>& values = decoded[QString::fromStdString(key)];
        for (const auto& [account, value] : accounts.items())
            values[QString::fromStdString(account)]
                = duzudevi::JsonValueReader(value, inner.path() + u'.' + QString::fromStdString(account)).as<Value>();
    }
    return decoded;
}

template <class Value> duzudevi::Json encodeMember(const ByRepository<Value>& member)
{
    duzudevi::Json encoded = duzudevi::Json::object();
    for (const auto& [key, values] : member) {
        duzudevi::Json inner = duzudevi::Json::object();
        for (const auto& [account, value] : values)
            inner[account.toStdString()] = duzudevi::encodeJson(value);
        encoded[key.toStdString()] = std::move(inner);
    }
    return encoded;
}

State decodeState(const QByteArray& bytes)
{
    const duzudevi::Json json = duzudevi::JsonText::parse(bytes);
    const duzudevi::JsonObjectReader root = duzudevi::JsonValueReader(json).asObject();
    return {decodeMember<QString>(root, "repositories"), decodeMember<QString>(root, "links"),
        decodeMember<PublishPreview>(root, "previews")};
}

QByteArray encodeState(const State& state)
{
    return duzudevi::JsonText::pretty(duzudevi::Json{{"repositories", encodeMember(state.repositories)},
        {"links", encodeMember(state.links)}, {"previews", encodeMember(state.previews)}});
}

template <class Value> void moveKey(ByRepository<Value>& member, const QString& fromKey, const QString& toKey)
{
    const auto moved = member.find(fromKey);
    if (moved == member.end())
        return;
    std::map<QString, Value> values = std::move(moved->second);
    member.erase(moved);
    member[toKey] = std::move(values);
}

} // namespace

bool State::holds(const QString& repositoryKey) const
{
    return repositories.contains(repositoryKey) || links.contains(repositoryKey) || previews.contains(repositoryKey);
}

void State::moveRepository(const QString& fromKey, const QString& toKey)
{
    moveKey(repositories, fromKey, toKey);
    moveKey(links, fromKey, toKey);
    moveKey(previews, fromKey, toKey);
}

std::mutex& lock()
{
    static std::mutex theLock;
    return theLock;
}

QString filePath(const QString& projectFolder)
{
    return duzudevi::Paths::appending(duzudevi::ProjectStateStore::stateDirectory(projectFolder), fileName);
}

State read(const QString& projectFolder)
{
    try {
        duzudevi::StateFileGuard file(filePath(projectFolder));
        return file.load<State>(decodeState).value.value_or(State());
    } catch (const duzudevi::UserFacingError&) {
        // A folder whose name cannot name a state folder has no file.
        return {};
    }
}

void update(const QString& projectFolder, const std::function<void(State&)>& edit)
{
    const QString path = filePath(projectFolder);
    duzudevi::StateFileGuard file(path);
    State state = file.load<State>(decodeState).value.value_or(State());
    edit(state);
    duzudevi::makeMissingFolders(duzudevi::Paths::parent(path));
    if (const std::optional<QString> error = file.replace(encodeState(state), QStringLiteral("publish_projects_save")))
        throw duzudevi::UserFacingError(*error, QStringLiteral("publish_projects_not_saved"));
}

std::optional<QString> projectID(const ScopedRepository& repository, const QString& accountID)
{
    const std::scoped_lock held(lock());
    const State state = read(repository.owner);
    const auto accounts = state.repositories.find(repository.ownerKey);
    if (accounts == state.repositories.end())
        return std::nullopt;
    const auto id = accounts->second.find(accountID);
    if (id == accounts->second.end())
        return std::nullopt;
    return id->second;
}

void setProjectID(const QString& id, const ScopedRepository& repository, const QString& accountID)
{
    const std::scoped_lock held(lock());
    update(repository.owner, [&](State& state) { state.repositories[repository.ownerKey][accountID] = id; });
}

} // namespace vosk::PublishProjectStore
