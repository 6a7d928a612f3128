#pragma once

#include "Integrations/Integration.h"

#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vosk {

// One secure field of the key sheet: a credential header the integration
// sends, and whether it is its API key (an "Authorization" header holding a
// "Bearer " value, or none yet). Pure rules of the sheet; GUI thread.
struct IntegrationKeyField {
    // The header name exactly as stored.
    QString header;
    bool isAPIKey = false;

    bool operator==(const IntegrationKeyField&) const = default;

    // The keychain's held value of one of the integration's headers.
    using HeldValue = std::function<std::optional<QString>(const QString& header)>;

    // The fields of the integration's stored header names: API-key fields
    // first, then the others, each in stored order. Empty for none, a device,
    // an OAuth or an open integration.
    static std::vector<IntegrationKeyField> fields(const std::optional<duzudevi::Integration>& integration,
                                                   const HeldValue& heldValue);
    // What a save keeps: each filled field trimmed, under its stored name,
    // the API key with "Bearer " in front; blank fields left out.
    static std::map<QString, QString> valuesToKeep(const std::vector<IntegrationKeyField>& fields,
                                                   const std::map<QString, QString>& typed);
    // "Required" for a lone field, "Unchanged" for two or more.
    static QString prompt(std::size_t fieldCount);
    // The label of the field's row: "API Key", else the header as stored.
    static QString label(const IntegrationKeyField& field);
    // The footer under the fields for the integration's name.
    static QString footer(const QString& integrationName);
    // The host of the integration's address, else its name.
    static QString serverName(const duzudevi::Integration& integration);
    // The red line of a failed save: a refused key says so after the
    // server's name; any other failure is integrationFailureMessage's.
    static QString failureMessage(const std::exception_ptr& error, const duzudevi::Integration& integration);
};

} // namespace vosk
