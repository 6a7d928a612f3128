#pragma once

#include "Foundation/CancellationToken.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace duzudevi {

class HttpClient;

// What discovery and registration share in reading the documents of
// outside servers.
namespace MCPOAuthDocumentReading {

// GETs one metadata candidate as JSON within the settings' time limit,
// following redirects to https only and only from https. The answer's JSON
// object; none when the server cannot be reached or answers outside 200 to
// 299 or with anything but a JSON object. Throws CancelledError once
// cancelled, so that a cancelled discovery ends instead of passing over
// every candidate that is left.
QCoro::Task<std::optional<JSONValue>> fetchObject(QUrl candidate, HttpClient* client, CancellationToken cancellation);

// The body as JSON; none when it is not JSON.
std::optional<JSONValue> parsedBody(const QByteArray& body);

// The member under key when the document is an object and the member a
// string; none otherwise.
std::optional<QString> stringMember(const std::optional<JSONValue>& document, const QString& key);

// The string elements of an array member, in order, others skipped; none
// when the member is missing or not an array.
std::optional<QStringList> stringElements(const JSONValue& document, const QString& key);

// The member when it is a string that parses as a URL with the scheme
// https in any letter case; none otherwise.
std::optional<QUrl> httpsURL(const JSONValue& document, const QString& key);

// The text without any "/" at its end.
QString withoutTrailingSlashes(QString text);

// Each text that parses as a URL, in order; the others are dropped.
QList<QUrl> parsedURLs(const QStringList& texts);

} // namespace MCPOAuthDocumentReading
} // namespace duzudevi
