/*
 * Decides what typed text opens and reports the choice. entry() trims the text, tests whether it
 * names an address, has BrowseTool check it, and falls back to searchEntry() for other words and
 * for refused addresses. No state is held; reportEntered() works from the finished Entry.
 */
#include "Core/Browser/BrowserAddressEntry.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/Browser/BrowseTool.h"

namespace vosk::BrowserAddressEntry {

namespace {

bool looksLikeAddress(const QString& text)
{
    return !text.contains(u' ') && (text.contains(QStringLiteral("://")) || text.contains(u'.'));
}

std::optional<Entry> searchEntry(const QString& words, const QString& searchAddress)
{
    // Encoded as a query value: "+", "&" and "=" are words, not query syntax.
    const QString encoded = QString::fromLatin1(words.toUtf8().toPercentEncoding());
    const QUrl url(searchAddress + encoded, QUrl::StrictMode);
    // Without a search address the encoded words alone could still parse as a relative URL, so
    // emptiness and the scheme are checked as well.
    if (searchAddress.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return Entry{Entry::Kind::search, url, std::nullopt};
}

} // namespace

QString searchAddress()
{
    return QStringLiteral(TARNWICK_BROWSER_SEARCH_ADDRESS);
}

std::optional<Entry> entry(const QString& typed, const QString& searchAddress)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // parseAddress is asked too because a name such as localhost:3000 has neither a dot nor "://"
    // and would otherwise be searched for.
    if (!BrowseTool::parseAddress(text) && !looksLikeAddress(text))
        return searchEntry(text, searchAddress);
    const BrowseTool::CheckedURL checked = BrowseTool::validatedURL(text);
    if (const QUrl* url = std::get_if<QUrl>(&checked))
        return Entry{Entry::Kind::address, *url, url->host()};
    return searchEntry(text, searchAddress);
}

void reportEntered(const Entry& entry, const std::optional<QString>& chatThreadID)
{
    QVariantMap properties{
        {QStringLiteral("kind"), entry.kind == Entry::Kind::address ? QStringLiteral("address") : QStringLiteral("search")}};
    if (entry.host)
        properties.insert(QStringLiteral("host"), *entry.host);
    ChatAnalytics::captureLater(AnalyticsEvent::browserAddressEntered, std::move(properties), chatThreadID);
}

} // namespace vosk::BrowserAddressEntry
