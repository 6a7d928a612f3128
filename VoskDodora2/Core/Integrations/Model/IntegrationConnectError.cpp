/*
 * Builds each connect error from a kind and, where the kind needs one, a name. The factories are
 * the way in, since the constructor is private; it derives both the sentence shown and a fixed
 * code from the kind and hands them to the base class. Kind and name are kept as well, so errors
 * can be compared without parsing text.
 */
#include "Core/Integrations/Model/IntegrationConnectError.h"

#include "Foundation/HttpHeaders.h"

namespace vosk {

namespace {

QString messageOf(IntegrationConnectError::Kind kind, const QString& name)
{
    switch (kind) {
    case IntegrationConnectError::Kind::alreadyAdded:
        return name + QStringLiteral(" is already added.");
    case IntegrationConnectError::Kind::invalidAddress:
        return QStringLiteral("Enter the server's https address, such as https://mcp.example.com/mcp.");
    case IntegrationConnectError::Kind::noBaseURL:
        return QStringLiteral("Enter the API's https base URL: its document names no server.");
    case IntegrationConnectError::Kind::noOAuth:
        return QStringLiteral("The API does not say how to sign in with OAuth. Use an API key or headers instead.");
    case IntegrationConnectError::Kind::keyNotSaved:
        return QStringLiteral("The key could not be saved on this computer. Try again.");
    // The header check's own sentences: the name's refusal, and the one of a
    // value that breaks the field.
    case IntegrationConnectError::Kind::invalidHeaderName:
        // The empty value leaves only the name to object to. If the check finds nothing wrong, the
        // message is empty.
        return duzudevi::HttpHeaderList::refusal(name, QString()).value_or(QString());
    case IntegrationConnectError::Kind::invalidHeaderValue:
        // The error carries no value, so a lone line break stands in for the refused one to draw
        // out the sentence about values.
        return duzudevi::HttpHeaderList::refusal(name, QStringLiteral("\n")).value_or(QString());
    }
    return {};
}

// Codes depend on the kind alone; a name a person typed goes into the message but not in here.
QString codeOf(IntegrationConnectError::Kind kind)
{
    switch (kind) {
    case IntegrationConnectError::Kind::alreadyAdded:
        return QStringLiteral("already_added");
    case IntegrationConnectError::Kind::invalidAddress:
        return QStringLiteral("invalid_address");
    case IntegrationConnectError::Kind::noBaseURL:
        return QStringLiteral("no_base_url");
    case IntegrationConnectError::Kind::noOAuth:
        return QStringLiteral("no_oauth");
    case IntegrationConnectError::Kind::keyNotSaved:
        return QStringLiteral("key_not_saved");
    case IntegrationConnectError::Kind::invalidHeaderName:
        return QStringLiteral("invalid_header_name");
    case IntegrationConnectError::Kind::invalidHeaderValue:
        return QStringLiteral("invalid_header_value");
    }
    return {};
}

} // namespace

// The base class is initialised before the members, so messageOf reads the name before it is moved
// into m_name.
IntegrationConnectError::IntegrationConnectError(Kind kind, QString name)
    : UserFacingError(messageOf(kind, name), codeOf(kind))
    , m_kind(kind)
    , m_name(std::move(name))
{
}

IntegrationConnectError IntegrationConnectError::alreadyAdded(QString name)
{
    return {Kind::alreadyAdded, std::move(name)};
}

IntegrationConnectError IntegrationConnectError::invalidAddress()
{
    return {Kind::invalidAddress, {}};
}

IntegrationConnectError IntegrationConnectError::noBaseURL()
{
    return {Kind::noBaseURL, {}};
}

IntegrationConnectError IntegrationConnectError::noOAuth()
{
    return {Kind::noOAuth, {}};
}

IntegrationConnectError IntegrationConnectError::keyNotSaved()
{
    return {Kind::keyNotSaved, {}};
}

IntegrationConnectError IntegrationConnectError::invalidHeaderName(QString name)
{
    return {Kind::invalidHeaderName, std::move(name)};
}

IntegrationConnectError IntegrationConnectError::invalidHeaderValue(QString name)
{
    return {Kind::invalidHeaderValue, std::move(name)};
}

// Kinds without a name store an empty one, so for them the kind alone decides.
bool IntegrationConnectError::operator==(const IntegrationConnectError& other) const
{
    return m_kind == other.m_kind && m_name == other.m_name;
}

} // namespace vosk
