#pragma once

#include <QString>

#include <exception>

// How a failed integration action is named to analytics: a short reason
// code (its detail is duzudevi::integrationErrorDetail).
namespace vosk::IntegrationFailureReason {

// The reason code of an add, sign-in, tool call or refresh that failed;
// usesKey says whether the integration sends a key or headers the person
// entered, which turns a refusal into "key_refused" rather than
// "needs_sign_in". "other" for an error of no known family.
QString reason(const std::exception& error, bool usesKey);

} // namespace vosk::IntegrationFailureReason
