#include "AppShell/CrashReporting.h"
#include "AppShell/SimpleLogger.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

using duzudevi::LogFields;
using duzudevi::VidivLogLevel;
using vosk::SimpleLogger;
using vosk::SystemLogType;

namespace {

struct RecordedLines {
    QStringList printed;
    QList<std::pair<SystemLogType, QString>> systemLog;

    vosk::LogLineSinks sinks()
    {
        return {[this](const QString& line) { printed.append(line); },
                [this](SystemLogType type, const QString& line) { systemLog.append({type, line}); }};
    }
};

} // namespace

TEST(SimpleLoggerTests, WritesOneLinePerRecordWithSortedEscapedFields)
{
    EXPECT_EQ(SimpleLogger::format(QStringLiteral("[INFO]"), QStringLiteral("Started"), {}), QStringLiteral("[INFO] Started"));
    EXPECT_EQ(SimpleLogger::format(QStringLiteral("[WARN]"), QStringLiteral("Push failed"),
                                   {{QStringLiteral("remote"), QStringLiteral("origin")}, {QStringLiteral("action"), QStringLiteral("git_push")}}),
              QStringLiteral("[WARN] Push failed | action=git_push remote=origin"));
    EXPECT_EQ(SimpleLogger::format(QStringLiteral("[ERROR]"), QStringLiteral("two\nlines"), {{QStringLiteral("output"), QStringLiteral("a\nb")}}),
              QStringLiteral("[ERROR] two\nlines | output=a\\nb"));
}

TEST(SimpleLoggerTests, SendsEachLevelToOutputAndSystemLogWithItsType)
{
    RecordedLines lines;
    SimpleLogger logger(lines.sinks());
    logger.log(VidivLogLevel::info, QStringLiteral("one"), {});
    logger.log(VidivLogLevel::warning, QStringLiteral("two"), {{QStringLiteral("action"), QStringLiteral("x")}});
    logger.log(VidivLogLevel::error, QStringLiteral("three"), {});
    logger.breadcrumb(QStringLiteral("crumb"), QStringLiteral("git"), VidivLogLevel::error, std::nullopt);

    EXPECT_EQ(lines.printed, (QStringList{QStringLiteral("[INFO] one"), QStringLiteral("[WARN] two | action=x"),
                                          QStringLiteral("[ERROR] three"), QStringLiteral("[BREADCRUMB] [git] crumb")}));
    ASSERT_EQ(lines.systemLog.size(), 4);
    EXPECT_EQ(lines.systemLog[0].first, SystemLogType::info);
    EXPECT_EQ(lines.systemLog[1].first, SystemLogType::error);
    EXPECT_EQ(lines.systemLog[2].first, SystemLogType::error);
    EXPECT_EQ(lines.systemLog[3].first, SystemLogType::info) << "a breadcrumb goes in as info whatever its level";
    EXPECT_EQ(lines.systemLog[1].second, lines.printed[1]);
}

TEST(SimpleLoggerTests, MasksSecretFieldsAndBearerValuesBeforeAnySink)
{
    RecordedLines lines;
    SimpleLogger logger(lines.sinks());
    const LogFields fields{{QStringLiteral("accessToken"), QStringLiteral("tok-123")},
                           {QStringLiteral("api_key"), QStringLiteral("sk-456")},
                           {QStringLiteral("Password"), QStringLiteral("hunter2")},
                           {QStringLiteral("set-cookie"), QStringLiteral("sid=789")},
                           {QStringLiteral("Authorization"), QStringLiteral("Basic abc")},
                           {QStringLiteral("header"), QStringLiteral("bearer eyJ.secret")},
                           {QStringLiteral("action"), QStringLiteral("sign_in")},
                           {QStringLiteral("monkey"), QStringLiteral("kept")}};
    logger.log(VidivLogLevel::warning, QStringLiteral("Refused"), fields);
    logger.breadcrumb(QStringLiteral("crumb"), QStringLiteral("auth"), VidivLogLevel::info, fields);

    for (const QStringList& sink : {lines.printed, QStringList{lines.systemLog[0].second, lines.systemLog[1].second}}) {
        for (const QString& line : sink) {
            for (const char* secret : {"tok-123", "sk-456", "hunter2", "sid=789", "abc", "eyJ"})
                EXPECT_FALSE(line.contains(QLatin1StringView(secret))) << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral("action=sign_in")));
            EXPECT_TRUE(line.contains(QStringLiteral("monkey=kept"))) << "a word merely containing \"key\" is kept";
            EXPECT_TRUE(line.contains(QStringLiteral("accessToken=<redacted>")));
        }
    }
}

TEST(SimpleLoggerTests, CrashReportingStaysOffWithOneSkipLine)
{
    EXPECT_FALSE(vosk::CrashReporting::start(std::nullopt));
    EXPECT_FALSE(vosk::CrashReporting::start(QString()));
    const LogFields attributes = vosk::CrashReporting::attributes(
        {{QStringLiteral("count"), 3}, {QStringLiteral("ok"), true}, {QStringLiteral("list"), QStringList{QStringLiteral("a")}}});
    EXPECT_EQ(attributes.value(QStringLiteral("count")).typeId(), QMetaType::Int);
    EXPECT_EQ(attributes.value(QStringLiteral("ok")).typeId(), QMetaType::Bool);
    EXPECT_EQ(attributes.value(QStringLiteral("list")).typeId(), QMetaType::QString);
}
