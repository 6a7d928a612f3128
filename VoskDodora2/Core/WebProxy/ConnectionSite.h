#pragma once

#include <QString>

#include <optional>

namespace vosk {

// The site a connection's host belongs to, as the proxy shares the engine's
// connections out: its registrable domain by the public suffix list
// ("news.example.co.uk" and "example.co.uk" are one site), lower case; an
// address written as the host, and a host the list names no domain for
// (a public suffix itself), are each their own site. A name's trailing dots
// are not its own: "example.co.uk." is the same site.
QString connectionSite(const QString& host);

// The host's registrable domain by the public suffix list (the system's,
// else the library's own), lower case; none when the host is itself a
// public suffix or no list is at hand.
std::optional<QString> registrableDomain(const QString& host);

} // namespace vosk
