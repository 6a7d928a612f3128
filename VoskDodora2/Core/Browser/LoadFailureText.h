#pragma once

#include <QString>

namespace vosk {

// A sentence the person and the agent can read for the web engine's error
// name of a failed load ("net::ERR_NAME_NOT_RESOLVED"); an error without a
// sentence of its own is named as the engine gives it.
QString loadFailureText(const QString& engineError);

} // namespace vosk
