/*
 * Moves an event from a working task to the main thread, where the chat's project is looked up and
 * the event captured.
 */
#include "Core/Analytics/ChatAnalytics.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Projects/ProjectModel.h"

#include <QCoreApplication>

#include <functional>

namespace vosk::ChatAnalytics {

void captureLater(AnalyticsEvent event, QVariantMap properties, std::optional<QString> chatThreadID)
{
    // Holds its own copies, because it usually runs after captureLater has returned. Without an
    // application object there is no event loop to queue to, so it runs at once on the caller's
    // thread.
    std::function<void()> send = [event, properties, chatThreadID] {
        // The chat store and the projects live on the main thread.
        if (const auto project = chatThreadID ? ChatLookup::project(*chatThreadID) : nullptr)
            ProductAnalyticsManager::captureProject(event, *project, properties);
        else
            ProductAnalyticsManager::capture(event, properties);
    };
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(send), Qt::QueuedConnection);
    else
        send();
}

} // namespace vosk::ChatAnalytics
