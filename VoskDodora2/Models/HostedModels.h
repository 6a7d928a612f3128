#pragma once

#include <QMap>
#include <QString>

// The hosted models' gateway modes, per tier, as the model catalogue last
// listed them. Empty until the catalogue was first read. Any thread.
namespace vosk::HostedModels {

// Model id to the mode text the gateway expects for it.
using ModeMap = QMap<QString, QString>;

// A copy taken under the lock.
ModeMap modeHeaders(bool premium);
// The catalogue replaces a tier's map whole with each listing it reads (the
// free tier's with the test listings added for staff accounts).
void setModeHeaders(bool premium, ModeMap modes);

} // namespace vosk::HostedModels
