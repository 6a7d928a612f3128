#pragma once

#include "RADurerirEdad/Targets/InstalledApplication.h"

#include <QVariantMap>

namespace riduzudidoduravavi {

// An installed application from the property dictionary the simulator keeps
// for it: the four text entries checked in order, "DataContainer" a URL when
// present, the bundle read again from "Path". Throws
// SimulatorApplicationLookupError or the bundle's own error.
radureriredad::InstalledApplication installedApplicationFromProperties(const QVariantMap& properties);

// A property value as plain text; a dictionary as "{key => value, ...}".
QString propertyValueText(const QVariant& value);

} // namespace riduzudidoduravavi
