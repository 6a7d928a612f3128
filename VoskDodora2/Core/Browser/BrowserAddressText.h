#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the browser's address bar shows of a page's address: the short form
// while the person is not editing, the split of a host into the part before
// its registrable domain and that domain, and where the domain lies in the
// full address the field shows while editing.
namespace vosk::BrowserAddressText {

// The host without a leading "www.", and with its port for a server on this
// computer ("localhost:3000"); empty for no address, an "about" page or an
// address without a host.
QString displayText(const std::optional<QUrl>& url);

// The address the field holds when editing begins: the whole address, or
// empty for no address or an "about" page.
QString editingText(const std::optional<QUrl>& url);

// A host split before its registrable domain ("news." and "example.co.uk").
// An address literal, a host of at most two labels, or a host that is
// nothing but a public suffix keeps the whole host as its domain.
struct HostSplit {
    QString leading;
    QString domain;

    bool operator==(const HostSplit&) const = default;
};

HostSplit splitHost(const QString& host);

// Where the host's registrable domain lies in the field's text.
struct DomainRange {
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const DomainRange&) const = default;
};

// The domain of the address's host in the text, when the text is exactly the
// address (as editingText gives it) and contains its host; none otherwise,
// so a text the person changed is shown plain.
std::optional<DomainRange> domainInAddress(const QString& text, const std::optional<QUrl>& address);

} // namespace vosk::BrowserAddressText
