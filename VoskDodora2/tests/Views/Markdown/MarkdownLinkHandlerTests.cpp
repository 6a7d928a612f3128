/*
 * Sends links to a handler and checks both its outcome and which opener received them. The
 * fixture's two openers only append to lists, so nothing is really opened, and a recording client
 * collects the analytics events. Links are sorted by scheme and shape into chat files, links for
 * the system and refused ones; the rest covers the counting of visits to one account host and the
 * lookup of a chat's action through parent widgets.
 */
#include "Views/Markdown/MarkdownLinkHandler.h"

#include "Support/RecordingAnalyticsClient.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

using vosk::MarkdownLinkHandler;
using vosk::OpenChatFileAction;
using MarkdownLinkHandlerOutcome = vosk::MarkdownLinkHandler::Outcome;

const QString accountHost = QStringLiteral("account.example.app");

class MarkdownLinkHandlerTests : public ::testing::Test {
protected:
    // The callbacks keep only this and run when a test handles a link, so they may name lists
    // declared further down.
    MarkdownLinkHandler handler{vosk::SystemLinkOpener([this](const QUrl& link) { openedBySystem.append(link); }),
                                accountHost};
    OpenChatFileAction chatFiles{QStringLiteral("chat-1"), [this](const QUrl& link) { openedAsChatFile.append(link); }};
    QList<QUrl> openedBySystem;
    QList<QUrl> openedAsChatFile;
    vosk::testing::ScopedRecordingAnalytics analytics;
};

TEST_F(MarkdownLinkHandlerTests, AChatFileLinkGoesToTheChatsOpenerAndWithoutOneNowhere)
{
    // Capitals in scheme and host make no difference, and the link reaches the opener equal to the
    // one passed in.
    const QUrl link(QStringLiteral("TARNWICK://File?path=src%2Fmain.rs"));
    EXPECT_EQ(handler.handle(link, chatFiles), MarkdownLinkHandlerOutcome::openedChatFile);
    EXPECT_EQ(openedAsChatFile, QList<QUrl>{link});

    EXPECT_EQ(handler.handle(link, std::nullopt), MarkdownLinkHandlerOutcome::discarded);
    EXPECT_EQ(openedAsChatFile.size(), 1);
    EXPECT_TRUE(openedBySystem.isEmpty());
}

TEST_F(MarkdownLinkHandlerTests, WebAndMailLinksGoToTheSystem)
{
    for (const char* address : {"https://example.com/a", "HTTP://EXAMPLE.COM", "mailto:me@example.org"}) {
        const QUrl link(QString::fromLatin1(address));
        EXPECT_EQ(handler.handle(link, chatFiles), MarkdownLinkHandlerOutcome::openedBySystem) << address;
        EXPECT_EQ(openedBySystem.last(), link) << address;
    }
    EXPECT_TRUE(openedAsChatFile.isEmpty());
}

TEST_F(MarkdownLinkHandlerTests, OtherSchemesAndOtherAppLinksAreNotOpened)
{
    // The right scheme is not enough: an https link without a host, a mailto without an address
    // and a chat link whose file is a path instead of a host are refused as well.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "ssh://host/x", "smb://host/share",
                                "tarnwick://settings", "tarnwick:file", "src/main.rs", "//example.com/x", "https:/x",
                                "mailto:", "data:text/html,<b>x</b>"}) {
        EXPECT_EQ(handler.handle(QUrl(QString::fromLatin1(address)), chatFiles), MarkdownLinkHandlerOutcome::refused) << address;
    }
    EXPECT_TRUE(openedBySystem.isEmpty());
    EXPECT_TRUE(openedAsChatFile.isEmpty());
    EXPECT_TRUE(analytics.client().events().isEmpty());
}

TEST_F(MarkdownLinkHandlerTests, ALinkToTheAccountPagesIsCountedOnceWithItsPathThenOpened)
{
    // The host matches in any case. The recorded path keeps its %20 and leaves out the query x=1,
    // while the opener gets the link whole.
    const QUrl link(QStringLiteral("https://Account.Example.App/billing/plan%20a?x=1"));
    EXPECT_EQ(handler.handle(link, std::nullopt), MarkdownLinkHandlerOutcome::openedBySystem);
    const QList<vosk::testing::RecordingAnalyticsClient::Event> events = analytics.client().events(QStringLiteral("account_web_opened"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties,
              (QVariantMap{{QStringLiteral("source"), QStringLiteral("chat_response")},
                           {QStringLiteral("path"), QStringLiteral("/billing/plan%20a")}}));
    EXPECT_EQ(openedBySystem, QList<QUrl>{link});

    // The host has to match as a whole: the parent domain and a longer host that begins with the
    // account host send no event.
    handler.handle(QUrl(QStringLiteral("https://example.app/billing")), std::nullopt);
    handler.handle(QUrl(QStringLiteral("https://account.example.app.evil.example/x")), std::nullopt);
    EXPECT_EQ(analytics.client().events().size(), 1) << "other hosts send nothing";
}

TEST_F(MarkdownLinkHandlerTests, WithoutAnAccountHostNothingIsCounted)
{
    // The fixture's handler would count this link, so the empty host is what keeps the events
    // empty.
    const MarkdownLinkHandler uncounted(vosk::SystemLinkOpener([](const QUrl&) {}), QString());
    EXPECT_EQ(uncounted.handle(QUrl(QStringLiteral("https://account.example.app/")), std::nullopt), MarkdownLinkHandlerOutcome::openedBySystem);
    EXPECT_TRUE(analytics.client().events().isEmpty());
}

TEST(OpenChatFileActionTests, ActionsAreEqualByChatAndFoundAroundAWidget)
{
    const OpenChatFileAction first{QStringLiteral("chat-1"), [](const QUrl&) {}};
    // The opener plays no part in equality: a null one still equals the first action.
    const OpenChatFileAction again{QStringLiteral("chat-1"), nullptr};
    const OpenChatFileAction other{QStringLiteral("chat-2"), [](const QUrl&) {}};
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);

    QWidget transcript;
    // The parents own both widgets, so they are deleted when transcript leaves scope.
    auto* row = new QWidget(&transcript);
    auto* text = new QWidget(row);
    EXPECT_FALSE(OpenChatFileAction::around(text).has_value());
    OpenChatFileAction::place(&transcript, first);
    EXPECT_EQ(OpenChatFileAction::around(text), first);
    OpenChatFileAction::place(row, other);
    EXPECT_EQ(OpenChatFileAction::around(text), other) << "the nearest one counts";
    // Both places are cleared, as clearing only the row would let the lookup go on to the
    // transcript's action.
    OpenChatFileAction::place(row, std::nullopt);
    OpenChatFileAction::place(&transcript, std::nullopt);
    EXPECT_FALSE(OpenChatFileAction::around(text).has_value());
}

} // namespace
