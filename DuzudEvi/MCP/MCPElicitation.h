#pragma once

#include "Values/JSONValue.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace duzudevi {

// A server's question to the person: a form to fill, or an address to open.
struct MCPElicitation {
    struct Form {
        QString message;
        JSONValue schema;
        bool operator==(const Form&) const = default;
    };
    // url is http or https.
    struct Url {
        QString message;
        QUrl url;
        bool operator==(const Url&) const = default;
    };

    std::variant<Form, Url> value;

    bool operator==(const MCPElicitation&) const = default;

    const QString& message() const;

    // Reads the parameters of an "elicitation/create" request; none when
    // they are absent or not usable.
    static std::optional<MCPElicitation> init(const std::optional<JSONValue>& params);
};

} // namespace duzudevi
