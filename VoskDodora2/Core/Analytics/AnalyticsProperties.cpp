/*
 * Works out shared event values: elapsed time on the steady clock, which changes to the system
 * time do not disturb, and an error's user-facing description, kept short by errorTextLimit.
 */
#include "Core/Analytics/AnalyticsProperties.h"

#include "Foundation/UserFacingError.h"
#include "Text/CharacterLimit.h"

namespace vosk::AnalyticsProperties {

namespace {

constexpr qsizetype errorTextLimit = 200;

} // namespace

qint64 latencyMilliseconds(std::chrono::steady_clock::time_point startedAt)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startedAt).count();
}

QString errorText(const std::exception& error)
{
    return duzudevi::firstCharacters(duzudevi::UserFacingError::descriptionOf(error), errorTextLimit);
}

} // namespace vosk::AnalyticsProperties
