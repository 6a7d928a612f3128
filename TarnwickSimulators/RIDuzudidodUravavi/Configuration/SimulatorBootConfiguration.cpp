/*
 * Provides the default boot configuration, its printed form and a hash that fits its equality.
 */
#include "RIDuzudidodUravavi/Configuration/SimulatorBootConfiguration.h"

#include "RADurerirEdad/Text/CollectionInformation.h"

#include <QHash>

namespace riduzudidoduravavi {

const SimulatorBootConfiguration& SimulatorBootConfiguration::defaultConfiguration()
{
    static const SimulatorBootConfiguration configuration{SimulatorBootOptions::verifyUsable(), {}};
    return configuration;
}

QString SimulatorBootConfiguration::description() const
{
    std::vector<std::pair<QString, QString>> entries(environment.begin(), environment.end());
    QStringList names;
    // Only this option has a printed name, so the default configuration, which holds just
    // verifyUsable, prints an empty option list.
    if (options.contains(SimulatorBootOptions::tieToProcessLifecycle()))
        names.append(QStringLiteral("Direct Launch"));
    return QStringLiteral("Boot Environment %1 | Options %2")
        .arg(radureriredad::CollectionInformation::oneLineDescription(entries),
             radureriredad::CollectionInformation::oneLineDescription(names));
}

std::size_t SimulatorBootConfiguration::hash() const
{
    std::size_t pairs = 0;
    // Name and value are hashed together, so swapping values between two names changes the input.
    // XOR gives the same result in whatever order the pairs come.
    for (const auto& [name, value] : environment)
        pairs ^= qHashMulti(0, name, value);
    return qHashMulti(0, options.rawValue, pairs);
}

} // namespace riduzudidoduravavi
