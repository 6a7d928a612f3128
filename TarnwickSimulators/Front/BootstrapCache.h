#pragma once

#include "RIDuzudidodUravavi/Context/SimulatorControlBootstrap.h"

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

namespace tarnwicksimulators {

// The device-set bootstraps of this process, one per folder as the attach
// named it, kept until the process ends. Building one loads the
// frameworks and opens the set, so two attaches naming a new folder at
// once share one build.
class BootstrapCache {
public:
    static BootstrapCache& shared();

    // The cached bootstrap, else a new one; a failed build throws and keeps nothing.
    std::shared_ptr<riduzudidoduravavi::SimulatorControlBootstrap> bootstrap(const QString& deviceSetPath,
                                                                             radureriredad::LoggerPointer logger);

private:
    std::mutex m_lock;
    QHash<QString, std::shared_ptr<riduzudidoduravavi::SimulatorControlBootstrap>> m_bootstraps;
};

} // namespace tarnwicksimulators
