/*
 * Turns an HTTP status code into a short lower-case phrase. The lookup tries a fixed table of
 * exact codes first and falls back to a phrase chosen by the hundreds of the code, so any int,
 * even one that is no HTTP status, gets a text that is not empty. The table does not change once
 * it is built.
 */
#include "Foundation/HttpStatusPhrase.h"

#include <QHash>

namespace duzudevi {

namespace {

// Hands out a reference to the one shared table, so a lookup copies no more than the phrase it
// finds. A code may be left out: it then reads as its class.
const QHash<int, QString>& statusPhrases()
{
    // Built on the first call; C++ has other threads that arrive meanwhile wait until it is
    // complete. Being const, it is then read without a lock.
    static const QHash<int, QString> phrases{
        {100, QStringLiteral("continue")},
        {101, QStringLiteral("switching protocols")},
        {200, QStringLiteral("ok")},
        {201, QStringLiteral("created")},
        {202, QStringLiteral("accepted")},
        {203, QStringLiteral("non-authoritative information")},
        {204, QStringLiteral("no content")},
        {205, QStringLiteral("reset content")},
        {206, QStringLiteral("partial content")},
        {300, QStringLiteral("multiple choices")},
        {301, QStringLiteral("moved permanently")},
        {302, QStringLiteral("found")},
        {303, QStringLiteral("see other")},
        {304, QStringLiteral("not modified")},
        {305, QStringLiteral("use proxy")},
        {307, QStringLiteral("temporary redirect")},
        {308, QStringLiteral("permanent redirect")},
        {400, QStringLiteral("bad request")},
        {401, QStringLiteral("unauthorized")},
        {402, QStringLiteral("payment required")},
        {403, QStringLiteral("forbidden")},
        {404, QStringLiteral("not found")},
        {405, QStringLiteral("method not allowed")},
        {406, QStringLiteral("not acceptable")},
        {407, QStringLiteral("proxy authentication required")},
        {408, QStringLiteral("request timeout")},
        {409, QStringLiteral("conflict")},
        {410, QStringLiteral("gone")},
        {411, QStringLiteral("length required")},
        {412, QStringLiteral("precondition failed")},
        {413, QStringLiteral("content too large")},
        {414, QStringLiteral("uri too long")},
        {415, QStringLiteral("unsupported media type")},
        {416, QStringLiteral("range not satisfiable")},
        {417, QStringLiteral("expectation failed")},
        {421, QStringLiteral("misdirected request")},
        {422, QStringLiteral("unprocessable content")},
        {426, QStringLiteral("upgrade required")},
        {428, QStringLiteral("precondition required")},
        {429, QStringLiteral("too many requests")},
        {431, QStringLiteral("request header fields too large")},
        {451, QStringLiteral("unavailable for legal reasons")},
        {500, QStringLiteral("internal server error")},
        {501, QStringLiteral("not implemented")},
        {502, QStringLiteral("bad gateway")},
        {503, QStringLiteral("service unavailable")},
        {504, QStringLiteral("gateway timeout")},
        {505, QStringLiteral("http version not supported")},
        {511, QStringLiteral("network authentication required")},
    };
    return phrases;
}

// The fallback for codes the table lacks: 418 reads as "client error" and 599 as "server error".
QString statusClassPhrase(int status)
{
    // Integer division drops the last two digits: 418 becomes 4. 99 becomes 0, 600 becomes 6 and
    // negative codes become 0 or less, so these all reach the default.
    switch (status / 100) {
    case 1:
        return QStringLiteral("informational");
    case 2:
        return QStringLiteral("success");
    case 3:
        return QStringLiteral("redirected");
    case 4:
        return QStringLiteral("client error");
    case 5:
        return QStringLiteral("server error");
    default:
        return QStringLiteral("unknown status");
    }
}

} // namespace

QString httpStatusPhrase(int status)
{
    // The fallback is an ordinary argument, so it is worked out even for a code in the table, and
    // then dropped.
    return statusPhrases().value(status, statusClassPhrase(status));
}

} // namespace duzudevi
