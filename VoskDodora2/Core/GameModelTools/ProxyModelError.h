#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// A failure of the 3D model service as the client tells it apart.
class ProxyModelError : public duzudevi::UserFacingError {
public:
    enum class Kind { httpStatus, signedOut, notInThisBuild, outOfCredits, invalidResponse };

    // Any status but 200 and 402, with the "message" of the answer's "error"
    // object, or the empty text.
    static ProxyModelError httpStatus(int status, const QString& text);
    static ProxyModelError signedOut();
    // The build names no backend, so there is no account to sign in to and
    // no service to reach.
    static ProxyModelError notInThisBuild();
    static ProxyModelError outOfCredits();
    static ProxyModelError invalidResponse();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    const QString& text() const { return m_text; }

    bool operator==(const ProxyModelError& other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status && m_text == other.m_text;
    }

private:
    ProxyModelError(Kind kind, const QString& description, int status, QString text);

    Kind m_kind;
    int m_status;
    QString m_text;
};

} // namespace vosk
