#pragma once

#include <QString>

#include <exception>

// How a failed integration action is named to analytics: a short reason
// code, and a technical detail made only of type and case names and numbers
// (never an error's message or payload text, which may hold what the person
// typed or what a server said).
namespace vosk::IntegrationFailureReason {

// The reason code of an add, sign-in, tool call or refresh that failed;
// usesKey says whether the integration sends a key or headers the person
// entered, which turns a refusal into "key_refused" rather than
// "needs_sign_in". "other" for an error of no known family.
QString reason(const std::exception& error, bool usesKey);

// "MCPError.http(404)", "MCPError.rpc(-32602)", "RequestError.document(500)",
// "URLError(3)" for a network failure, type and case ("MCPError.timedOut")
// for the other errors of a known family, else the error's code.
QString errorDetail(const std::exception& error);

} // namespace vosk::IntegrationFailureReason
