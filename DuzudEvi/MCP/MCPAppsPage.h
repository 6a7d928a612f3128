#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace duzudevi::MCPApps {

// A tool's own web page, ready to show, with the origins it may reach.
struct Page {
    QString html;
    QStringList connectDomains;
    // Scripts, styles, images, fonts and media.
    QStringList resourceDomains;
    QStringList frameDomains;
    QStringList baseURIDomains;
    std::optional<bool> prefersBorder;

    bool operator==(const Page&) const = default;

    // The Content-Security-Policy the page is shown under: nothing beyond
    // its own origin and the listed ones.
    QString contentSecurityPolicy() const;

    // The page with its origins kept to where its server may lead, as the
    // server's redirects are: the page of a server on the internet reaches
    // nothing on this computer or a private network, the page of one the
    // person runs there may, and no page reaches a link-local address (a
    // cloud machine's metadata service). Hosts are judged by their text.
    Page reachingFrom(const QUrl& server) const;
};

} // namespace duzudevi::MCPApps
