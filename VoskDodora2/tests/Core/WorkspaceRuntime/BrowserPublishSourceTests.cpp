/*
 * Checks how BrowserPublishSource::servingRepository finds the repository behind the page in the
 * browser. Each row describes a page address, the addresses served by runs and the links of live
 * sites; the loop turns these into Facts with two lookup functions and compares the chosen key. A
 * run is matched by port first, and a site by host only if no run matches.
 */
#include "Core/WorkspaceRuntime/BrowserPublishSource.h"

#include <gtest/gtest.h>

#include <map>

namespace vosk::browser_publish_source_tests {
namespace {

using BrowserPublishSource::Facts;

// The key alone tells these repositories apart; all share one project folder.
ScopedRepository repository(const QString& key)
{
    return ScopedRepository{key, QStringLiteral("/projects/Shop/") + key, QStringLiteral("/projects/Shop"), key};
}

struct Case {
    const char* name;
    // A null pointer leaves pageURL unset, which differs from a page whose address has no host.
    const char* page;
    // Repository key to the address its run serves.
    std::map<QString, QString> served;
    // Repository key to its live site's link.
    std::map<QString, QString> links;
    // The chosen repository's key; empty for none.
    QString chosen;
};

// Wraps a map as the kind of lookup Facts expects, keyed by the repository's key. The lambda holds
// its own copy of the map. A missing key gives nullopt, whereas a key with an empty link still
// gives a value, so the two cases stay distinct.
template<typename Value>
std::function<std::optional<Value>(const ScopedRepository&)> lookup(const std::map<QString, QString>& values)
{
    return [values](const ScopedRepository& shown) -> std::optional<Value> {
        const auto found = values.find(shown.key);
        if (found == values.end())
            return std::nullopt;
        return Value(found->second);
    };
}

TEST(BrowserPublishSourceTest, ThePageComesFromTheRunOnItsPortElseFromTheSiteOnItsHost)
{
    const QString web = QStringLiteral("web");
    const QString shop = QStringLiteral("shop");
    const QString docs = QStringLiteral("docs");
    const Case cases[] = {
        {"no page", nullptr, {{web, "http://127.0.0.1:8000/"}}, {}, ""},
        {"a page without a host", "file:///projects/Shop/web/index.html", {{web, "http://127.0.0.1:8000/"}},
         {{web, "file:///projects/Shop/web/"}}, ""},
        {"a blank page", "about:blank", {}, {{web, "https://web.example.app"}}, ""},
        {"the run on the page's port", "http://127.0.0.1:8001/cart", {{web, "http://127.0.0.1:8000/"},
         {shop, "http://127.0.0.1:8001/"}}, {}, shop},
        {"the first of two runs on the port", "http://localhost:8001/",
         {{shop, "http://127.0.0.1:8001/"}, {docs, "http://127.0.0.1:8001/"}}, {}, shop},
        {"a port of the run's on another host", "http://192.168.1.5:8000/", {{web, "http://127.0.0.1:8000/"}}, {},
         web},
        {"no run on the port: the site on the host", "https://shop.example.app:8443/",
         {{web, "http://127.0.0.1:8000/"}}, {{shop, "https://shop.example.app/"}}, shop},
        {"the run wins over a site on the host", "http://docs.example.app:8000/", {{web, "http://127.0.0.1:8000/"}},
         {{docs, "https://docs.example.app"}}, web},
        {"a page without a port is no run's", "http://127.0.0.1/", {{web, "http://127.0.0.1:80/"}}, {}, ""},
        {"the site's host in other case", "https://SHOP.Example.App/about", {},
         {{web, "https://web.example.app"}, {shop, "https://shop.example.app"}}, shop},
        {"a site on another host", "https://elsewhere.example.org/", {{web, "http://127.0.0.1:8000/"}},
         {{shop, "https://shop.example.app"}}, ""},
        {"a link that is no address", "https://shop.example.app/", {}, {{web, ""}, {shop, "shop"}}, ""},
        {"a subdomain is another host", "https://www.shop.example.app/", {}, {{shop, "https://shop.example.app"}}, ""},
    };
    for (const Case& row : cases) {
        Facts facts;
        if (row.page)
            facts.pageURL = QUrl(QString::fromUtf8(row.page));
        // This order settles ties. When shop and docs both serve port 8001, shop comes first here
        // and is chosen.
        facts.reachedRepositories = {repository(web), repository(shop), repository(docs)};
        facts.servedURL = lookup<QUrl>(row.served);
        facts.siteLink = lookup<QString>(row.links);
        const std::optional<ScopedRepository> chosen = BrowserPublishSource::servingRepository(facts);
        // No choice becomes a null QString, which Qt treats as equal to an empty one.
        EXPECT_EQ(chosen ? chosen->key : QString(), row.chosen) << row.name;
    }
}

TEST(BrowserPublishSourceTest, WithoutReachedRepositoriesOrLookupsNoPageHasASource)
{
    Facts facts;
    facts.pageURL = QUrl(QStringLiteral("http://127.0.0.1:8000/"));
    EXPECT_EQ(BrowserPublishSource::servingRepository(facts), std::nullopt) << "no repository reached";
    // A repository is reached now, but servedURL and siteLink are still unset, so the function has
    // to cope with absent lookups.
    facts.reachedRepositories = {repository(QStringLiteral("web"))};
    EXPECT_EQ(BrowserPublishSource::servingRepository(facts), std::nullopt) << "nothing known of runs or sites";
}

} // namespace
} // namespace vosk::browser_publish_source_tests
