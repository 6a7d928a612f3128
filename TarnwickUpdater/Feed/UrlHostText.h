#pragma once

#include <QString>

#include <optional>

namespace tarnwick::updater {

// The host part of a URL as its text has it, letter case kept ("https://
// user@Feed.Example:8443/x" gives "Feed.Example"); none when the URL has no
// authority or an empty host. QUrl would lower-case the host.
std::optional<QString> urlHostText(const QString& url);

} // namespace tarnwick::updater
