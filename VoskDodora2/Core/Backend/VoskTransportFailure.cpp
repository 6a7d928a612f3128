/*
 * Turns a NetError into log fields and into one short word for the phase that failed. The word
 * comes first from the stream error domain, looked up in the error and in the one directly beneath
 * it, and otherwise from the URL error code of the outer error. The fields describe the chain of
 * underlying errors down to the second level.
 */
#include "Core/Backend/VoskTransport.h"

#include "ProviderTransport/URLErrorCode.h"

#include <vector>

namespace vosk {

using duzudevi::LogFields;
using duzudevi::URLErrorCode;

namespace {

// The stream layer's domains for TLS and for host-name resolution.
constexpr qint64 tlsStreamDomain = 3;
constexpr qint64 dnsStreamDomain = 12;

// Outermost error first, then its direct cause, and no deeper. The pointers are borrowed from the
// error and hold only while it lives.
std::vector<const NetError*> candidates(const NetError& error)
{
    std::vector<const NetError*> found{&error};
    if (error.underlying)
        found.push_back(error.underlying.get());
    return found;
}

// Without this check toLongLong would turn a missing value into 0 and accept numeric text. A
// missing key gives an invalid QVariant, which lands in the default case.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

void addFirstPrinted(LogFields& fields, const QString& field, const NetError& error, const QString& key)
{
    // The outer error wins when both carry the key; when neither does, the field is left out.
    for (const NetError* candidate : candidates(error)) {
        if (candidate->userInfo.contains(key)) {
            fields.insert(field, candidate->userInfo.value(key).toString());
            return;
        }
    }
}

QString kindOfUrlCode(qint64 code)
{
    switch (URLErrorCode(code)) {
    case URLErrorCode::cannotFindHost:
    case URLErrorCode::dnsLookupFailed:
        return QStringLiteral("dns");
    case URLErrorCode::secureConnectionFailed:
    case URLErrorCode::serverCertificateUntrusted:
        return QStringLiteral("tls");
    case URLErrorCode::cannotConnectToHost:
        return QStringLiteral("connect");
    case URLErrorCode::notConnectedToInternet:
    case URLErrorCode::dataNotAllowed:
    case URLErrorCode::internationalRoamingOff:
        return QStringLiteral("offline");
    case URLErrorCode::networkConnectionLost:
        return QStringLiteral("connection_lost");
    case URLErrorCode::timedOut:
        return QStringLiteral("timeout");
    case URLErrorCode::cancelled:
        return QStringLiteral("cancelled");
    // The range check below sees only codes that no case names. Both its ends are included: -1206
    // gives "tls", whereas an unnamed -1207 ends as "other".
    default:
        break;
    }
    // The certificate codes between the two named above.
    if (code <= -1200 && code >= -1206)
        return QStringLiteral("tls");
    return QStringLiteral("other");
}

} // namespace

std::optional<qint64> VoskTransport::streamErrorDomain(const NetError& error)
{
    const QVariant value = error.userInfo.value(streamErrorDomainKey);
    if (!isNumber(value))
        return std::nullopt;
    return value.toLongLong();
}

// A stream domain is more exact than the URL code and is asked first: an outer timeout whose cause
// carries stream domain 12 is reported as "dns", not "timeout".
QString VoskTransport::failureKind(const NetError& error)
{
    for (const NetError* candidate : candidates(error)) {
        const std::optional<qint64> domain = streamErrorDomain(*candidate);
        if (!domain)
            continue;
        if (*domain == tlsStreamDomain)
            return QStringLiteral("tls");
        if (*domain == dnsStreamDomain)
            return QStringLiteral("dns");
        // The first numeric domain decides, even if it is neither of the two. An outer domain of 1
        // ends the search although the cause may say 3, and the URL code is used.
        break;
    }
    // Codes can be read as URL errors only within the URL domain. The cause's domain is not
    // consulted here.
    if (error.domain != NetError::urlDomain)
        return QStringLiteral("other");
    return kindOfUrlCode(error.code);
}

LogFields VoskTransport::failureFields(const NetError& error)
{
    LogFields fields{{QStringLiteral("error_domain"), error.domain},
                     {QStringLiteral("error_code"), error.code},
                     {QStringLiteral("error"), error.description}};
    if (const NetError* underlying = error.underlying.get()) {
        fields.insert(QStringLiteral("underlying_domain"), underlying->domain);
        fields.insert(QStringLiteral("underlying_code"), underlying->code);
        fields.insert(QStringLiteral("underlying"), underlying->description);
        // The second level adds only its domain and code, without a description.
        if (const NetError* root = underlying->underlying.get()) {
            fields.insert(QStringLiteral("root_domain"), root->domain);
            fields.insert(QStringLiteral("root_code"), root->code);
        }
    }
    addFirstPrinted(fields, QStringLiteral("stream_error_domain"), error, streamErrorDomainKey);
    addFirstPrinted(fields, QStringLiteral("stream_error_code"), error, streamErrorCodeKey);
    // Unlike the stream keys, this one is read from the outer error alone.
    if (error.userInfo.contains(networkUnavailableReasonKey))
        fields.insert(QStringLiteral("network_unavailable_reason"), error.userInfo.value(networkUnavailableReasonKey).toString());
    fields.insert(QStringLiteral("failed_at"), failureKind(error));
    return fields;
}

} // namespace vosk
