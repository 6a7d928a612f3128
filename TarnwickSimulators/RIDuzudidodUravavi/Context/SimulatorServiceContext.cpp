/*
 * Connects to the CoreSimulator service and opens device sets through it. A single context sits
 * behind a mutex and is built on demand: load the frameworks, find the class by name, check the
 * developer directory, then ask the class for a context. Device sets come either from the
 * framework's default or from a folder that is created and resolved first. Missing results are
 * turned into SimulatorServiceContextError, with the framework's reason where it gave one.
 */
#include "RIDuzudidodUravavi/Context/SimulatorServiceContext.h"

#include "RIDuzudidodUravavi/Context/SimulatorControlFrameworkLoader.h"
#include "RIDuzudidodUravavi/Context/SimulatorServiceContextError.h"

#include "RADurerirEdad/Frameworks/ObjCRuntimeClass.h"
#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"
#include "RADurerirEdad/Xcode/XcodeConfiguration.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace riduzudidoduravavi {

namespace {

// The mutex guards the pointer, both while it is being filled and while it is being cleared.
struct SharedContext {
    std::mutex mutex;
    std::shared_ptr<SimulatorServiceContext> context;
};

SharedContext& sharedContext()
{
    static SharedContext shared;
    return shared;
}

// Runs with the shared mutex held, so nothing called from here may ask for the shared context
// again: the mutex is not recursive and the thread would block on itself.
std::shared_ptr<SimulatorServiceContext> createdContext(const radureriredad::LoggerPointer& logger)
{
    SimulatorControlFrameworkLoader::essentialFrameworks().loadPrivateFrameworks(logger);
    const std::optional<radureriredad::ObjCRuntimeClass> contextClass =
        radureriredad::ObjCRuntimeClass::named(QStringLiteral("SimServiceContext"));
    const std::shared_ptr<coresim::SimServiceContextClass> classObject =
        contextClass ? contextClass->classObjectAs<coresim::SimServiceContextClass>() : nullptr;
    if (!classObject)
        throw SimulatorServiceContextError::serviceContextClassUnavailable();
    const QString developerDirectory = radureriredad::XcodeConfiguration::developerDirectory();
    // Checked before the framework is called, so that a missing Xcode selection gets its own error
    // instead of a general creation failure.
    if (developerDirectory.isEmpty())
        throw SimulatorServiceContextError::noFullXcodeSelected();
    std::optional<QString> reason;
    std::shared_ptr<coresim::SimServiceContext> context =
        classObject->sharedServiceContextForDeveloperDir(developerDirectory, &reason);
    if (!context)
        throw SimulatorServiceContextError::serviceContextUnavailable(developerDirectory, reason);
    return std::make_shared<SimulatorServiceContext>(std::move(context));
}

// Casts a list all or nothing. Three objects of which one has another class give an empty list,
// not the two that match; an absent list also gives an empty one, so callers cannot tell these
// cases apart.
template<class Wanted>
std::vector<std::shared_ptr<Wanted>> allOfClass(
    const std::optional<std::vector<std::shared_ptr<radureriredad::RuntimeObject>>>& objects)
{
    std::vector<std::shared_ptr<Wanted>> typed;
    if (!objects)
        return typed;
    for (const auto& object : *objects) {
        std::shared_ptr<Wanted> element = std::dynamic_pointer_cast<Wanted>(object);
        // Catches null elements too, since casting a null pointer gives null.
        if (!element)
            return {};
        typed.push_back(std::move(element));
    }
    return typed;
}

// Gives the absolute path without symbolic links or dot segments, so different spellings of one
// folder reach the framework as the same path. The folder must already exist, or realpath fails.
QString resolvedFolder(const QString& folder)
{
    // With a null buffer realpath allocates the result itself, which is why it is released with
    // free once it has been copied into the QString.
    char* resolved = realpath(QFile::encodeName(folder).constData(), nullptr);
    if (!resolved)
        throw SimulatorServiceContextError::deviceSetPathResolutionFailed(folder, QString::fromLocal8Bit(strerror(errno)));
    const QString path = QFile::decodeName(resolved);
    free(resolved);
    return path;
}

} // namespace

SimulatorServiceContext::SimulatorServiceContext(std::shared_ptr<coresim::SimServiceContext> serviceContext)
    : m_serviceContext(std::move(serviceContext))
{
}

std::shared_ptr<SimulatorServiceContext> SimulatorServiceContext::sharedServiceContext()
{
    return sharedServiceContext(radureriredad::ControlCoreGlobalConfiguration::defaultLogger());
}

std::shared_ptr<SimulatorServiceContext> SimulatorServiceContext::sharedServiceContext(
    const radureriredad::LoggerPointer& logger)
{
    SharedContext& shared = sharedContext();
    // Held through the whole creation, so threads arriving meanwhile wait and then receive the
    // finished context instead of building a second one. If creation throws, the lock is released
    // and the pointer stays null.
    std::scoped_lock lock(shared.mutex);
    if (!shared.context)
        shared.context = createdContext(logger);
    return shared.context;
}

std::vector<std::shared_ptr<coresim::SimDeviceType>> SimulatorServiceContext::supportedDeviceTypes() const
{
    return allOfClass<coresim::SimDeviceType>(m_serviceContext->supportedDeviceTypes());
}

std::vector<std::shared_ptr<coresim::SimRuntime>> SimulatorServiceContext::supportedRuntimes() const
{
    return allOfClass<coresim::SimRuntime>(m_serviceContext->supportedRuntimes());
}

// Takes one of two routes. Without a path the framework picks its default set and no folder is
// touched; with one, the folder is created, resolved and then opened, in that order.
std::shared_ptr<coresim::SimDeviceSet> SimulatorServiceContext::deviceSet(
    const SimulatorControlConfiguration& configuration) const
{
    std::optional<QString> reason;
    if (!configuration.deviceSetPath) {
        std::shared_ptr<coresim::SimDeviceSet> set = m_serviceContext->defaultDeviceSet(&reason);
        if (!set)
            throw SimulatorServiceContextError::defaultDeviceSetUnavailable(reason);
        return set;
    }
    const QString folder = *configuration.deviceSetPath;
    std::error_code failure;
    // Creates missing parents as well, and a folder that already exists is not a failure. The
    // error code overload reports file system errors without throwing, so they can be rethrown
    // with the folder's name.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), failure);
    if (failure) {
        throw SimulatorServiceContextError::deviceSetDirectoryCreationFailed(
            folder, QString::fromLocal8Bit(failure.message().c_str()));
    }
    std::shared_ptr<coresim::SimDeviceSet> set = m_serviceContext->deviceSetWithPath(resolvedFolder(folder), &reason);
    if (!set)
        throw SimulatorServiceContextError::deviceSetUnavailable(configuration.description(), reason);
    return set;
}

#ifdef TARNWICK_MOVABLE_HOST_ROOT
// Drops only the shared reference: holders of the old context keep it alive, while the next
// request creates a new one.
void SimulatorServiceContext::forgetSharedContextForTests()
{
    SharedContext& shared = sharedContext();
    std::scoped_lock lock(shared.mutex);
    shared.context.reset();
}
#endif

} // namespace riduzudidoduravavi
