#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

namespace duzudevi {

// A web API request that could not be made, or an OpenAPI document that
// could not be fetched. message() is the sentence the model (or the person)
// reads word for word.
class HTTPRequestError : public UserFacingError {
public:
    enum class Kind { outsideBase, reservedHeader, missingArgument, badArgument, document };

    static HTTPRequestError outsideBase(const QString& path, const QString& base);
    static HTTPRequestError reservedHeader(const QString& name);
    static HTTPRequestError missingArgument(const QString& name);
    static HTTPRequestError badArgument(const QString& message);
    // A document request answered outside 200 to 299; 0 when no answer came.
    static HTTPRequestError document(int status);

    Kind kind() const { return m_kind; }
    // The answer's status for document; 0 for the other kinds.
    int status() const { return m_status; }

    bool operator==(const HTTPRequestError& other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status && message() == other.message();
    }

private:
    HTTPRequestError(Kind kind, const QString& message, const QString& code, int status = 0);

    Kind m_kind;
    int m_status;
};

} // namespace duzudevi
