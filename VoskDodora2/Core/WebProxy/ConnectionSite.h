#pragma once

#include <QString>

namespace vosk {

// The site a connection's host belongs to, as the proxy shares the engine's
// connections out: its registrable domain by the public suffix list
// ("news.example.co.uk" and "example.co.uk" are one site), lower case; an
// address written as the host, and a host the list names no domain for
// (a public suffix itself), are each their own site.
QString connectionSite(const QString& host);

} // namespace vosk
