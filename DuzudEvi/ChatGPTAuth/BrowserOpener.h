#pragma once

#include <QUrl>

#include <functional>

namespace duzudevi {

// Opens a web address in the person's browser; false when none could be
// opened. Sign-in flows take one, so tests can follow the address themselves.
using BrowserOpener = std::function<bool(const QUrl& url)>;

// The system's default browser (QDesktopServices).
BrowserOpener systemBrowserOpener();

} // namespace duzudevi
