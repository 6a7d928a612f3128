/*
 * Keeps what keys an app needs apart from what their values are: registrations go to a JSON state
 * file, values to the keyring under the project's id. Changes to the registrations read the whole
 * file, alter the map in memory, set an undecodable file aside if need be, and write everything
 * back, all under the state file's lock. Reading a value tries the keyring first and then the app
 * folder's key file. For a build, encryptedKeysSnapshot joins both sources into property-list
 * bytes and leaves the file on disk as it is.
 */
#include "Core/ApiKeys/ApiKeyStore.h"

#include "Core/ApiKeys/AesGcmBox.h"
#include "Core/ApiKeys/ApiKeyKeyring.h"
#include "Core/ApiKeys/XmlPropertyList.h"
#include "Core/Application/AppNotifications.h"
#include "Core/UnreadableFiles/UnreadableFile.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/FileSystemError.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"
#include "ToolEngine/RepositoryFileWrites.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <algorithm>
#include <filesystem>
#include <map>

namespace vosk::ApiKeyStore {

namespace {

using Registrations = std::map<QString, std::vector<ApiKeyEntry>>;

const QString saveAction = QStringLiteral("api_keys_save");

// What a read found: the registrations, and whether a write may replace the file.
struct RegistrationsFile {
    // Kept beside the decoded map because makeWayForWrite must tell a missing file from one that
    // failed to read.
    duzudevi::StateFile::ReadResult read;
    // Also false when the file is missing, so it says something only together with a status of
    // read.
    bool decoded = false;
    Registrations repositories;
};

// All or nothing: one bad entry throws, and the entries decoded before it are dropped with the
// local map.
Registrations decodeRegistrations(const QByteArray& bytes)
{
    const duzudevi::Json json = duzudevi::JsonText::parse(bytes);
    const duzudevi::JsonObjectReader root = duzudevi::JsonValueReader(json).asObject();
    const duzudevi::JsonValueReader repositories = root.required("repositories");
    // The result is not used; the call is there to check that the value is an object before its
    // items are walked.
    repositories.asObject();
    Registrations decoded;
    for (const auto& [key, list] : repositories.json().items()) {
        // The path carries the repository key, so the reader for a list under "web" has a path
        // ending in ".web".
        const duzudevi::JsonValueReader listReader(list, repositories.path() + "." + QString::fromStdString(key));
        // Indexing creates the key even when its list is empty, so an empty list survives being
        // read and written back.
        std::vector<ApiKeyEntry>& entries = decoded[QString::fromStdString(key)];
        for (const duzudevi::JsonValueReader& entry : listReader.asArray())
            entries.push_back(entry.as<ApiKeyEntry>());
    }
    return decoded;
}

// The map keeps repositories in key order while each list keeps its stored order, which is the
// order registrations returns.
QByteArray encodeRegistrations(const Registrations& repositories)
{
    duzudevi::Json members = duzudevi::Json::object();
    for (const auto& [key, entries] : repositories) {
        duzudevi::Json list = duzudevi::Json::array();
        for (const ApiKeyEntry& entry : entries)
            list.push_back(entry.toJson());
        members[key.toStdString()] = std::move(list);
    }
    return duzudevi::JsonText::pretty(duzudevi::Json{{"repositories", std::move(members)}});
}

RegistrationsFile readFile(const QString& path)
{
    RegistrationsFile file{duzudevi::StateFile::read(path), false, {}};
    // A missing and a failed file both leave the map empty; a caller that goes on to write must
    // look at the status to tell them apart.
    if (file.read.status != duzudevi::StateFile::ReadStatus::read)
        return file;
    // The map is assigned only after the whole decode succeeds, so after an error it is still
    // empty. Writing it then would lose the old entries, which is why makeWayForWrite has to come
    // first.
    try {
        file.repositories = decodeRegistrations(file.read.bytes);
        file.decoded = true;
    } catch (const duzudevi::JsonDecodeError&) {
        file.decoded = false;
    }
    return file;
}

void log(duzudevi::VidivLogLevel level, const QString& message, const QString& path)
{
    duzudevi::Vidiv::logger()->log(level, message,
        {{QStringLiteral("action"), saveAction}, {QStringLiteral("file"), duzudevi::Paths::lastComponent(path)}});
}

// A file that could not be read holds what nobody has seen, so it is kept and
// the write refused; one that was read but did not decode is set aside first.
void makeWayForWrite(const RegistrationsFile& file, const QString& path)
{
    if (file.read.status == duzudevi::StateFile::ReadStatus::failed)
        throw duzudevi::FileSystemError(QStringLiteral("read"), {path}, file.read.errorNumber);
    // A missing file leaves nothing to protect, and a decoded one has its contents in the map
    // about to be written.
    if (file.read.status != duzudevi::StateFile::ReadStatus::read || file.decoded)
        return;
    const std::optional<QString> setAside = setAsideUnreadableFile(path);
    if (!setAside) {
        log(duzudevi::VidivLogLevel::error, QStringLiteral("An unreadable API key file could not be set aside"), path);
        throw duzudevi::UserFacingError(QStringLiteral("The unreadable API key file could not be set aside."),
            QStringLiteral("api_keys_not_saved"));
    }
    log(duzudevi::VidivLogLevel::warning, QStringLiteral("An unreadable API key file was set aside"), *setAside);
}

void makeFolder(const QString& folder)
{
    std::error_code error;
    // Folders that already exist are no error here, so this can run before each registration and
    // not just the first.
    std::filesystem::create_directories(folder.toStdString(), error);
    if (error)
        throw duzudevi::FileSystemError(QStringLiteral("create folder"), {folder}, error.value());
}

void writeFile(const QString& path, const Registrations& repositories)
{
    // The returned optional holds the error text; an empty one means the file was written.
    if (const std::optional<QString> error
        = duzudevi::StateFile::writeAtomically(path, encodeRegistrations(repositories)))
        throw duzudevi::UserFacingError(*error, QStringLiteral("api_keys_not_saved"));
}

// The id that names the project's keyring items; none for a folder without
// stored project metadata.
std::optional<QString> projectID(const QString& projectFolder)
{
    // A failure to load the metadata counts as having no id. Reads then fall back to the app's key
    // file, while writeValue refuses, since without an id there is no keyring item to name.
    try {
        const std::optional<duzudevi::ProjectMetadata> metadata
            = duzudevi::ProjectStateStore::forProjectFolder(projectFolder).loadExistingMetadata();
        if (metadata && !metadata->id.isEmpty())
            return metadata->id;
    } catch (const duzudevi::UserFacingError&) {
    }
    return std::nullopt;
}

std::optional<ApiKeyKeyring::Item> keyringItem(const Owner& owner, const QString& keyName)
{
    const std::optional<QString> id = projectID(owner.projectFolder);
    if (!id)
        return std::nullopt;
    return ApiKeyKeyring::Item{*id, owner.repositoryKey, keyName};
}

// Checked before anything moves: a value the keyring keeps locked cannot be
// read, so moving its registration would leave the app without it.
void requireUnlockedValues(const QString& projectFolder, const QString& fromKey, const std::vector<ApiKeyEntry>& entries)
{
    const std::optional<QString> id = projectID(projectFolder);
    if (!id)
        return;
    // All entries are checked before the caller changes anything, so one locked value stops the
    // whole move instead of splitting the list.
    for (const ApiKeyEntry& entry : entries) {
        if (ApiKeyKeyring::isLocked({*id, fromKey, entry.key}))
            throw duzudevi::UserFacingError(
                duzudevi::KeychainChange{duzudevi::KeychainChange::Outcome::locked}.failureSentence(),
                QStringLiteral("api_key_keyring_locked"));
    }
}

void moveValues(const QString& projectFolder, const QString& fromKey, const QString& toKey,
    const std::vector<ApiKeyEntry>& entries)
{
    const std::optional<QString> id = projectID(projectFolder);
    if (!id)
        return;
    // Runs after the registrations are already written under the new key, so a failure is logged
    // and the remaining values are still moved. Throwing here would report a failed move although
    // the file has changed.
    for (const ApiKeyEntry& entry : entries) {
        if (!ApiKeyKeyring::move({*id, fromKey, entry.key}, {*id, toKey, entry.key}))
            log(duzudevi::VidivLogLevel::error, QStringLiteral("An API key value could not be moved"), projectFolder);
    }
}

QString keysFilePath(const QString& appFolder)
{
    return duzudevi::Paths::appending(appFolder, encryptedKeysFileName);
}

// The repository whose app folder holds the key file, as its probe names it.
QString repositoryFolder(const Owner& owner)
{
    // The key "." stands for the project folder itself; a key such as "web" gives the folder of
    // that name inside it.
    return owner.repositoryKey == u"." ? owner.projectFolder
                                       : duzudevi::Paths::appending(owner.projectFolder, owner.repositoryKey);
}

// The key file is written beneath its repository's folder, following no link
// on the way: an app folder swapped for a link fails the write.
void writeKeysFile(const Owner& owner, const QString& path, const std::map<QString, QString>& members)
{
    // Both paths are standardized before they are compared, so that different spellings of one
    // folder do not make the file look as if it were outside.
    const QString repository = duzudevi::Paths::standardized(repositoryFolder(owner));
    // A path outside the repository stays absolute, which the write refuses.
    const QString inside = duzudevi::Paths::relativeInside(repository, duzudevi::Paths::standardized(path)).value_or(path);
    if (const std::optional<QString> error
        = duzudevi::RepositoryFileWrites::writeFile(repository, inside, XmlPropertyList::writeTextDictionary(members)))
        throw duzudevi::UserFacingError(*error, QStringLiteral("api_keys_file_not_saved"));
}

// The members of the app folder's key file; none when it is missing or not a
// property-list dictionary.
std::optional<XmlPropertyList::Members> keysFileMembers(const std::optional<QString>& appFolder)
{
    // A caller that gets members back may therefore rely on appFolder being set; readValue does so
    // when it dereferences it.
    if (!appFolder)
        return std::nullopt;
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(keysFilePath(*appFolder));
    if (read.status != duzudevi::StateFile::ReadStatus::read)
        return std::nullopt;
    return XmlPropertyList::readDictionary(read.bytes);
}

// The key file's texts for a rewrite: empty when it is missing. One that
// cannot be read, or holds anything but a dictionary of texts, is the
// person's and is never written over.
std::map<QString, QString> membersToRewrite(const QString& path)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    if (read.status == duzudevi::StateFile::ReadStatus::missing)
        return {};
    if (read.status == duzudevi::StateFile::ReadStatus::failed)
        throw duzudevi::FileSystemError(QStringLiteral("read"), {path}, read.errorNumber);
    const std::optional<XmlPropertyList::Members> members = XmlPropertyList::readDictionary(read.bytes);
    // Two cases end in the same refusal: bytes that are no dictionary, and a dictionary that
    // textMembers does not accept.
    std::optional<std::map<QString, QString>> texts = members ? XmlPropertyList::textMembers(*members) : std::nullopt;
    if (!texts)
        throw duzudevi::UserFacingError(QStringLiteral("ENCRYPTED_KEYS.plist is not a list of keys; fix or remove it."),
            QStringLiteral("api_keys_file_not_a_dictionary"));
    return *texts;
}

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    // The decoder would put replacement characters in place of bad bytes, so its error state is
    // checked and such text is dropped.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The value of a member written by this store, or none when it does not open.
std::optional<QString> openedMember(const QString& stored, const QString& appFolder)
{
    // Strict decoding makes a stray character fail instead of being skipped. A character outside
    // Latin-1 becomes "?", which is not Base64, and so fails too.
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // The key depends on the app's short name as it is now. Once the bundle identifier's last part
    // changes, or the folder name where that is used, members sealed before no longer open and
    // read as none.
    const std::optional<QByteArray> plain = AesGcmBox::open(encryptionKey(appShortName(appFolder)), *decoded);
    return plain ? utf8Text(*plain) : std::nullopt;
}

std::optional<QString> bundleIdentifierPart(const QString& infoPlist)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(infoPlist);
    if (read.status != duzudevi::StateFile::ReadStatus::read)
        return std::nullopt;
    const std::optional<XmlPropertyList::Members> members = XmlPropertyList::readDictionary(read.bytes);
    if (!members)
        return std::nullopt;
    const auto identifier = members->find(QStringLiteral("CFBundleIdentifier"));
    // "$(" marks a build setting, which only the build fills in.
    if (identifier == members->end() || !identifier->second || identifier->second->contains(QStringLiteral("$(")))
        return std::nullopt;
    // Empty parts are skipped: "com.example.notes" gives "notes", "com.example." gives "example",
    // and a text of dots alone leaves no parts and so gives none.
    const QStringList parts = identifier->second->split(u'.', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.last();
}

} // namespace

std::vector<ApiKeyEntry> registrations(const QString& projectFolder, const QString& repositoryKey)
{
    const std::scoped_lock held(stateFile.lock());
    try {
        const RegistrationsFile file = readFile(stateFile.path(projectFolder));
        // A lookup with find, because indexing would add an empty list for an unknown key.
        const auto found = file.repositories.find(repositoryKey);
        return found == file.repositories.end() ? std::vector<ApiKeyEntry>() : found->second;
    } catch (const duzudevi::UserFacingError&) {
        // A folder whose name cannot name a state folder has no registrations.
        return {};
    }
}

void registerEntry(const QString& projectFolder, const QString& repositoryKey, const ApiKeyEntry& entry)
{
    // The lock is not taken here because the caller holds it from before the read until after the
    // write; otherwise two registrations could read the same file and the later write would drop
    // the earlier entry.
    const QString path = stateFile.path(projectFolder);
    RegistrationsFile file = readFile(path);
    std::vector<ApiKeyEntry>& entries = file.repositories[repositoryKey];
    const auto same = std::find_if(
        entries.begin(), entries.end(), [&entry](const ApiKeyEntry& stored) { return stored.key == entry.key; });
    // Only the id survives from the stored entry. The title and description are replaced, so a new
    // entry without a description clears the old one.
    if (same != entries.end())
        *same = {same->id, entry.key, entry.title, entry.description};
    else
        entries.push_back(entry);
    // The first registration may come before the state folder exists, and the write needs it.
    makeFolder(duzudevi::Paths::parent(path));
    // Has to run between the read and the write: it judges the file by what the read found, and
    // the write replaces whatever is still at the path.
    makeWayForWrite(file, path);
    writeFile(path, file.repositories);
}

void moveRegistrations(const QString& fromKey, const QString& toKey, const QString& projectFolder)
{
    {
        // The inner block ends the lock before the change is announced.
        const std::scoped_lock held(stateFile.lock());
        const QString path = stateFile.path(projectFolder);
        RegistrationsFile file = readFile(path);
        const auto moved = file.repositories.find(fromKey);
        if (moved == file.repositories.end())
            return;
        // Done while nothing has been altered yet, so a locked value leaves both the file and the
        // keyring as they were.
        requireUnlockedValues(projectFolder, fromKey, moved->second);
        // The list is taken out before the erase, which invalidates the iterator. It is needed
        // once more afterwards, to name the values to move.
        std::vector<ApiKeyEntry> entries = std::move(moved->second);
        file.repositories.erase(moved);
        file.repositories[toKey] = entries;
        makeWayForWrite(file, path);
        // The file goes first: if this write throws, no value has left its old keyring item.
        // moveValues then follows the names in the list just written.
        writeFile(path, file.repositories);
        moveValues(projectFolder, fromKey, toKey, entries);
    }
    announceChange(projectFolder);
}

void requireMovableValues(const QString& projectFolder, const QString& repositoryKey)
{
    // The list is a copy, and its lock is released before the keyring is asked. The answer can go
    // out of date, so moveRegistrations checks again under its own lock.
    requireUnlockedValues(projectFolder, repositoryKey, registrations(projectFolder, repositoryKey));
}

void announceChange(const QString& projectFolder)
{
    AppNotifications::shared().postApiKeyStoreDidChange(projectFolder);
}

ApiKeyStoreError::ApiKeyStoreError()
    : duzudevi::UserFacingError(QStringLiteral("The key could not be encrypted."), QStringLiteral("encryption_failed"))
{
}

QString appShortName(const QString& appFolder)
{
    return bundleIdentifierPart(duzudevi::Paths::appending(appFolder, QStringLiteral("Info.plist")))
        .value_or(duzudevi::Paths::lastComponent(appFolder));
}

QByteArray encryptionKey(const QString& shortName)
{
    // A name of any length hashes to 32 bytes, exactly the key length that AesGcmBox insists on.
    return QCryptographicHash::hash(shortName.toUtf8(), QCryptographicHash::Sha256);
}

bool hasValue(const ApiKeyEntry& entry, const Owner& owner, const std::optional<QString>& appFolder)
{
    if (const std::optional<ApiKeyKeyring::Item> item = keyringItem(owner, entry.key); item && ApiKeyKeyring::value(*item))
        return true;
    // Only the member's name counts here, so this can say yes where readValue gives none, for
    // example for a member sealed under an earlier short name.
    const std::optional<XmlPropertyList::Members> members = keysFileMembers(appFolder);
    return members && members->contains(entry.key);
}

std::optional<QString> readValue(const ApiKeyEntry& entry, const Owner& owner, const std::optional<QString>& appFolder)
{
    // The keyring wins over the file, so an old member left in the key file cannot hide a newer
    // value.
    if (const std::optional<ApiKeyKeyring::Item> item = keyringItem(owner, entry.key)) {
        if (std::optional<QString> stored = ApiKeyKeyring::value(*item))
            return stored;
    }
    const std::optional<XmlPropertyList::Members> members = keysFileMembers(appFolder);
    if (!members)
        return std::nullopt;
    const auto member = members->find(entry.key);
    if (member == members->end() || !member->second)
        return std::nullopt;
    return openedMember(*member->second, *appFolder);
}

void writeValue(
    const Owner& owner, const std::optional<QString>& appFolder, const QString& value, const ApiKeyEntry& entry)
{
    const std::optional<QString> path = appFolder ? std::optional(keysFilePath(*appFolder)) : std::nullopt;
    // Checked first, so that a refused file leaves the keyring as it was.
    std::map<QString, QString> members = path ? membersToRewrite(*path) : std::map<QString, QString>();
    const std::optional<ApiKeyKeyring::Item> item = keyringItem(owner, entry.key);
    if (!item)
        throw duzudevi::UserFacingError(
            QStringLiteral("The key could not be kept: its project is not known."), QStringLiteral("api_key_no_project"));
    // An empty value means "forget it", so the keyring does not end up holding an empty text.
    const duzudevi::KeychainChange kept = value.isEmpty() ? ApiKeyKeyring::remove(*item) : ApiKeyKeyring::save(*item, value);
    if (kept.outcome == duzudevi::KeychainChange::Outcome::failed)
        throw duzudevi::UserFacingError(
            QStringLiteral("The key could not be kept in the keyring."), QStringLiteral("api_key_keyring_failed"));
    // Every unsuccessful outcome other than failed ends here with the keyring's own sentence and
    // the locked code.
    if (!kept)
        throw duzudevi::UserFacingError(kept.failureSentence(), QStringLiteral("api_key_keyring_locked"));
    // Nothing is erased when the file never held the key or there is no app folder, and then no
    // write is needed. Past this line a member was found, so path is certainly set.
    if (!members.erase(entry.key))
        return;
    writeKeysFile(owner, *path, members);
}

QByteArray encryptedKeysSnapshot(const Owner& owner, const QString& appFolder)
{
    // Starting from the file's own members keeps those that no registration mentions.
    std::map<QString, QString> members = membersToRewrite(keysFilePath(appFolder));
    const QByteArray key = encryptionKey(appShortName(appFolder));
    for (const ApiKeyEntry& entry : registrations(owner.projectFolder, owner.repositoryKey)) {
        const std::optional<ApiKeyKeyring::Item> item = keyringItem(owner, entry.key);
        const std::optional<QString> value = item ? ApiKeyKeyring::value(*item) : std::nullopt;
        // A registered key without a keyring value is passed over, so a member the file already
        // has for it goes into the build unchanged.
        if (!value || value->isEmpty())
            continue;
        const std::optional<QByteArray> box = AesGcmBox::seal(key, value->toUtf8());
        if (!box)
            throw ApiKeyStoreError();
        // Replaces a member of the same name from the file. A 20-byte value makes a 48-byte box
        // and so 64 Base64 characters.
        members[entry.key] = QString::fromLatin1(box->toBase64());
    }
    return XmlPropertyList::writeTextDictionary(members);
}

} // namespace vosk::ApiKeyStore
