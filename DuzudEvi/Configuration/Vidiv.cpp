/*
 * Holds the process-wide folders and limits in one object behind one mutex, with free functions as
 * the only way in. Simple fields go through the read and write templates; functions that touch
 * several fields take the lock themselves. The logger is kept apart, in ProcessLogger, and its
 * accessors do not take this mutex. The mutex is not recursive, so code holding it must not call
 * the accessors here that lock it.
 */
#include "Configuration/Vidiv.h"

#include "Logging/ProcessLogger.h"

#include <mutex>

namespace duzudevi::Vidiv {

namespace {

struct Configuration {
    std::optional<QString> appDirectory;
    std::optional<QString> userProjectsDirectory;
    std::optional<QString> metaDirectory;
    std::optional<QString> chatsDirectory;
    bool projectsAnywhere = false;
    qint64 maxToolRoundsCount = 0;
    // While true, maxToolRoundsCount is ignored and the default limit applies.
    bool maxToolRoundsUnset = true;
};

// What every read finds before configuration.
const Configuration unconfigured;

// Written once at launch and read from every thread afterwards; the lock makes
// a late write (tests, the backend's tool-round limit) safe as well.
std::mutex configurationMutex;

// Returns the shared object without locking; callers hold configurationMutex for as long as they
// use the reference.
Configuration& configuration()
{
    static Configuration shared;
    return shared;
}

// Returns a copy made under the lock, so no reference to shared state gets out and a later write
// cannot change what the caller holds.
template<class T>
T read(T Configuration::*field)
{
    std::scoped_lock lock(configurationMutex);
    return configuration().*field;
}

template<class T>
void write(T Configuration::*field, T value)
{
    std::scoped_lock lock(configurationMutex);
    configuration().*field = std::move(value);
}

} // namespace

void configure(std::shared_ptr<VidivLogger> logger, const QString& appDirectory,
               const QString& userProjectsDirectory, const QString& metaDirectory,
               const QString& chatsDirectory, bool projectsAnywhere)
{
    // One lock spans all the assignments, so no single read sees a half-written value. Two
    // separate reads can still fall on either side of this call. The tool-round limit is left as
    // it was.
    std::scoped_lock lock(configurationMutex);
    Configuration& current = configuration();
    ProcessLogger::set(std::move(logger));
    current.appDirectory = appDirectory;
    current.userProjectsDirectory = userProjectsDirectory;
    current.metaDirectory = metaDirectory;
    current.chatsDirectory = chatsDirectory;
    current.projectsAnywhere = projectsAnywhere;
}

std::shared_ptr<VidivLogger> logger() { return ProcessLogger::current(); }
void setLogger(std::shared_ptr<VidivLogger> logger) { ProcessLogger::set(std::move(logger)); }

void log(VidivLogLevel level, const QString& message, const LogFields& fields)
{
    // The returned shared pointer lasts until the call ends, so replacing the logger on another
    // thread cannot destroy it midway.
    logger()->log(level, message, fields);
}

void logError(const QString& message, const LogFields& fields)
{
    log(VidivLogLevel::error, message, fields);
}

std::optional<QString> appDirectory() { return read(&Configuration::appDirectory); }
void setAppDirectory(std::optional<QString> folder) { write(&Configuration::appDirectory, std::move(folder)); }
std::optional<QString> userProjectsDirectory() { return read(&Configuration::userProjectsDirectory); }
void setUserProjectsDirectory(std::optional<QString> folder) { write(&Configuration::userProjectsDirectory, std::move(folder)); }
std::optional<QString> metaDirectory() { return read(&Configuration::metaDirectory); }
void setMetaDirectory(std::optional<QString> folder) { write(&Configuration::metaDirectory, std::move(folder)); }
std::optional<QString> chatsDirectory() { return read(&Configuration::chatsDirectory); }
void setChatsDirectory(std::optional<QString> folder) { write(&Configuration::chatsDirectory, std::move(folder)); }

bool projectsAnywhere() { return read(&Configuration::projectsAnywhere); }
void setProjectsAnywhere(bool anywhere) { write(&Configuration::projectsAnywhere, anywhere); }

qint64 maxToolRounds()
{
    // The flag and the count are read under one lock, since two calls to read() could pair an old
    // flag with a new count.
    std::scoped_lock lock(configurationMutex);
    const Configuration& current = configuration();
    return current.maxToolRoundsUnset ? defaultMaxToolRounds : current.maxToolRoundsCount;
}

void setMaxToolRounds(qint64 rounds)
{
    std::scoped_lock lock(configurationMutex);
    Configuration& current = configuration();
    // Anything below 1 means no limit of its own: -5 stores 0 and sets the flag, so
    // maxToolRounds() gives 2000, while 1 is stored and returned as 1.
    current.maxToolRoundsCount = std::max<qint64>(rounds, 0);
    current.maxToolRoundsUnset = rounds < 1;
}

void setMaxToolRounds(std::optional<qint64> rounds)
{
    // An absent value becomes 0 and so restores the default instead of keeping an earlier limit.
    setMaxToolRounds(rounds.value_or(0));
}

void resetForTesting()
{
    std::scoped_lock lock(configurationMutex);
    // Copied from an object, not moved from a temporary, whose empty
    // optionals an optimizing GCC 12 takes for uninitialized strings.
    configuration() = unconfigured;
}

} // namespace duzudevi::Vidiv
