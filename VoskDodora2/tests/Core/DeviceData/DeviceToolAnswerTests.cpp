/*
 * Checks two helpers for device tools: deviceAnswerText, which writes an answer as JSON text, and
 * runDeviceTool, which runs a tool's coroutine and turns its result or exception into a
 * PackToolOutcome. Three small coroutines play the tool, one for each way to end, and a table
 * pairs each with the outcome it must give.
 */
#include "Core/DeviceData/DeviceToolAnswer.h"
#include "Core/DeviceData/DeviceToolError.h"

#include "RunTask.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <stdexcept>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::device_tool_answer_tests {
namespace {

using duzudevi::Date;
using duzudevi::JSONValue;

TEST(DeviceToolAnswer, AnswersAreCompactSortedWithNowAndTheZoneAndSlashesKept)
{
    const DeviceDates dates(QTimeZone("Europe/Berlin"));
    // 10:00 at offset zero is 12:00 in Berlin on 1 July, when summer time puts the zone two hours
    // ahead, hence "2026-07-01T12:00:00+02:00" below.
    const Date now = Date::fromDateTime(QDateTime(QDate(2026, 7, 1), QTime(10, 0), QTimeZone(0)));
    const QString text = deviceAnswerText(
        dates, now, {{QStringLiteral("url"), "https://example.com/a/b"}, {QStringLiteral("count"), 2}});
    EXPECT_EQ(text, QStringLiteral(R"({"count":2,"now":"2026-07-01T12:00:00+02:00","time_zone":"Europe/Berlin","url":"https://example.com/a/b"})"));
}

QCoro::Task<QString> failWithToolError()
{
    throw DeviceToolError(QStringLiteral("query needs a value."));
    // Not reached, but a co_return in the body is what makes this function a coroutine, so the
    // exception ends up in the task and not in the call itself.
    co_return QString();
}

QCoro::Task<QString> failWithOtherError()
{
    throw std::runtime_error("the address book went away");
    co_return QString();
}

QCoro::Task<QString> answerWithText()
{
    co_return QStringLiteral(R"({"ok":true})");
}

TEST(DeviceToolAnswer, ToolErrorsKeepTheirSentenceAndOtherErrorsNameTheIntegration)
{
    struct RunCase {
        std::function<QCoro::Task<QString>()> tool;
        PackToolOutcome expected;
    };
    const std::vector<RunCase> cases{
        {&answerWithText, PackToolOutcome::plain(true, QStringLiteral(R"({"ok":true})"))},
        {&failWithToolError, PackToolOutcome::failure(QStringLiteral("query needs a value."))},
        {&failWithOtherError, PackToolOutcome::failure(QStringLiteral("Contacts could not do that: the address book went away"))},
    };
    for (const RunCase& testCase : cases) {
        SCOPED_TRACE(testCase.expected.message.toStdString());
        EXPECT_EQ(testsupport::runTask(runDeviceTool(QStringLiteral("Contacts"), testCase.tool)), testCase.expected);
    }
}

} // namespace
} // namespace vosk::device_tool_answer_tests
