#pragma once

#include "Core/Analytics/AnalyticsEvent.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// Events of work a chat started, sent from the task doing the work.
namespace vosk::ChatAnalytics {

// Captures later on the main thread, without waiting, with the chat's
// project when the chat is known and in one. Any thread.
void captureLater(AnalyticsEvent event, QVariantMap properties, std::optional<QString> chatThreadID);

} // namespace vosk::ChatAnalytics
