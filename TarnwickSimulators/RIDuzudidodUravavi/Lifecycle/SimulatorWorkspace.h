#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace riduzudidoduravavi {

// A running application of this computer, as the focus command sees it.
class RunningApplication {
public:
    virtual ~RunningApplication() = default;
    virtual QString bundleIdentifier() const = 0;
    virtual QString description() const = 0;
    // False when the application refused.
    virtual bool activate() = 0;
};

// This computer's applications: which run, and opening one. This computer
// has no Simulator application, so none runs and none opens; tests give
// a workspace of their own.
class SimulatorWorkspace {
public:
    virtual ~SimulatorWorkspace() = default;
    virtual std::vector<std::shared_ptr<RunningApplication>> runningApplications() const = 0;
    // Opens and activates the application bundle; throws what the opening reported.
    virtual void openApplication(const QString& bundlePath) = 0;

    static std::shared_ptr<SimulatorWorkspace> shared();
#ifdef TARNWICK_MOVABLE_HOST_ROOT
    static void setSharedForTests(std::shared_ptr<SimulatorWorkspace> workspace);
#endif
};

} // namespace riduzudidoduravavi
