/*
 * Checks that a chat ad row shows the ad stored for its reply, reports analytics while doing so,
 * and takes its theme from a palette and the flavor. The fixture builds a ChatAds store over a
 * temporary folder; place() puts a row for one reply time into a shown window and records what the
 * row asks its view factory for. Tests change the store through placeAd, applyRemoteFlag and
 * setAdClient, then read the effect from the row, from made and from the recorded events.
 */
#include "Screens/Transcript/ChatAdRow.h"

#include "Core/Ads/ChatAdClient.h"
#include "Core/Ads/ChatAds.h"

#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedFlavor.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Date;

// The quarter second is exact in binary. Doubles of this size lie about 0.0000001 apart, so the
// offsets of 0.0009 and 0.0011 added below survive the addition and still fall on either side of a
// thousandth.
constexpr double adReplySeconds = 800'000'000.25;
const QString adChatID = QStringLiteral("chat-1");

class FakeAdClient final : public ChatAdClient {
public:
    // Finishes at once with a default answer. The tests put ads in through placeAd, so what
    // matters about this client is whether the store has one.
    QCoro::Task<ChatAdAnswer> request(ChatAdRequest) override { co_return {}; }
};

// Builds a complete ad whose slot is keyed to the reply time. For adReplySeconds the slot id
// becomes "chat-ad-3-800000000.250", because the time is written with three decimals.
ChatAd adAfterReply(double seconds, std::optional<QString> projectID = QStringLiteral("project-7"),
                    QString impressionURL = QStringLiteral("https://ads.example/impression?id=1"))
{
    ChatAd ad;
    // The second field, 3, comes back as response_index in the rendered event.
    ad.slot = {QStringLiteral("chat-ad-3-%1").arg(seconds, 0, 'f', 3), 3, Date::fromSecondsSinceReference(seconds),
               std::move(projectID)};
    ad.response.identifier = QStringLiteral("resp-1");
    ad.response.brandName = QStringLiteral("Acme");
    ad.response.title = QStringLiteral("Sturdy boots");
    ad.response.callToAction = QStringLiteral("Shop");
    ad.response.destinationURL = QStringLiteral("https://shop.example/boots?utm=1#top");
    ad.response.impressionURL = std::move(impressionURL);
    return ad;
}

// A window holding ad rows over a chats folder with one chat, with ads
// switched on and an ad network configured, and analytics recorded. The ad
// views are stand-ins that keep what they were made with.
class ChatAdRowTest : public ::testing::Test {
protected:
    ChatAdRowTest()
    {
        QDir(folder.path()).mkpath(adChatID);
        ads = std::make_unique<ChatAds>([this] { return folder.path(); });
        ads->applyRemoteFlag(true);
        ads->setAdClient(client);
        window.resize(600, 400);
        // Passing the window to the layout's constructor installs it, which gives place() a layout
        // to add rows to.
        new QVBoxLayout(&window);
    }

    // Adds a row for the reply at the given time, over the fixture's store unless another is
    // passed. The window is the row's parent, but a test may delete the row earlier, since a
    // QObject leaves its parent when destroyed.
    ChatAdRow* place(double replyAt, ChatAds* store = nullptr)
    {
        auto* row = new ChatAdRow(
            adChatID, Date::fromSecondsSinceReference(replyAt), store ? *store : *ads,
            [this](const ChatAdRow::AdViewInputs& inputs) {
                made.append(inputs);
                return new QLabel(QStringLiteral("An ad"));
            },
            &window);
        window.layout()->addWidget(row);
        // The window has to be shown before the checks, because isVisible() is false for a child
        // of a hidden window whatever the row decides.
        window.show();
        return row;
    }

    QList<RecordingAnalyticsClient::Event> events(const char* name)
    {
        return analytics.client().events(QLatin1String(name));
    }

    PinnedFont font;
    ScopedRecordingAnalytics analytics;
    QTemporaryDir folder;
    std::shared_ptr<FakeAdClient> client = std::make_shared<FakeAdClient>();
    std::unique_ptr<ChatAds> ads;
    QList<ChatAdRow::AdViewInputs> made;
    // Declared last and so destroyed first: rows still in the window go while the fixture's store,
    // folder and recorder exist.
    QWidget window;
};

// A row finds its ad by chat and by reply time with a small tolerance. 0.0009 seconds off still
// matches and 0.0011 does not, and the earlier case shows that the limit holds in both directions.
TEST_F(ChatAdRowTest, OnlyTheReplyTheAdWasPlacedAfterShowsIt)
{
    ads->placeAd(adChatID, adAfterReply(adReplySeconds));
    const struct {
        const char* what;
        double replyAt;
        bool shows;
    } cases[] = {
        {"the same reply", adReplySeconds, true},
        {"under a thousandth later", adReplySeconds + 0.0009, true},
        {"a thousandth later", adReplySeconds + 0.0011, false},
        {"a thousandth earlier", adReplySeconds - 0.0011, false},
        {"another reply", adReplySeconds + 60, false},
    };
    for (const auto& c : cases) {
        ChatAdRow* row = place(c.replyAt);
        EXPECT_EQ(row->adView() != nullptr, c.shows) << c.what;
        EXPECT_EQ(row->isVisible(), c.shows) << c.what;
        // The same time in another chat finds nothing, so the time alone does not identify an ad.
        EXPECT_EQ(ChatAdRow::adToShow(*ads, QStringLiteral("chat-2"), Date::fromSecondsSinceReference(c.replyAt)),
                  std::nullopt);
        // Removes the row so that the next case starts with an empty window.
        delete row;
    }
}

TEST_F(ChatAdRowTest, NoAdWithoutTheSwitchOrAnAdNetwork)
{
    ads->placeAd(adChatID, adAfterReply(adReplySeconds));
    ChatAdRow* row = place(adReplySeconds);
    ASSERT_NE(row->adView(), nullptr);

    // The row is not placed again here: it drops its view when the switch goes off and makes a new
    // one when it returns. The stored ad outlives the off period, as no second placeAd is needed.
    ads->applyRemoteFlag(false);
    EXPECT_EQ(row->adView(), nullptr);
    EXPECT_FALSE(row->isVisible());
    ads->applyRemoteFlag(true);
    EXPECT_NE(row->adView(), nullptr);

    // The switch is on and the ad is still stored, so the missing client alone takes the view
    // away.
    ads->setAdClient(nullptr);
    EXPECT_EQ(row->adView(), nullptr);
    EXPECT_FALSE(row->isVisible());

    // The application's own store: this build configures no ad network.
    const qsizetype renderedBefore = events("ad_rendered").size();
    ChatAds application([this] { return folder.path(); });
    application.applyRemoteFlag(true);
    application.placeAd(adChatID, adAfterReply(adReplySeconds));
    EXPECT_EQ(application.adClient(), nullptr);
    ChatAdRow* applicationRow = place(adReplySeconds, &application);
    EXPECT_EQ(applicationRow->adView(), nullptr);
    EXPECT_FALSE(applicationRow->isVisible());
    // Compared with the earlier count rather than with zero, because the first row has already
    // reported its own appearances.
    EXPECT_EQ(events("ad_rendered").size(), renderedBefore);
}

TEST_F(ChatAdRowTest, AnAdArrivingLaterShowsWithTheChatAsSessionAndFeedback)
{
    ChatAdRow* row = place(adReplySeconds);
    EXPECT_EQ(row->adView(), nullptr);
    // Without an ad the row asks for no space, so the transcript shows no gap under the reply.
    EXPECT_EQ(row->sizeHint(), QSize(0, 0));

    ads->placeAd(adChatID, adAfterReply(adReplySeconds));
    ASSERT_NE(row->adView(), nullptr);
    EXPECT_TRUE(row->adView()->isVisible());
    EXPECT_EQ(row->adView()->y(), ChatAdRow::topPadding);
    // One arriving ad makes one view. The earlier lookup that found nothing did not call the
    // factory.
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].sessionID, adChatID);
    EXPECT_EQ(made[0].client, client);
    EXPECT_TRUE(made[0].showsFeedback);
    EXPECT_EQ(made[0].response.identifier, QStringLiteral("resp-1"));
    EXPECT_DOUBLE_EQ(made[0].theme.radius, 10);
    EXPECT_EQ(events("ad_rendered").size(), 1);
}

TEST_F(ChatAdRowTest, RenderedOnEveryAppearanceImpressionOnlyOnTheFirstMarkEvenAfterARelaunch)
{
    ads->placeAd(adChatID, adAfterReply(adReplySeconds));
    ChatAdRow* row = place(adReplySeconds);
    ASSERT_EQ(events("ad_rendered").size(), 1);
    const QVariantMap rendered = events("ad_rendered")[0].properties;
    EXPECT_EQ(rendered.value(QStringLiteral("slot_id")), adAfterReply(adReplySeconds).slot.id);
    EXPECT_EQ(rendered.value(QStringLiteral("response_index")).toInt(), 3);
    EXPECT_EQ(rendered.value(QStringLiteral("project_id")), QStringLiteral("project-7"));
    EXPECT_EQ(rendered.value(QStringLiteral("is_loaded")), true);
    EXPECT_EQ(rendered.value(QStringLiteral("ad_id")), QStringLiteral("resp-1"));
    EXPECT_EQ(rendered.value(QStringLiteral("ad_url")), QStringLiteral("https://shop.example/boots"));
    EXPECT_EQ(rendered.value(QStringLiteral("ad_host")), QStringLiteral("shop.example"));

    ASSERT_EQ(events("ad_impression").size(), 1);
    const QVariantMap impression = events("ad_impression")[0].properties;
    // "Sturdy boots" is 6 + 1 + 5 = 12 characters.
    EXPECT_EQ(impression.value(QStringLiteral("title_length")).toInt(), 12);
    EXPECT_EQ(impression.value(QStringLiteral("has_cta")), true);
    EXPECT_EQ(impression.value(QStringLiteral("has_image")), false);
    // The slot id belongs to the rendered event and is left out of the impression.
    EXPECT_FALSE(impression.contains(QStringLiteral("slot_id")));

    // Scrolled out of view and back.
    row->hide();
    // Showing the row again counts as a new appearance, taking ad_rendered from 1 to 2, while the
    // impression already marked keeps ad_impression at 1.
    row->show();
    EXPECT_EQ(events("ad_rendered").size(), 2);
    EXPECT_EQ(events("ad_impression").size(), 1);

    // The mark is kept in the chat's folder: a new store after a relaunch knows it.
    delete row;
    // This store shares nothing with the first but the folder path, so the flag and the client
    // have to be set again, and the ad with its mark has to come from disk.
    ChatAds relaunched([this] { return folder.path(); });
    relaunched.applyRemoteFlag(true);
    relaunched.setAdClient(client);
    ASSERT_TRUE(relaunched.ad(adChatID, Date::fromSecondsSinceReference(adReplySeconds)));
    EXPECT_TRUE(relaunched.ad(adChatID, Date::fromSecondsSinceReference(adReplySeconds))->impressionReported);
    place(adReplySeconds, &relaunched);
    EXPECT_EQ(events("ad_rendered").size(), 3);
    EXPECT_EQ(events("ad_impression").size(), 1);
}

TEST_F(ChatAdRowTest, WithoutAnImpressionAddressNothingIsMarkedAndNoProjectLeavesItsIdOut)
{
    // Two ads 5 seconds apart lie far outside the matching tolerance, so each row finds its own.
    // One has an empty impression address and the other text that is no address; both are still
    // rendered, but neither is marked as reported.
    ads->placeAd(adChatID, adAfterReply(adReplySeconds, std::nullopt, QString()));
    ads->placeAd(adChatID, adAfterReply(adReplySeconds + 5, std::nullopt, QStringLiteral("not an address")));
    place(adReplySeconds);
    place(adReplySeconds + 5);
    ASSERT_EQ(events("ad_rendered").size(), 2);
    EXPECT_FALSE(events("ad_rendered")[0].properties.contains(QStringLiteral("project_id")));
    EXPECT_TRUE(events("ad_impression").isEmpty());
    EXPECT_FALSE(ads->ad(adChatID, Date::fromSecondsSinceReference(adReplySeconds))->impressionReported);
    EXPECT_FALSE(ads->ad(adChatID, Date::fromSecondsSinceReference(adReplySeconds + 5))->impressionReported);
}

// Between calls under one flavor just the palette differs, so dark or light has to be read from
// its colours.
TEST(ChatAdThemeTest, ClassicPrimaryIsWhiteWhenDarkAndBlackWhenLight)
{
    ScopedFlavor flavor(NoltFlavor::classic);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    EXPECT_EQ(ChatAdTheme::of(dark).primary, QColor(Qt::white));
    EXPECT_EQ(ChatAdTheme::of(light).primary, QColor(Qt::black));
    EXPECT_EQ(ChatAdTheme::of(dark).background, QColor(30, 30, 30));
    EXPECT_EQ(ChatAdTheme::of(light).foreground, QColor(Qt::black));
    EXPECT_DOUBLE_EQ(ChatAdTheme::of(light).radius, 10);

    // From here the second flavor is in force and primary becomes its accent instead of white or
    // black. The two scopes end in reverse order, so this one is undone first.
    ScopedFlavor strawberry(NoltFlavor::strawberry);
    EXPECT_EQ(ChatAdTheme::of(light).primary, *NoltFlavors::accentColor(ColorScheme::light, NoltFlavor::strawberry));
    EXPECT_EQ(ChatAdTheme::of(dark).primaryForeground,
              NoltFlavors::accentForeground(ColorScheme::dark, NoltFlavor::strawberry));
}

} // namespace
} // namespace vosk::testing
