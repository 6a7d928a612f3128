#pragma once

#include "Foundation/Date.h"

#include <QString>
#include <QVariantMap>

namespace vosk::RuntimeClosedReport {

// Whole seconds the runtime was open, cut toward zero; a clock that went
// back reports 0 rather than a negative time.
qint64 seconds(duzudevi::Date openedAt, duzudevi::Date closedAt);

// The properties of "runtime_closed".
QVariantMap properties(const QString& reason, qint64 seconds, int attachmentCount);

} // namespace vosk::RuntimeClosedReport
