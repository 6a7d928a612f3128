#include "RIDuzudidodUravavi/Lifecycle/BootStatusDescription.h"

#include "RADurerirEdad/Text/NumberText.h"

namespace riduzudidoduravavi {

namespace {

constexpr quint64 waitingOnDataMigration = 2;

} // namespace

QString bootStatusName(quint64 status)
{
    switch (status) {
    case 0:
        return QStringLiteral("Booting");
    case 1:
        return QStringLiteral("WaitingOnBackboard");
    case 2:
        return QStringLiteral("WaitingOnDataMigration");
    case 3:
        return QStringLiteral("DataMigrationFailed");
    case 4:
        return QStringLiteral("WaitingOnSystemApp");
    case 4294967295ULL:
        return QStringLiteral("Finished");
    default:
        return QStringLiteral("Unknown(%1)").arg(status);
    }
}

QString bootStatusDescription(const coresim::SimDeviceBootInfo& status)
{
    QString text = bootStatusName(status.status()) + QStringLiteral(" | Elapsed ")
        + radureriredad::doubleText(status.bootElapsedTime());
    if (status.status() == waitingOnDataMigration) {
        text += QStringLiteral(" | Migration Phase '") + status.migrationPhaseDescription().value_or(QString())
            + QStringLiteral("' | Migration Elapsed ") + radureriredad::doubleText(status.migrationElapsedTime());
    }
    return text;
}

} // namespace riduzudidoduravavi
