#pragma once

#include "Values/JSONValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace duzudevi::HTTPIntegrations {

// A request body and the content type to declare for it.
struct EncodedBody {
    QByteArray bytes;
    QString contentType;

    bool operator==(const EncodedBody&) const = default;
};

// The body by its content type: a form's fields, text as text (a JSON
// string literal where JSON is declared and the text is none), any other
// value as compact JSON. Throws HTTPRequestError::badArgument for a form
// body that is not an object.
EncodedBody encodeBody(const JSONValue& body, const std::optional<QString>& contentType);

} // namespace duzudevi::HTTPIntegrations
