#pragma once

#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ScreenSession.h"
#include "ScreenHarness/WidgetDriving.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Views/Controls/EntranceSlot.h"
#include "Screens/Home/ProjectListView.h"
#include "Screens/Transcript/AssistantResponseView.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/SelectableMarkdownText.h"
#include "Screens/Welcome/WelcomeView.h"

#include "Storage/ChatModel.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>

#include <memory>

// Driving the welcome screen of the launched app: its entrance, the sign-in
// with Apple through the backend's page and the link the desktop hands back,
// and the first chat once the window has left the screen.
namespace vosk::screens {

// The window's root once the window is shown; none (and a failed test) without one.
inline ProjectListView* shownHome()
{
    auto* window = waitFor<SceneWindow>();
    return window ? window->home() : nullptr;
}

// The welcome screen of the window once its panel has made its whole
// entrance; none (and a failed test) when it does not get there.
inline WelcomeView* revealedWelcome(ProjectListView* home)
{
    const bool revealed = waitUntil([&] {
        const WelcomeView* welcome = home->welcome();
        return welcome && welcome->isVisible() && welcome->isShowingActions() && welcome->panel()->isVisible()
            && welcome->panel()->contentOpacity() == 1 && welcome->panel()->contentOffset() == 0
            && !home->isWindowChanging();
    });
    if (!revealed)
        ADD_FAILURE() << "the welcome screen did not reveal its panel";
    return revealed ? home->welcome() : nullptr;
}

// Whether the window left the welcome screen for the sidebar and stands still.
inline bool leftForTheSidebar(ProjectListView* home)
{
    return waitUntil([&] {
        return !home->welcome() && home->sidebar() && home->sidebar()->isVisible() && !home->isWindowChanging()
            && !home->cover()->isVisible();
    });
}

// Whether the window came back to the welcome screen and stands still.
inline bool cameBackToTheWelcomeScreen(ProjectListView* home)
{
    return waitUntil([&] {
        return home->welcome() && home->welcome()->isVisible() && !home->sidebar() && !home->isWindowChanging()
            && !home->cover()->isVisible();
    });
}

// How many times the app opened the backend's Apple sign-in page in the browser.
inline qsizetype applePagesOpened(const ScreenSession& session)
{
    qsizetype opened = 0;
    for (const QUrl& url : session.browser().openedURLs())
        opened += url.path().endsWith(QStringLiteral("/account/apple-sign-in")) ? 1 : 0;
    return opened;
}

// The "tarnwick:" link the page sends the browser on to, read from its
// redirect as a browser reads it; empty when the page sends it nowhere.
inline QUrl linkThePageRedirectsTo(const QUrl& page)
{
    QNetworkAccessManager network;
    QNetworkRequest request(page);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::unique_ptr<QNetworkReply> reply(network.get(request));
    if (!waitUntil([&] { return reply->isFinished(); }))
        return {};
    return QUrl(QString::fromUtf8(reply->rawHeader("Location")));
}

// Waits until the app has opened its count-th Apple page and hands that
// page's answer to the app as the desktop does with a "tarnwick:" link the
// browser meets. False (and a failed test) when the app opens no such page or
// does not take the link.
inline bool answerApplePage(const ScreenSession& session, qsizetype count)
{
    if (!waitUntil([&] { return applePagesOpened(session) >= count; })) {
        ADD_FAILURE() << "the app did not open Apple sign-in page number " << count;
        return false;
    }
    QUrl page;
    qsizetype seen = 0;
    for (const QUrl& url : session.browser().openedURLs()) {
        if (url.path().endsWith(QStringLiteral("/account/apple-sign-in")) && ++seen == count)
            page = url;
    }
    const QUrl answer = linkThePageRedirectsTo(page);
    if (answer.scheme() != QStringLiteral("tarnwick")) {
        ADD_FAILURE() << "the Apple page sent the browser to \"" << answer.toString().toStdString() << "\"";
        return false;
    }
    return deliverLink(answer);
}

// The names of the recorded events that are among the names, in the order they were sent.
inline QStringList recordedEvents(const testing::RecordingAnalyticsClient& analytics, const QStringList& names)
{
    QStringList recorded;
    for (const testing::RecordingAnalyticsClient::Event& event : analytics.events()) {
        if (names.contains(event.name))
            recorded.append(event.name);
    }
    return recorded;
}

// The agent's rounds among the model server's requests of the format, in order.
inline QList<testsupport::HttpRequest> agentRounds(
    const testsupport::FakeModelServer& server, duzudevi::AIProviderRequestFormat format)
{
    return AgentRoundAnswers::agentRounds(server.requests(testsupport::FakeModelServer::route(format)));
}

// Sends the prompt from the chat's composer and waits for the turn to end;
// the answer's text as the transcript shows it, empty (and a failed test)
// when none is shown.
inline QString askInChat(ChatScreen* screen, const QString& prompt)
{
    type(screen->inputBar()->textView(), prompt);
    press(screen->inputBar()->textView(), Qt::Key_Return);
    AssistantResponseView* answer = nullptr;
    const bool answered = waitUntil([&] {
        if (screen->viewModel().isProcessing() || screen->viewModel().chat()->entryCount() != 2)
            return false;
        ChatBubbleView* bubble = screen->chatView()->bubbleAt(1);
        answer = bubble ? bubble->responseView() : nullptr;
        return answer && answer->isVisible() && answer->markdown();
    });
    if (!answered) {
        ADD_FAILURE() << "the chat shows no answer to \"" << prompt.toStdString() << "\"";
        return {};
    }
    return answer->markdown()->markdownDocument()->toPlainText();
}

} // namespace vosk::screens
