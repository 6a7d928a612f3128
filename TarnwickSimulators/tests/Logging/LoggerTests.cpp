#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Logging/CompositeLogger.h"
#include "RADurerirEdad/Logging/ConsumerLogger.h"
#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"
#include "RADurerirEdad/Logging/LoggingDataConsumer.h"
#include "RADurerirEdad/Logging/SystemLogLogger.h"
#include "Support/BufferLogger.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <syslog.h>

using namespace radureriredad;

namespace {

} // namespace

TEST(ConsumerLogger, WritesTrimmedLinesWithNameAndDate)
{
    simulatortests::BufferLogger plain;
    plain.logger->log("  word \n");
    plain.logger->log(" \n \n");
    EXPECT_EQ(plain.text(), "word\n");

    const LoggerPointer named = plain.logger->withName("simulator_set");
    named->log("booted");
    EXPECT_EQ(plain.text(), "word\n[simulator_set] booted\n");

    simulatortests::BufferLogger dated;
    const LoggerPointer both = dated.logger->withName("n")->withDateFormatEnabled(true);
    both->log("m");
    EXPECT_TRUE(dated.text().contains(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d{4} \\[n\\] m\n$")))
        << dated.text().toStdString();
    const LoggerPointer undated = both->withDateFormatEnabled(false);
    undated->log("x");
    EXPECT_TRUE(dated.text().endsWith("[n] x\n"));
    EXPECT_EQ(undated->name(), QString("n"));
}

TEST(ConsumerLogger, LevelsAreTheSameLoggerAtInfo)
{
    simulatortests::BufferLogger target;
    EXPECT_EQ(target.logger->debug().get(), target.logger.get());
    EXPECT_EQ(target.logger->error().get(), target.logger.get());
    EXPECT_EQ(target.logger->info()->level(), ControlCoreLogLevel::info);
}

TEST(CompositeLogger, PassesTrimmedTextToEveryChildAndEmptyDropsAll)
{
    simulatortests::BufferLogger first;
    simulatortests::BufferLogger second;
    const auto composite = std::make_shared<CompositeLogger>(std::vector<LoggerPointer>{first.logger, second.logger});
    composite->withName("n")->error()->log("  hello  ");
    EXPECT_EQ(first.text(), "[n] hello\n");
    EXPECT_EQ(second.text(), "[n] hello\n");
    const auto empty = std::make_shared<CompositeLogger>(std::vector<LoggerPointer>{});
    empty->log("dropped");
    EXPECT_EQ(empty->level(), ControlCoreLogLevel::multiple);
    EXPECT_FALSE(empty->name());
}

TEST(SystemLogLogger, DerivesLevelsAndMapsThemToSyslogPriorities)
{
    const auto logger = std::make_shared<SystemLogLogger>(std::nullopt, ControlCoreLogLevel::info);
    EXPECT_EQ(logger->debug()->level(), ControlCoreLogLevel::debug);
    EXPECT_EQ(logger->withName("x")->name(), QString("x"));
    EXPECT_EQ(SystemLogLogger::priority(ControlCoreLogLevel::error), LOG_ERR);
    EXPECT_EQ(SystemLogLogger::priority(ControlCoreLogLevel::multiple), LOG_NOTICE);
}

TEST(LoggingDataConsumer, LogsEachChunkAndCarriesASplitCharacter)
{
    simulatortests::BufferLogger target;
    LoggingDataConsumer consumer(target.logger);
    consumer.consumeData("\n\n");
    consumer.consumeData("\nhello\n");
    // "é" is C3 A9: cut between two chunks it still arrives whole.
    consumer.consumeData("caf\xc3");
    consumer.consumeData("\xa9 ok");
    consumer.consumeData("bad \xff byte");
    EXPECT_EQ(target.text(), QString::fromUtf8("hello\ncaf\n\xc3\xa9 ok\nbad \xef\xbf\xbd byte\n"));
}

TEST(ControlCoreGlobalConfiguration, DefaultLoggerFollowsTheSwitchesAndLogsOverrides)
{
    qputenv("RADURERIREDAD_LOGGING", "YES");
    qunsetenv("OS_ACTIVITY_DT_MODE");
    EXPECT_EQ(ControlCoreGlobalConfiguration::systemLogger(true, false)->level(), ControlCoreLogLevel::multiple);
    qputenv("OS_ACTIVITY_DT_MODE", "0");
    EXPECT_EQ(ControlCoreGlobalConfiguration::systemLogger(true, true)->level(), ControlCoreLogLevel::debug);
    qunsetenv("OS_ACTIVITY_DT_MODE");
    qunsetenv("RADURERIREDAD_LOGGING");

    simulatortests::BufferLogger replacement;
    ControlCoreGlobalConfiguration::defaultLogger();
    ControlCoreGlobalConfiguration::setDefaultLogger(replacement.logger);
    EXPECT_EQ(replacement.text(), "Overriding the Default Logger with ConsumerLogger\n");
    EXPECT_EQ(ControlCoreGlobalConfiguration::description(), "Default Logger ConsumerLogger");

    qputenv("RADURERIREDAD_CONFIRM_SIGNED_SHIMS", "1");
    EXPECT_TRUE(ControlCoreGlobalConfiguration::confirmCodesignaturesAreValid());
    qunsetenv("RADURERIREDAD_CONFIRM_SIGNED_SHIMS");
    EXPECT_FALSE(ControlCoreGlobalConfiguration::confirmCodesignaturesAreValid());
}
