#pragma once

#include <QByteArray>

namespace testsupport {

// The URL-safe Base64 of tokens and PKCE challenges, without padding.
inline QByteArray base64URL(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace testsupport
