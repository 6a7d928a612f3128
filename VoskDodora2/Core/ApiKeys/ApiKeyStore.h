#pragma once

#include "Core/ApiKeys/ApiKeyEntry.h"
#include "Core/RunConfiguration/ProjectStateFile.h"
#include "Foundation/UserFacingError.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The API keys of each project's apps. The registrations, kept in
// "api-keys.json" in the state folder of the project that owns them: for each
// repository key ("." for the project folder itself), the keys its code reads.
// The values the person enters for an iOS app's keys, kept in the keyring
// (ApiKeyKeyring) and encrypted into the app's "ENCRYPTED_KEYS.plist" only in
// what is sent to be built, so they never lie readable in the project's
// folder. Every call reads anew; nothing is cached. Any thread.
namespace vosk::ApiKeyStore {

// The registrations' file; code holding its lock never calls registrations
// or moveRegistrations.
inline const ProjectStateFile stateFile{QStringLiteral("api-keys.json")};
inline const QString encryptedKeysFileName = QStringLiteral("ENCRYPTED_KEYS.plist");

// The store's own failure: "The key could not be encrypted.".
class ApiKeyStoreError : public duzudevi::UserFacingError {
public:
    ApiKeyStoreError();
};

// The repository whose keys are meant: the folder of the project that owns
// it and its key there.
struct Owner {
    QString projectFolder;
    QString repositoryKey;
};

// The list stored under the repository key, in stored order; a missing,
// unreadable or undecodable file reads as no registrations. Takes the lock.
std::vector<ApiKeyEntry> registrations(const QString& projectFolder, const QString& repositoryKey);

// Adds the entry, or updates in place the first one with the same key name
// (keeping its id). The caller holds the lock and announces the change after
// success. A file that does not decode is set aside first; one that cannot be
// read is never written over. Throws UserFacingError or FileSystemError.
// ("register" itself is a word C++ keeps.)
void registerEntry(const QString& projectFolder, const QString& repositoryKey, const ApiKeyEntry& entry);

// Moves one repository's list to another key, replacing what that key held,
// with the values of its keys, then announces the change. Nothing is written
// or announced when the "from" key holds nothing, nor when the keyring keeps
// one of the values locked (that throws, naming the locked keyring). Takes
// the lock itself. Throws as registerEntry does.
void moveRegistrations(const QString& fromKey, const QString& toKey, const QString& projectFolder);

// Throws UserFacingError naming the locked keyring when the keyring keeps
// the value of one of the repository's keys locked: such a value cannot
// follow its registration, so a change that moves the repository waits for
// the unlock. Takes the lock.
void requireMovableValues(const QString& projectFolder, const QString& repositoryKey);

// Announces "ApiKeyStoreDidChange" for the project folder on the main thread, later. Any thread.
void announceChange(const QString& projectFolder);

// The name an app's key is derived from: the last non-empty "."-separated part
// of "CFBundleIdentifier" in the app folder's "Info.plist", or the folder's own
// name when there is no such literal text.
QString appShortName(const QString& appFolder);
// The 32-byte SHA-256 digest of the short name's UTF-8 bytes.
QByteArray encryptionKey(const QString& shortName);

// Whether a value is stored for the key: in the keyring, or as a member of the
// app folder's "ENCRYPTED_KEYS.plist" (the value is not opened). Takes no lock.
bool hasValue(const ApiKeyEntry& entry, const Owner& owner, const std::optional<QString>& appFolder);
// The value in the keyring, else the decrypted member of the app folder's
// file; none when neither gives one. Takes no lock.
std::optional<QString> readValue(const ApiKeyEntry& entry, const Owner& owner, const std::optional<QString>& appFolder);
// Stores the value in the keyring, or removes it there when the value is
// empty, and takes the key's member out of the app folder's file, so that
// only the keyring holds it. The file is written beneath the owner's
// repository folder without following a link on the way. The caller holds
// the lock and announces the change after success. An "ENCRYPTED_KEYS.plist"
// that is not a dictionary of texts is never written over: the write is
// refused. Throws UserFacingError.
void writeValue(const Owner& owner, const std::optional<QString>& appFolder, const QString& value,
    const ApiKeyEntry& entry);

// The bytes of the app folder's "ENCRYPTED_KEYS.plist" as a build receives
// them: the file's members (an empty dictionary when it is missing) with the
// value of every registered key that has one in the keyring encrypted under
// the app's key. Takes the lock (through registrations). Throws
// ApiKeyStoreError when a value cannot be encrypted, UserFacingError when the
// file is not a dictionary of texts or cannot be read.
QByteArray encryptedKeysSnapshot(const Owner& owner, const QString& appFolder);

} // namespace vosk::ApiKeyStore
