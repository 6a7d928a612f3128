/*
 * Carries a prompt from request to insertion on an object that belongs to no widget, so closing
 * the sheet does not stop it. start creates the object and launches run, which awaits the sheet's
 * static promptText and turns an exception or an empty text into a problem. Without a problem the
 * callback runs first, then the analytics event, then finished.
 */
#include "Screens/Integrations/IntegrationPromptFetch.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Foundation/UserFacingError.h"
#include "Screens/Integrations/IntegrationPromptSheet.h"

#include <QCoreApplication>

#include <exception>

namespace vosk {

IntegrationPromptFetch* IntegrationPromptFetch::start(duzudevi::Integration integration, duzudevi::CatalogPrompt prompt,
                                                      std::map<QString, QString> arguments,
                                                      duzudevi::IntegrationStore& store,
                                                      duzudevi::MCPConnections& connections,
                                                      std::function<void(QString)> onInsert)
{
    // Created without a parent: run ends its life with deleteLater, so callers must not delete it.
    auto* fetch = new IntegrationPromptFetch;
    // The returned task is dropped; a QCoro coroutine still runs on to its end. Its arguments are
    // taken by value and live in the coroutine, but the store and connections are pointers and
    // must outlive the fetch.
    fetch->run(std::move(integration), std::move(prompt), std::move(arguments), &store, &connections,
               std::move(onInsert));
    return fetch;
}

QCoro::Task<> IntegrationPromptFetch::run(duzudevi::Integration integration, duzudevi::CatalogPrompt prompt,
                                          std::map<QString, QString> arguments, duzudevi::IntegrationStore* store,
                                          duzudevi::MCPConnections* connections,
                                          std::function<void(QString)> onInsert)
{
    // Counted now, because arguments is moved from below.
    const qsizetype argumentCount = qsizetype(arguments.size());
    std::optional<QString> problem;
    QString text;
    try {
        QCoro::Task<QString> fetching =
            IntegrationPromptSheet::promptText(integration, std::move(prompt), std::move(arguments), store, connections);
        text = co_await std::move(fetching);
    } catch (const std::exception& error) {
        problem = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (!problem && text.isEmpty())
        problem = integration.name + QCoreApplication::translate("IntegrationPromptSheet", " gave the prompt no text.");
    if (!problem) {
        onInsert(text);
        QVariantMap properties = IntegrationAnalytics::analyticsProperties(integration);
        properties.insert(QStringLiteral("argument_count"), argumentCount);
        ProductAnalyticsManager::capture(AnalyticsEvent::integrationPromptInserted, properties);
    }
    emit finished(problem);
    // Deferred deletion lets the slots connected to finished return before the object goes.
    deleteLater();
}

} // namespace vosk
