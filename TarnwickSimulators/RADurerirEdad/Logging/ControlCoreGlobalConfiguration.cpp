#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

#include "RADurerirEdad/Logging/CompositeLogger.h"
#include "RADurerirEdad/Logging/ConsumerLogger.h"
#include "RADurerirEdad/Logging/SystemLogLogger.h"
#include "RADurerirEdad/Text/BooleanText.h"

#include <mutex>

namespace radureriredad::ControlCoreGlobalConfiguration {

namespace {

std::mutex slotMutex;

LoggerPointer& slot()
{
    static LoggerPointer logger;
    return logger;
}

bool stderrAlreadyGetsTheLog()
{
    return qEnvironmentVariableIsSet("OS_ACTIVITY_DT_MODE") || qEnvironmentVariableIsSet("ACTIVITY_LOG_STDERR")
        || qEnvironmentVariableIsSet("CFLOG_FORCE_STDERR");
}

} // namespace

bool confirmCodesignaturesAreValid() { return environmentSwitch(confirmSignedShimsEnvironmentVariable); }

LoggerPointer systemLogger(bool writingToStderr, bool debugLogging)
{
    auto system = std::make_shared<SystemLogLogger>(std::nullopt,
                                                    debugLogging ? ControlCoreLogLevel::debug : ControlCoreLogLevel::info);
    if (writingToStderr && !stderrAlreadyGetsTheLog()) {
        std::vector<LoggerPointer> both{system, ConsumerLogger::forDescriptor(2, false)};
        return std::make_shared<CompositeLogger>(std::move(both));
    }
    return system;
}

LoggerPointer defaultLogger()
{
    std::scoped_lock lock(slotMutex);
    if (!slot())
        slot() = systemLogger(environmentSwitch(stderrLoggingEnvironmentVariable),
                              environmentSwitch(debugLoggingEnvironmentVariable));
    return slot();
}

void setDefaultLogger(LoggerPointer logger)
{
    LoggerPointer previous;
    {
        std::scoped_lock lock(slotMutex);
        previous = slot();
        slot() = logger;
    }
    if (previous && logger)
        logger->debug()->log(QStringLiteral("Overriding the Default Logger with ") + logger->description());
}

QString description()
{
    std::scoped_lock lock(slotMutex);
    return QStringLiteral("Default Logger ") + (slot() ? slot()->description() : QStringLiteral("(nil)"));
}

} // namespace radureriredad::ControlCoreGlobalConfiguration
