/*
 * Works out which secure fields a key sheet shows for an integration, what their typed text
 * becomes when saved, and the wording around them. fields() turns the stored header names into
 * entries and marks the ones that hold an API key; that mark then steers label() and
 * valuesToKeep(). The functions keep no state: the held values come in through a callback and the
 * typed ones through a map keyed by header name.
 */
#include "Screens/Integrations/IntegrationKeyField.h"

#include "Core/Integrations/IntegrationFailureMessage.h"
#include "Integrations/IntegrationKind.h"
#include "Screens/Integrations/KeyRefusal.h"

#include <QCoreApplication>

#include <algorithm>

namespace vosk {
namespace {

const QString keyFieldBearer = QStringLiteral("Bearer ");

const duzudevi::MCPAuth* keyFieldCredentialAuth(const duzudevi::Integration& integration)
{
    // Devices are ruled out before auth() is asked, and a null result makes fields() return an
    // empty list.
    if (integration.kind.deviceKind())
        return nullptr;
    return integration.kind.auth();
}

QString keySheetText(const char* text)
{
    return QCoreApplication::translate("IntegrationKeySheet", text);
}

} // namespace

std::vector<IntegrationKeyField> IntegrationKeyField::fields(const std::optional<duzudevi::Integration>& integration,
                                                             const HeldValue& heldValue)
{
    if (!integration)
        return {};
    const duzudevi::MCPAuth* auth = keyFieldCredentialAuth(*integration);
    const QStringList* names = auth ? auth->headerNames() : nullptr;
    if (!names)
        return {};
    std::vector<IntegrationKeyField> result;
    for (const QString& name : *names) {
        bool isAPIKey = false;
        if (name.compare(QStringLiteral("Authorization"), Qt::CaseInsensitive) == 0) {
            const std::optional<QString> held = heldValue ? heldValue(name) : std::nullopt;
            // With nothing held, the header is taken to be an API key. A held "Basic abc" is not
            // one, so its field keeps the header's name and its new value is saved without a
            // prefix.
            isAPIKey = !held || held->startsWith(keyFieldBearer);
        }
        result.push_back({name, isAPIKey});
    }
    // Stable, so both groups keep their stored order: X-Team, Authorization, X-Org becomes
    // Authorization, X-Team, X-Org when the second is an API key.
    std::stable_partition(result.begin(), result.end(), [](const IntegrationKeyField& field) { return field.isAPIKey; });
    return result;
}

std::map<QString, QString> IntegrationKeyField::valuesToKeep(const std::vector<IntegrationKeyField>& fields,
                                                             const std::map<QString, QString>& typed)
{
    std::map<QString, QString> result;
    for (const IntegrationKeyField& field : fields) {
        // Typed text whose header is not among the fields is ignored. For an API key " abc " is
        // kept as "Bearer abc", and a field of spaces is left out like an empty one.
        const auto entry = typed.find(field.header);
        const QString value = entry == typed.end() ? QString() : entry->second.trimmed();
        if (value.isEmpty())
            continue;
        result[field.header] = field.isAPIKey ? keyFieldBearer + value : value;
    }
    return result;
}

QString IntegrationKeyField::prompt(std::size_t fieldCount)
{
    return fieldCount == 1 ? keySheetText("Required") : keySheetText("Unchanged");
}

QString IntegrationKeyField::label(const IntegrationKeyField& field)
{
    return field.isAPIKey ? keySheetText("API Key") : field.header;
}

// Both values go in through a single arg call, so an integration name that itself contains "%2" is
// not filled in a second time.
QString IntegrationKeyField::footer(const QString& integrationName)
{
    // The place word is an argument so that one translation serves every platform.
    return QCoreApplication::translate("IntegrationKeySheet", "%1 did not accept the key it has. The new one is kept on this %2.")
        .arg(integrationName, keySheetText("computer"));
}

QString IntegrationKeyField::serverName(const duzudevi::Integration& integration)
{
    QUrl address;
    if (const auto* server = integration.kind.mcpServer())
        address = server->url;
    else if (const auto* api = integration.kind.httpAPI())
        address = api->baseURL;
    const QString host = address.host();
    return host.isEmpty() ? integration.name : host;
}

QString IntegrationKeyField::failureMessage(const std::exception_ptr& error, const duzudevi::Integration& integration)
{
    const QString server = serverName(integration);
    if (isKeyRefusal(error))
        return server + keySheetText(" did not accept the key.");
    return integrationFailureMessage(error, server);
}

} // namespace vosk
