#pragma once

#include "Json/Json.h"

#include <QUrl>

namespace duzudevi {

class JsonValueReader;

// The addresses of an integration record, written as their text.
namespace IntegrationUrl {

// Text that is no valid absolute URL fails.
QUrl decode(const JsonValueReader& value);
Json encode(const QUrl& url);

} // namespace IntegrationUrl
} // namespace duzudevi
