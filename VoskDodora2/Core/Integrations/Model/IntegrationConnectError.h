#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

namespace vosk {

// Why an integration could not be added, or its header values kept. Its
// message is the sentence the setup screens show.
class IntegrationConnectError : public duzudevi::UserFacingError {
public:
    enum class Kind {
        // The stored integration's name followed by " is already added."
        alreadyAdded,
        // The address is not https, has no host or cannot be read.
        invalidAddress,
        // A web API whose document names no server and no base was entered.
        noBaseURL,
        // A web API that does not say how to sign in with OAuth.
        noOAuth,
        // Header values or a key could not be kept in the keychain.
        keyNotSaved,
        // A header name that is not an HTTP token (the name is carried).
        invalidHeaderName,
        // A header value holding a line break or a NUL (the header's name is carried).
        invalidHeaderValue,
    };

    static IntegrationConnectError alreadyAdded(QString name);
    static IntegrationConnectError invalidAddress();
    static IntegrationConnectError noBaseURL();
    static IntegrationConnectError noOAuth();
    static IntegrationConnectError keyNotSaved();
    static IntegrationConnectError invalidHeaderName(QString name);
    static IntegrationConnectError invalidHeaderValue(QString name);

    Kind kind() const { return m_kind; }
    // alreadyAdded: the stored integration's name; the header errors: the header's name.
    const QString& name() const { return m_name; }

    // Equal cases, and for alreadyAdded and the header errors equal names.
    bool operator==(const IntegrationConnectError& other) const;

private:
    IntegrationConnectError(Kind kind, QString name);

    Kind m_kind;
    QString m_name;
};

} // namespace vosk
