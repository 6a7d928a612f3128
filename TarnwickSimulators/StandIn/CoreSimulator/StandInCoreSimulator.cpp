#include "StandIn/CoreSimulator/StandInCoreSimulator.h"

#include "StandIn/CoreSimulator/StandInCatalogObjects.h"
#include "StandIn/CoreSimulator/StandInDevice.h"
#include "StandIn/CoreSimulator/StandInDeviceSet.h"

#include "RIDuzudidodUravavi/CoreSimulator/SimServiceContext.h"

#include "RADurerirEdad/Frameworks/RuntimeClassRegistry.h"
#include "RADurerirEdad/Host/HostPaths.h"

#include <QDir>

#include <map>
#include <mutex>

namespace standin {

namespace {

// The mutex guards both the catalog pointer and the map of sets, which install changes together.
struct StandInState {
    std::mutex mutex;
    std::shared_ptr<const simulatordevicesets::DeviceCatalog> catalog;
    std::map<QString, std::shared_ptr<StandInDeviceSet>> sets;
};

StandInState& standInState()
{
    // Built on first use, which C++ makes thread-safe, so it does not depend on the order in which
    // other static objects are set up.
    static StandInState state;
    return state;
}

QString defaultSetFolder()
{
    // The host root is applied to the home folder's path, so the result follows the resolver
    // rather than being the plain home path.
    return radureriredad::HostPaths::resolve(QDir::homePath() + QStringLiteral("/Library/Developer/CoreSimulator/Devices"));
}

// Holds no catalog of its own. Each question reads the shared one, so a context handed out before
// another install answers from the new catalog. The type and runtime objects are made anew for
// each call and must be compared by identifier, not by pointer.
class StandInServiceContext : public riduzudidoduravavi::coresim::SimServiceContext {
public:
    std::optional<std::vector<std::shared_ptr<radureriredad::RuntimeObject>>> supportedDeviceTypes() const override
    {
        std::vector<std::shared_ptr<radureriredad::RuntimeObject>> types;
        for (const auto& record : catalog()->deviceTypes)
            types.push_back(std::make_shared<StandInDeviceType>(record));
        return types;
    }

    std::optional<std::vector<std::shared_ptr<radureriredad::RuntimeObject>>> supportedRuntimes() const override
    {
        std::vector<std::shared_ptr<radureriredad::RuntimeObject>> runtimes;
        for (const auto& record : catalog()->runtimes)
            runtimes.push_back(std::make_shared<StandInRuntime>(record));
        return runtimes;
    }

    std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceSet> defaultDeviceSet(std::optional<QString>* error) override
    {
        // The default folder is made on demand, while deviceSetWithPath refuses a folder that does
        // not exist. On failure both write to error without testing it, so it must point to a
        // value.
        if (!QDir().mkpath(defaultSetFolder())) {
            *error = QStringLiteral("The default set's folder cannot be made.");
            return nullptr;
        }
        return StandInCoreSimulator::deviceSet(defaultSetFolder());
    }

    std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceSet> deviceSetWithPath(const QString& path,
                                                                                std::optional<QString>* error) override
    {
        if (!QDir(path).exists()) {
            *error = QStringLiteral("No folder at %1").arg(path);
            return nullptr;
        }
        return StandInCoreSimulator::deviceSet(path);
    }

private:
    static std::shared_ptr<const simulatordevicesets::DeviceCatalog> catalog()
    {
        StandInState& state = standInState();
        // The pointer is copied under the lock, since install may replace it from another thread.
        std::scoped_lock lock(state.mutex);
        return state.catalog;
    }
};

class StandInServiceContextClass : public riduzudidoduravavi::coresim::SimServiceContextClass {
public:
    std::shared_ptr<riduzudidoduravavi::coresim::SimServiceContext> sharedServiceContextForDeveloperDir(
        const QString& developerDirectory, std::optional<QString>* error) override
    {
        // Checked on each call, even when a context for the folder is already kept, so a folder
        // that has since gone is reported.
        if (!QDir(developerDirectory).exists()) {
            *error = QStringLiteral("No developer folder at %1").arg(developerDirectory);
            return nullptr;
        }
        std::scoped_lock lock(m_mutex);
        // Contexts are kept by the path's exact text: the same path with a trailing slash gets a
        // second context. A new key starts with a null pointer, which the next lines fill.
        std::shared_ptr<StandInServiceContext>& context = m_contexts[developerDirectory];
        if (!context)
            context = std::make_shared<StandInServiceContext>();
        return context;
    }

private:
    std::mutex m_mutex;
    std::map<QString, std::shared_ptr<StandInServiceContext>> m_contexts;
};

class StandInDeviceSetClass : public riduzudidoduravavi::coresim::SimDeviceSetClass {
public:
    std::optional<QString> defaultSetPath() const override { return defaultSetFolder(); }
    std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceSet> defaultSet() const override
    {
        // Does not make the folder, unlike the context's defaultDeviceSet.
        return StandInCoreSimulator::deviceSet(defaultSetFolder());
    }
};

// Classes known by name only; nothing calls class methods on them.
class NamedClass : public radureriredad::RuntimeClassObject { };

} // namespace

// Replaces the catalog and then registers the classes, so a call arriving through them finds the
// catalog in place.
void StandInCoreSimulator::install(std::shared_ptr<const simulatordevicesets::DeviceCatalog> catalog)
{
    {
        StandInState& state = standInState();
        std::scoped_lock lock(state.mutex);
        state.catalog = std::move(catalog);
        // Sets keep the catalog they were built with, so they are forgotten here and later
        // requests build new ones. A caller still holding an old set keeps it with the old
        // catalog.
        state.sets.clear();
    }
    // The registration is tied to the framework's resolved path, so it must resolve the same way
    // as the path the framework is loaded from.
    const QString bundle =
        radureriredad::HostPaths::resolve(QStringLiteral("/Library/Developer/PrivateFrameworks/CoreSimulator.framework"));
    radureriredad::RuntimeClassRegistry::registerClasses(bundle, [](radureriredad::RuntimeClassRegistrar& registrar) {
        registrar.registerClass(QStringLiteral("SimServiceContext"), std::make_shared<StandInServiceContextClass>());
        registrar.registerClass(QStringLiteral("SimDeviceSet"), std::make_shared<StandInDeviceSetClass>());
        registrar.registerClass(QStringLiteral("SimDevice"), std::make_shared<NamedClass>());
        registrar.registerClass(QStringLiteral("SimDeviceType"), std::make_shared<NamedClass>());
        registrar.registerClass(QStringLiteral("SimRuntime"), std::make_shared<NamedClass>());
    });
}

std::shared_ptr<StandInDeviceSet> StandInCoreSimulator::deviceSet(const QString& path)
{
    StandInState& state = standInState();
    std::scoped_lock lock(state.mutex);
    // Cleaning makes different spellings of a folder share one set: "/a/b/" and "/a//b" both
    // become "/a/b". Symbolic links are not followed, so a link to the folder gets a set of its
    // own.
    const QString key = QDir::cleanPath(path);
    std::shared_ptr<StandInDeviceSet>& set = state.sets[key];
    // The set is built while the lock is held, so two threads asking at once get the same object.
    // Its constructor must not call back into deviceSet, as the mutex is not recursive.
    if (!set)
        set = std::make_shared<StandInDeviceSet>(key, state.catalog);
    return set;
}

} // namespace standin
