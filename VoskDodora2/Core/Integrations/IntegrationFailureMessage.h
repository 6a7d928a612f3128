#pragma once

#include <QString>

#include <exception>

namespace vosk {

// The one line shown when an integration action fails: a sign-in the app
// could not complete for an unauthorized MCP answer, else the name to
// blame, ": " and the failure's sentence.
QString integrationFailureMessage(const std::exception_ptr& error, const QString& serverName);
QString integrationFailureMessage(const std::exception& error, const QString& serverName);

} // namespace vosk
