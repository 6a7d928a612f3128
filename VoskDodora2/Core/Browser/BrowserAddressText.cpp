/*
 * Derives the bar's texts from a page's URL and finds the part of the host to set apart.
 * displayText() and editingText() give the short and the full form. domainInAddress() compares the
 * field's text with that same full form, then uses splitHost() to place the domain in it.
 */
#include "Core/Browser/BrowserAddressText.h"

#include "Core/Browser/BrowseTool.h"
#include "Core/WebProxy/ConnectionSite.h"

#include <algorithm>

namespace vosk::BrowserAddressText {

namespace {

bool isAboutPage(const QUrl& url)
{
    return url.scheme().compare(QStringLiteral("about"), Qt::CaseInsensitive) == 0;
}

// A colon marks IPv6, since the host comes without its port. An empty host also counts as a
// literal, because all_of holds for no characters.
bool isAddressLiteral(const QString& host)
{
    return host.contains(u':')
        || std::all_of(host.begin(), host.end(), [](QChar c) { return c.isDigit() || c == u'.'; });
}

// The length of the host's registrable domain, or none when the list names
// none (the host is itself a public suffix) or no list is at hand.
std::optional<qsizetype> registrableDomainLength(const QString& host)
{
    const std::optional<QString> domain = registrableDomain(host);
    if (!domain)
        return std::nullopt;
    return domain->size();
}

} // namespace

QString displayText(const std::optional<QUrl>& url)
{
    if (!url || isAboutPage(*url) || url->host().isEmpty())
        return {};
    const QString host = url->host();
    if (url->port() != -1 && BrowseTool::parseAddress(url->toString(QUrl::FullyEncoded)))
        return host + u':' + QString::number(url->port());
    if (host.startsWith(QStringLiteral("www.")))
        return host.mid(4);
    return host;
}

QString editingText(const std::optional<QUrl>& url)
{
    if (!url || isAboutPage(*url))
        return {};
    return url->toString(QUrl::FullyEncoded);
}

HostSplit splitHost(const QString& host)
{
    const HostSplit whole{QString(), host};
    if (isAddressLiteral(host) || host.split(u'.').size() <= 2)
        return whole;
    const std::optional<qsizetype> length = registrableDomainLength(host);
    if (!length || *length >= host.size())
        return whole;
    // For news.example.co.uk, 18 characters with a domain of 13, the cut is at 5: "news." and
    // "example.co.uk".
    const qsizetype cut = host.size() - *length;
    return {host.left(cut), host.mid(cut)};
}

std::optional<DomainRange> domainInAddress(const QString& text, const std::optional<QUrl>& address)
{
    if (!address || text != address->toString(QUrl::FullyEncoded))
        return std::nullopt;
    const QString host = address->host(QUrl::FullyDecoded);
    const qsizetype hostStart = host.isEmpty() ? -1 : text.indexOf(host);
    if (hostStart < 0)
        return std::nullopt;
    const qsizetype domainLength = splitHost(host).domain.size();
    return DomainRange{hostStart + host.size() - domainLength, domainLength};
}

} // namespace vosk::BrowserAddressText
