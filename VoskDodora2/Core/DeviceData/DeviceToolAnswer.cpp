/*
 * Turns what a device tool returns or throws into a PackToolOutcome, and builds the JSON text that
 * such a tool can return. runDeviceTool() awaits the tool and passes a caught exception to
 * deviceToolFailure(), which rethrows it to choose the wording by type.
 */
#include "Core/DeviceData/DeviceToolAnswer.h"

#include "Core/DeviceData/DeviceToolError.h"
#include "Foundation/UserFacingError.h"

namespace vosk {

QString deviceAnswerText(const DeviceDates& dates, duzudevi::Date now, duzudevi::JSONValue::Object members)
{
    duzudevi::JSONValue::Object answer = dates.nowObject(now);
    // merge() keeps keys already present, so a member called "now" or "time_zone" does not replace
    // the ones written here.
    answer.merge(members);
    return duzudevi::JSONValue(std::move(answer)).jsonString();
}

// The error must not be null, as rethrowing a null exception_ptr is undefined.
PackToolOutcome deviceToolFailure(const QString& integrationName, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DeviceToolError& toolError) {
        return PackToolOutcome::failure(toolError.message());
    } catch (const std::exception& other) {
        return PackToolOutcome::failure(integrationName + QStringLiteral(" could not do that: ")
                                        + duzudevi::UserFacingError::descriptionOf(other));
    } catch (...) {
        return PackToolOutcome::failure(integrationName + QStringLiteral(" could not do that: an unknown error."));
    }
}

// Both parameters are taken by value so that they live in the coroutine's frame; the tool's
// captures must outlast its suspensions.
QCoro::Task<PackToolOutcome> runDeviceTool(QString integrationName, std::function<QCoro::Task<QString>()> tool)
{
    std::exception_ptr failure;
    try {
        QString answer = co_await tool();
        co_return PackToolOutcome::plain(true, std::move(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return deviceToolFailure(integrationName, failure);
}

} // namespace vosk
