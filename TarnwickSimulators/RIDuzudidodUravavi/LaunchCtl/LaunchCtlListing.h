#pragma once

#include "RIDuzudidodUravavi/LaunchCtl/ServiceProcessIdentifiers.h"

#include <QRegularExpression>

namespace riduzudidoduravavi::LaunchCtlListing {

// One line of "launchctl list": pid (or "-" for -1), status, label, split
// at every space and tab. Throws SimulatorLaunchCtlError (malformedListLine,
// invalidProcessIdentifier).
ServiceNameAndProcessIdentifier parseLine(const QString& line);

// Every parsable non-empty line; throws insufficientOutput when the output
// holds no line feed. Services without a process are absent.
ServiceListing services(const QString& output);

// Lines in which the expression matches anywhere, parsed; unparsable ones skipped.
ServiceProcessIdentifiers matching(const QString& output, const QRegularExpression& expression);

// The bundle identifier after "UIKitApplication:", up to a "[" or the end.
std::optional<QString> applicationBundleIdentifier(const QString& serviceName);

} // namespace riduzudidoduravavi::LaunchCtlListing
