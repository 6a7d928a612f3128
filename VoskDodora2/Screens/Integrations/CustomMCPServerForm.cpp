/*
 * Works out what the add-server form shows and sends from its typed values, without touching a
 * widget. The Connect button, the address footer and the request all rest on url(), so they agree
 * on whether the address is accepted.
 */
#include "Screens/Integrations/CustomMCPServerForm.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Screens/Integrations/IntegrationHeaderFields.h"

#include <QCoreApplication>

namespace vosk {

namespace {

// Uses the view's translation context, so the texts here are looked up beside the view's own.
QString tr(const char* text)
{
    return QCoreApplication::translate("CustomMCPServerView", text);
}

QString credentialsName(const CustomMCPAuthentication& authentication)
{
    if (std::holds_alternative<CustomMCPAuthentication::APIKey>(authentication.value))
        return QStringLiteral("api_key");
    if (std::holds_alternative<CustomMCPAuthentication::Headers>(authentication.value))
        return QStringLiteral("headers");
    if (authentication.oauthClientValue())
        return QStringLiteral("oauth_client");
    return QStringLiteral("none");
}

} // namespace

std::optional<QUrl> CustomMCPServerForm::url() const
{
    return IntegrationsModel::normalizedAddress(address);
}

bool CustomMCPServerForm::canConnect() const
{
    return !isConnecting && url().has_value();
}

std::optional<QString> CustomMCPServerForm::addressFooter() const
{
    // An empty field gets no hint; only typed text that fails to normalize does.
    if (address.isEmpty() || url())
        return std::nullopt;
    return tr("Enter an https address.");
}

std::optional<QString> CustomMCPServerForm::keyFooter() const
{
    if (!needsKey)
        return std::nullopt;
    return tr("This server needs an API key.");
}

std::optional<CustomMCPServerRequest> CustomMCPServerForm::request() const
{
    const std::optional<QUrl> normalized = url();
    if (!normalized)
        return std::nullopt;
    CustomMCPServerRequest request;
    request.url = *normalized;
    // Trimming only decides whether there is a name: "  " sends none, while " Files " is sent with
    // its spaces.
    if (!name.trimmed().isEmpty())
        request.name = name;
    request.authentication = IntegrationHeaderFields::authentication(apiKey, headers);
    return request;
}

QVariantMap CustomMCPServerForm::attemptProperties(const CustomMCPServerRequest& request)
{
    // Of the credentials only their kind is recorded, never the key or header values; of the
    // address only the host, not its path or query.
    QVariantMap properties{
        {QStringLiteral("kind"), QStringLiteral("mcp_server")},
        {QStringLiteral("source"), QStringLiteral("tab")},
        {QStringLiteral("credentials"), credentialsName(request.authentication)},
    };
    if (!request.url.host().isEmpty())
        properties.insert(QStringLiteral("host"), request.url.host());
    return properties;
}

QString CustomMCPServerForm::serverName(const QUrl& url)
{
    return url.host().isEmpty() ? tr("The server") : url.host();
}

} // namespace vosk
