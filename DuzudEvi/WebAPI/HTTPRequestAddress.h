#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace duzudevi::HTTPIntegrations {

// One query parameter, name and value as plain text.
struct QueryItem {
    QString name;
    QString value;

    bool operator==(const QueryItem&) const = default;
};

// The characters a path segment keeps unencoded beside letters, digits and
// "-._~": those of a URL path, less "/".
const QByteArray& pathSegmentCharacters();
// The characters a query name or value keeps unencoded beside letters,
// digits and "-._~": those of a URL query, less "&", "=", "+", "?" and "#".
const QByteArray& queryComponentCharacters();

// The address of path (relative, or absolute on the base's origin) under
// base, with the query items added after the base's own query and the
// path's; none when the path leaves the base in any way. ".." never climbs
// into or above the base path.
std::optional<QUrl> url(const QUrl& base, const QString& path, const std::vector<QueryItem>& query);

// Equal schemes, hosts (both ignoring case) and ports, a missing port
// counting as 443.
bool sameOrigin(const QUrl& first, const QUrl& second);

} // namespace duzudevi::HTTPIntegrations
