#pragma once

#include "Json/Json.h"

#include <QString>
#include <QStringList>

namespace vosk {

// Adds a tool's "repository" argument: one of the keys, described, and left
// out for the project's own repository when "." is among them (else
// required). Only the project's own repository needs no argument at all, so
// nothing is added for that alone.
void addRepositoryProperty(duzudevi::Json& properties, duzudevi::Json& required, const QStringList& keys,
                           QString description);

} // namespace vosk
