#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"

#include "AppShell/OpenWindows.h"
#include "Core/Application/ChatWindow.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ChatTranscriptSnapshot.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/ChatView/ImagePasteTextView.h"

#include "Storage/ChatModel.h"
#include "Conversation/ConversationEntry.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include <QApplication>
#include <QEvent>
#include <QUuid>

#include <optional>
#include <vector>

namespace vosk::screens {
namespace {

// A chat of several thousand turns (about 30 MB on disk), written before
// the launch, so that reading it takes far longer than showing a window.
constexpr int longChatTurnCount = 3000;
constexpr qsizetype longChatEntryCount = 2 * longChatTurnCount;

std::vector<duzudevi::ConversationEntry> longChatHistory()
{
    const QString prose = QStringLiteral("The orchard's rows run east to west along the slope. ").repeated(50);
    std::vector<duzudevi::ConversationEntry> history;
    for (int turn = 0; turn < longChatTurnCount; ++turn) {
        const double seconds = 760000000.0 + turn * 60.0;
        history.push_back(duzudevi::ConversationEntry::userPrompt(
            QStringLiteral("Question %1: ").arg(turn) + prose, duzudevi::Date::fromSecondsSinceReference(seconds)));
        history.push_back(duzudevi::ConversationEntry::agentResponse(
            QStringLiteral("Answer %1: ").arg(turn) + prose + prose, duzudevi::Date::fromSecondsSinceReference(seconds + 30)));
    }
    return history;
}

// The chat written through a chat store of its own over the app's chats
// folder, and its window kept as the one open at the last quit.
QString writeLongChat(const ScreenSession& session)
{
    auto states = std::make_shared<duzudevi::ChatStateStore>(session.chatsFolder());
    duzudevi::ChatStore writer([states] { return states; });
    const QString chatID = writer.createThread(std::nullopt, QStringLiteral("Long orchard chat"))->id();
    states->saveConversationHistory(longChatHistory(), chatID);
    states->waitForPendingWrites();
    const QString sceneID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    OpenWindows::save({OpenWindows::Window{sceneID, ChatWindow{chatID}}});
    return chatID;
}

// What the chat's screen showed in the first frame it painted.
struct FirstChatFrameContent {
    // Nothing had waited for the read yet: the launch did not block on it.
    bool wasReading = false;
    bool hadLastRow = false;
    QString placeholder;
};

// Watches every frame from before the launch: the first one drawn inside a
// chat screen is recorded.
class FirstChatFrame : public QObject {
public:
    std::optional<FirstChatFrameContent> frame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (frame || event->type() != QEvent::Paint || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        for (QWidget* widget = static_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
            if (auto* screen = qobject_cast<ChatScreen*>(widget)) {
                const QWidget* lastRow = screen->chatView()->rowWidget(TranscriptMarkers::entry(longChatEntryCount - 1));
                frame = FirstChatFrameContent{screen->viewModel().chat()->isReadingHistory(), lastRow != nullptr,
                                              screen->inputBar()->textView()->placeholderText()};
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

FirstChatFrame& firstChatFrame()
{
    static FirstChatFrame watcher;
    return watcher;
}

QString& longChatID()
{
    static QString id;
    return id;
}

// Launched onto a chat with a long transcript, reopened as the window that
// showed it at the last quit.
class LongChatLaunchScreenTest : public ScreenTest<LongChatLaunchScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            longChatID() = writeLongChat(session);
            qApp->installEventFilter(&firstChatFrame());
        }};
    }
};

TEST_F(LongChatLaunchScreenTest, TheWindowShowsTheChatsHeadBeforeItsTranscriptThenTheTranscriptFillsIn)
{
    ChatScreen* screen = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (screen = shownChatScreen()) && screen->viewModel().chat()->id() == longChatID(); }))
        << "the launch did not reopen the long chat";
    ASSERT_TRUE(waitUntil([] { return firstChatFrame().frame.has_value(); })) << "the chat's screen painted nothing";
    qApp->removeEventFilter(&firstChatFrame());
    EXPECT_TRUE(firstChatFrame().frame->wasReading) << "the launch waited for the transcript before its first frame";
    EXPECT_FALSE(firstChatFrame().frame->hadLastRow) << "the first frame waited for the transcript";
    EXPECT_EQ(firstChatFrame().frame->placeholder, QStringLiteral("Follow up..."))
        << "the composer took the chat for an empty one while it was read";

    ChatView* view = screen->chatView();
    QWidget* lastRow = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        lastRow = view->rowWidget(TranscriptMarkers::entry(longChatEntryCount - 1));
        return lastRow && lastRow->isVisible();
    })) << "the transcript's last entry never showed";
    const std::shared_ptr<duzudevi::ChatModel>& chat = screen->viewModel().chat();
    EXPECT_FALSE(chat->isReadingHistory());
    EXPECT_EQ(chat->entryCount(), longChatEntryCount);
    // As a chat opened with its transcript: its last page, settled at the end.
    EXPECT_EQ(view->paging().firstDisplayedIndex(longChatEntryCount), longChatEntryCount - TranscriptPaging::pageSize);
    EXPECT_EQ(view->rowWidget(TranscriptMarkers::entry(longChatEntryCount - TranscriptPaging::pageSize - 1)), nullptr);
    EXPECT_EQ(screen->inputBar()->textView()->placeholderText(), QStringLiteral("Follow up..."));
}

} // namespace
} // namespace vosk::screens
