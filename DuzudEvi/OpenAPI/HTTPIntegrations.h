#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace duzudevi {

struct CatalogTool;

// The web API vocabulary that the OpenAPI reader and the request tool share.
namespace HTTPIntegrations {

// The methods the general request tool allows, in the order its schema lists them.
const QStringList& methods();

// Headers a caller may never set, compared in lower case: the application sets
// them itself (credentials, cookies, host, length).
const QStringList& refusedHeaders();

// Methods that only read.
const QStringList& readOnlyMethods();

// The API's general tool "request", which sends any request under baseURL.
CatalogTool requestTool(const QString& apiName, const QUrl& baseURL);

} // namespace HTTPIntegrations

} // namespace duzudevi
