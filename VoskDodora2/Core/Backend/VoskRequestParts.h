#pragma once

#include "Foundation/HttpRequest.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>

// The pieces every request to the backend is built from, shared by the
// session's own requests and the account's routes.
namespace vosk::VoskRequestParts {

// The base address with the route path appended as path components and the
// query items in ascending order of their names; none when no URL forms.
// The path is percent-encoded text: "%2F" stays inside its segment, and a
// "%" that starts no escape, a space or a letter beyond ASCII is encoded.
std::optional<QUrl> routeURL(const QUrl& base, const QString& path, const std::map<QString, QString>& query = {});

// The method and the time-out (seconds without progress) of a request.
duzudevi::HttpRequest newRequest(const QUrl& url, const QByteArray& method, double timeoutSeconds);

// "X-Client-Type" and, when the build has a version and it is wanted,
// "X-App-Version"; each replaces a header of the same name.
void setClientHeaders(duzudevi::HttpRequest& request, bool withAppVersion = true);

// The analytics device id, read on the main thread; none while analytics is
// off or the id is empty.
QCoro::Task<std::optional<QString>> deviceID();
void setDeviceID(duzudevi::HttpRequest& request, const std::optional<QString>& deviceID);

// "Accept: application/json", and with a body its JSON text (keys sorted)
// and "Content-Type: application/json".
void setJsonBody(duzudevi::HttpRequest& request, const std::optional<duzudevi::Json>& body);

} // namespace vosk::VoskRequestParts
