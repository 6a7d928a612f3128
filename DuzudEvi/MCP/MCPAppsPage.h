#pragma once

#include <QString>
#include <QStringList>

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
};

} // namespace duzudevi::MCPApps
