#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RADurerirEdad/Storage/TemporaryDirectory.h"
#include "RADurerirEdad/Targets/TargetCommands.h"
#include "RADurerirEdad/Targets/TargetDetails.h"
#include "RADurerirEdad/Targets/TargetInfo.h"
#include "RADurerirEdad/Targets/TargetScreenInfo.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/SerialQueue.h"

#include <QCoroTask>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace radureriredad {

// A device the service can drive: its identity, its command objects, its
// folders and queues. The command areas whose implementations exist are
// offered here; the others join as their implementations do.
class Target : public TargetInfo {
public:
    virtual std::shared_ptr<LifecycleCommands> lifecycle() = 0;
    virtual std::shared_ptr<PowerCommands> power() = 0;

    virtual QCoro::Task<> erase(duzudevi::CancellationToken cancellation) = 0;
    // Every requested key unsupported, the others absent, unless a target
    // can read them.
    virtual QCoro::Task<TargetDetails> details(std::set<TargetDetailKey> keys, duzudevi::CancellationToken)
    {
        co_return TargetDetails::unsupported(keys);
    }
    virtual LoggerPointer logger() const = 0;
    virtual std::optional<QString> customDeviceSetPath() const = 0;
    virtual const TemporaryDirectory& temporaryDirectory() = 0;
    virtual QString auxillaryDirectory() const = 0;
    virtual QCoro::Task<QString> runtimeRootDirectory() = 0;
    virtual QCoro::Task<QString> platformRootDirectory() = 0;
    virtual std::optional<TargetScreenInfo> screenInfo() const = 0;
    // Where state conditions are evaluated.
    virtual duzudevi::SerialQueue* workQueue() const = 0;
    virtual duzudevi::SerialQueue* asyncQueue() const = 0;
    virtual bool requiresBundlesToBeSigned() const = 0;
    virtual std::map<QString, QString> replacementMapping() const = 0;
    virtual std::map<QString, QString> environmentAdditions() const = 0;
};

} // namespace radureriredad
