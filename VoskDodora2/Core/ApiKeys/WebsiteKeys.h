#pragma once

#include "Core/ApiKeys/WebsiteKeyValues.h"
#include "Core/Probes/RepositoryProbe.h"
#include "Core/Repositories/ScopedRepository.h"

#include <QCoroTask>
#include <QString>

// A website's API key values on the backend, kept per server project and
// handed to the site's server as environment variables when it is published.
// Every request is pinned to the account signed in when the call began.
namespace vosk::WebsiteKeys {

// Whether the text is a key name the routes take: uppercase letters, digits
// and underscores, starting with a letter.
bool isValidKeyName(const QString& name);

// The repository a probe names, as the routes take it.
ScopedRepository repositoryOf(const RepositoryProbe& probe);

// The names that have a value. Empty without a request when the repository
// never had a server project for the account, and for a 404 answer. Throws
// VoskAPIError (signedOut without an account, http, invalidResponse) and the
// request layer's failures.
QCoro::Task<WebsiteKeyMap> fetch(ScopedRepository repository);

// fetch's answer as known, or signedOut, or unreachable for any other failure. Never throws.
QCoro::Task<WebsiteKeyValues> values(ScopedRepository repository);

// Sets the key's value (PUT), or clears it (DELETE, a 404 counting as done)
// when the value is empty, creating the server project first when needed.
// Without an account it asks for sign-in and throws VoskAPIError::signedOut;
// a name that is not a valid key name is refused before any request.
QCoro::Task<> save(QString value, QString keyName, ScopedRepository repository);

} // namespace vosk::WebsiteKeys
