#include "RIDuzudidodUravavi/Lifecycle/SimulatorWorkspace.h"

#include "Foundation/UserFacingError.h"

#include <mutex>

namespace riduzudidoduravavi {

namespace {

class HostWorkspace : public SimulatorWorkspace {
public:
    std::vector<std::shared_ptr<RunningApplication>> runningApplications() const override { return {}; }

    void openApplication(const QString& bundlePath) override
    {
        throw duzudevi::UserFacingError(
            QStringLiteral("The application at %1 cannot be opened on this computer.").arg(bundlePath),
            QStringLiteral("application_open_unavailable"));
    }
};

struct SharedWorkspace {
    std::mutex mutex;
    std::shared_ptr<SimulatorWorkspace> workspace = std::make_shared<HostWorkspace>();
};

SharedWorkspace& sharedWorkspace()
{
    static SharedWorkspace shared;
    return shared;
}

} // namespace

std::shared_ptr<SimulatorWorkspace> SimulatorWorkspace::shared()
{
    SharedWorkspace& shared = sharedWorkspace();
    std::scoped_lock lock(shared.mutex);
    return shared.workspace;
}

#ifdef TARNWICK_MOVABLE_HOST_ROOT
void SimulatorWorkspace::setSharedForTests(std::shared_ptr<SimulatorWorkspace> workspace)
{
    SharedWorkspace& shared = sharedWorkspace();
    std::scoped_lock lock(shared.mutex);
    shared.workspace = workspace ? std::move(workspace) : std::make_shared<HostWorkspace>();
}
#endif

} // namespace riduzudidoduravavi
