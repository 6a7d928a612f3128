#pragma once

#include "Integrations/DeviceIntegrationKind.h"

#include <QString>

namespace vosk::DeviceIntegrationSheetTexts {

// "Turn On Calendar?", "Turn On Location and Maps?".
QString title(duzudevi::DeviceIntegrationKind kind);
// The symbol and sentence of the first row: what the agent can do.
QString abilitySymbol(duzudevi::DeviceIntegrationKind kind);
QString abilityText(duzudevi::DeviceIntegrationKind kind);

// The two fixed rows, their symbols and the note under them.
QString askingText();
QString askingSymbol();
QString providerText();
QString providerSymbol();
QString permissionNote();

// The analytics reason of a turn-on that gave no integration, after the
// access it left: "not_saved" when access was given, else "not_allowed".
QString failureReason(bool accessGiven);

} // namespace vosk::DeviceIntegrationSheetTexts
