#pragma once

#include "RIDuzudidodUravavi/XPCCoding/XPCCodingContext.h"

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

// Why a value could not be read out of an XPC object.
class XPCDecodingError : public duzudevi::UserFacingError {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    static XPCDecodingError typeMismatch(QString requestedType, XPCCodingContext context);
    static XPCDecodingError valueNotFound(QString requestedType, XPCCodingContext context);
    static XPCDecodingError keyNotFound(CodingKey key, XPCCodingContext context);
    static XPCDecodingError dataCorrupted(XPCCodingContext context);

    Kind kind() const { return m_kind; }
    // The kind asked for (type mismatches and missing values).
    const QString& requestedType() const { return m_requestedType; }
    // The key looked for (missing keys).
    const CodingKey& key() const { return m_key; }
    const XPCCodingContext& context() const { return m_context; }

private:
    XPCDecodingError(Kind kind, QString requestedType, CodingKey key, XPCCodingContext context);

    Kind m_kind;
    QString m_requestedType;
    CodingKey m_key;
    XPCCodingContext m_context;
};

} // namespace riduzudidoduravavi
