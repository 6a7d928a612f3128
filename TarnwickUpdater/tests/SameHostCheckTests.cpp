#include "Feed/SameHostCheck.h"
#include "Feed/UrlHostText.h"

#include <gtest/gtest.h>

namespace tarnwick::updater {
namespace {

const QMap<QString, QString> feedBearer{{QStringLiteral("Authorization"), QStringLiteral("Bearer token")}};

FeedItem itemAt(QString url, std::optional<QString> notes = std::nullopt, std::optional<QString> fullNotes = std::nullopt)
{
    FeedItem item;
    item.version = QStringLiteral("2.0");
    item.url = std::move(url);
    item.releaseNotesUrl = std::move(notes);
    item.fullReleaseNotesUrl = std::move(fullNotes);
    return item;
}

TEST(UrlHostTextTest, CutsTheHostOutOfTheTextKeepingItsCase)
{
    const std::vector<std::pair<const char*, std::optional<QString>>> cases{
        {"https://Feed.Example.COM/appcast.json", QStringLiteral("Feed.Example.COM")},
        {"https://user:pass@feed.example:8443/x?y#z", QStringLiteral("feed.example")},
        {"http://feed.example?query", QStringLiteral("feed.example")},
        {"https://[::1]:8443/feed", QStringLiteral("[::1]")},
        {"file:///var/update.tar.gz", std::nullopt},
        {"mailto:someone@feed.example", std::nullopt},
        {"relative/update.tar.gz", std::nullopt},
        {"https://", std::nullopt},
        {"https://:8443/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, host] : cases)
        EXPECT_EQ(urlHostText(QString::fromUtf8(url)), host) << url;
}

TEST(SameHostCheckTest, RefusesAnItemOffTheFeedsHostWhileHeadersAreSet)
{
    struct Case {
        const char* name;
        QMap<QString, QString> headers;
        QString feed;
        FeedItem item;
        bool proceeds;
    };
    const QString feed = QStringLiteral("https://a.example/feed.json");
    const std::vector<Case> cases{
        {"no headers, any host", {}, feed, itemAt("https://b.example/u.tar.gz", "https://c.example/n"), true},
        {"all on the feed's host", feedBearer, feed,
         itemAt("https://a.example/u.tar.gz", "https://a.example/n", "https://a.example/full"), true},
        {"notes elsewhere", feedBearer, feed, itemAt("https://a.example/u.tar.gz", "https://b.example/n"), false},
        {"full notes elsewhere", feedBearer, feed,
         itemAt("https://a.example/u.tar.gz", std::nullopt, "https://b.example/full"), false},
        {"case differs", feedBearer, feed, itemAt("https://A.example/u.tar.gz"), false},
        {"other port and scheme", feedBearer, feed, itemAt("http://a.example:8080/u.tar.gz"), true},
        {"feed without a host", feedBearer, QStringLiteral("file:///feed.json"), itemAt("https://a.example/u.tar.gz"), false},
        {"item URL without a host", feedBearer, feed, itemAt("update.tar.gz"), false},
    };
    for (const Case& each : cases) {
        const std::optional<UpdaterError> refusal = SameHostCheck::refusal(each.headers, each.feed, each.item);
        EXPECT_EQ(!refusal, each.proceeds) << each.name;
        if (refusal) {
            EXPECT_EQ(*refusal, (UpdaterError{QStringLiteral("ai.vosk.dodora.updater"), 1,
                                              QStringLiteral("This update is not on Tarnwick's update service.")}))
                << each.name;
        }
    }
}

} // namespace
} // namespace tarnwick::updater
