#pragma once

#include <QString>

#include <map>

namespace duzudevi {
class KeychainManager;
}

// New header values (a key or header rows) for an integration that has some
// already, kept all or none.
namespace vosk::HeaderValueReplacement {

// Throws IntegrationConnectError::invalidHeaderName for a name that is not
// an HTTP token and invalidHeaderValue for a value holding CR, LF or NUL.
void check(const std::map<QString, QString>& values);

// Keeps each value under "header.<id>.<name in lower case>". When a save
// fails, every item written before it gets its old value back (or is deleted
// when it had none) and the answer is false; it is also false, with nothing
// written, when an old value cannot be read, since it could not be restored.
bool replace(const duzudevi::KeychainManager& keychain, const std::map<QString, QString>& values, const QString& id);

} // namespace vosk::HeaderValueReplacement
