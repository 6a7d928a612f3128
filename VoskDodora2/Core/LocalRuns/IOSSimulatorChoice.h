#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/Simulators/SimulatorCatalog.h"
#include "Core/Simulators/SimulatorPick.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// Which simulator an iOS run uses: the person's stored pick for the
// repository while this computer still offers it, else the catalog's default.
namespace vosk::LocalIOSRuns {

inline constexpr std::chrono::seconds catalogLimit{60};

// The user-defaults key of a repository's pick: "localSimulator.pick." and its key.
QString pickKey(const ScopedRepository& repository);
// None when nothing is stored or it no longer reads as a pick.
std::optional<SimulatorPick> pick(const ScopedRepository& repository);
void setPick(const SimulatorPick& pick, const ScopedRepository& repository);

// The simulator models and runtimes this computer offers; none until the
// first refresh. Main thread only.
const SimulatorCatalog& catalog();
// Reads the runtimes again; true when the catalog changed.
QCoro::Task<bool> refreshCatalog(QString developerDirectory);

// The stored pick when the catalog offers it for the deployment target,
// else the default for it; none when no simulator is new enough.
std::optional<SimulatorPick> choosePick(const ScopedRepository& repository, const std::optional<QString>& deploymentTarget);

} // namespace vosk::LocalIOSRuns
