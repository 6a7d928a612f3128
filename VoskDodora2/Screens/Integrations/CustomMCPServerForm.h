#pragma once

#include "Core/Integrations/Model/CustomMCPServerRequest.h"
#include "Core/Integrations/Model/MCPHeaderField.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace vosk {

// What the add-server form holds (the typed address, name, key and header
// rows, one connect's progress and its last failure) and what follows from
// it. A plain value; the form widget keeps one and redraws from it.
struct CustomMCPServerForm {
    QString address;
    QString name;
    QString apiKey;
    std::vector<MCPHeaderField> headers;
    bool isConnecting = false;
    // The server refused without credentials and offers no sign-in.
    bool needsKey = false;
    std::optional<QString> errorMessage;

    bool operator==(const CustomMCPServerForm&) const = default;

    // The normalized https address; none while the text is not one.
    std::optional<QUrl> url() const;
    bool canConnect() const;
    // "Enter an https address." under a typed address that is not one.
    std::optional<QString> addressFooter() const;
    // "This server needs an API key." while a key is needed.
    std::optional<QString> keyFooter() const;

    // The request of a connect: the normalized address, a name unless it
    // is blank (as typed otherwise), and what the key and rows make.
    std::optional<CustomMCPServerRequest> request() const;
    // The connect attempt's analytics properties.
    static QVariantMap attemptProperties(const CustomMCPServerRequest& request);
    // The name a failure blames: the address's host, else "The server".
    static QString serverName(const QUrl& url);
};

} // namespace vosk
