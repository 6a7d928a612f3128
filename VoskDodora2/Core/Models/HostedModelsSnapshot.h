#pragma once

#include "Core/Models/HostedModelsCatalogue.h"

// The catalogue as last published, and whether the signed-in account is
// staff, for code on any thread. One lock guards both; it is held only to
// copy or swap a value.
namespace vosk::HostedModelsSnapshot {

// The built-in catalogue until the first publication.
HostedModelsCatalogue current();
void replace(HostedModelsCatalogue catalogue);

bool isStaff();
// Stores the flag and gives the one it replaced.
bool exchangeStaff(bool isStaff);

} // namespace vosk::HostedModelsSnapshot
