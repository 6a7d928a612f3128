#pragma once

#include "Foundation/WebAddressPolicy.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

namespace testsupport {

// A resolver for the web tools' address policy that answers from a table
// instead of the network: an address written as the host gives itself, a
// name in the table its addresses, and any other name fails as a name that
// is not found does.
duzudevi::WebAddressPolicy::Resolver nameTableResolver(QHash<QString, QList<QHostAddress>> names);

} // namespace testsupport
