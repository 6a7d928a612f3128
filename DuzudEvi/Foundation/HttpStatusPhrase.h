#pragma once

#include <QString>

namespace duzudevi {

// The phrase for an HTTP status code in texts for people and the model, in
// lower case ("not found" for 404), whatever phrase the server sent; a code
// without a phrase of its own is named by its class ("client error").
QString httpStatusPhrase(int status);

} // namespace duzudevi
