/*
 * Sets up what a test needs to put a question from an integration to a running chat and observe
 * the answer without real time or a real desktop. ask() starts the store's coroutine, keep() waits
 * for it and writes the response into a shared Asking, and settle() runs the event loop so that
 * the steps already due take place. A test then reads the pending question through up(), acts on
 * it, settles again and looks at the Asking.
 */
#pragma once

#include "Core/Application/AppState.h"
#include "Core/Integrations/Offers/IntegrationQuestionStore.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/RunningChats/RunningChats.h"
#include "Json/JsonText.h"

#include "Support/ManualBootClock.h"
#include "Support/ManualSleeps.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/RecordingNotificationCenter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {

// A real question store with recorded notifications and analytics, manual
// ten-minute waits, and one running chat whose questions the tests ask.
class IntegrationQuestionFixture : public ::testing::Test {
protected:
    using Response = IntegrationQuestionStore::Response;

    // The response stays empty while the question is still waiting, so a test can tell "not
    // answered yet" from any answer.
    struct Asking {
        std::optional<Response> response;
    };

    IntegrationQuestionFixture()
    {
        // The chat is marked as running before any question is asked in it.
        sessions.setRunning(chat, true);
        store = std::make_unique<IntegrationQuestionStore>(IntegrationQuestionStore::Services{
            &sessions, &appState, &notifications, sleeps.function(), clock.source(),
            [](const QString&) { return std::optional<QVariantMap>(); }});
        store->setPresenter(&presenter);
    }

    // Asks the question and returns where its answer lands.
    std::shared_ptr<Asking> ask(duzudevi::MCPElicitation elicitation)
    {
        auto asking = std::make_shared<Asking>();
        // The task keep() returns is dropped on purpose: a QCoro task starts at once and runs on
        // without its handle.
        keep(store->ask(chat, QStringLiteral("id-tracker"), QStringLiteral("Tracker"), std::move(elicitation), {}),
             asking);
        settle();
        return asking;
    }

    // Dereferences without a check, so call it only while the chat has a question up, after ask()
    // and before the answer.
    IntegrationQuestionStore::Question up() const { return *store->question(chat); }

    static duzudevi::MCPElicitation form(const QString& message, const char* schema)
    {
        return {duzudevi::MCPElicitation::Form{
            message, duzudevi::JSONValue::fromAny(duzudevi::Json::parse(schema))}};
    }
    static duzudevi::MCPElicitation page(const QString& message, const QString& url)
    {
        return {duzudevi::MCPElicitation::Url{message, QUrl(url)}};
    }

    static void settle()
    {
        // Handling one event can queue another, for instance when a coroutine resumes, so a single
        // pass may not be enough.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    const QString chat = QStringLiteral("chat-1");
    PinnedFont font;
    ScopedRecordingAnalytics analytics;
    AppState appState{true};
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    CompletionNotificationController notifications{appState, desktop};
    RunningChats sessions;
    ManualSleeps sleeps;
    ManualBootClock clock;
    QObject presenter;
    // Declared last so that it is destroyed first, while the services it was given pointers to
    // still exist.
    std::unique_ptr<IntegrationQuestionStore> store;

private:
    // Both parameters are taken by value, so the coroutine's frame owns them and the response has
    // somewhere to land even if the test has let go of its Asking.
    static QCoro::Task<> keep(QCoro::Task<Response> task, std::shared_ptr<Asking> asking)
    {
        asking->response = co_await std::move(task);
    }
};

} // namespace vosk::testing
