/*
 * Turns an engine error name into the end of a readable sentence. It tries an exact match in a
 * fixed table, then the certificate prefix, then the empty name, and last falls back on the
 * engine's own text. Matching uses a stripped name, while texts that quote the error keep its
 * prefix.
 */
#include "Core/Browser/LoadFailureText.h"

#include <QHash>

namespace vosk {

namespace {

const QHash<QString, QString>& sentences()
{
    // Built once, on the first call, and only read afterwards. Keys stand without "net::", because
    // the lookup strips it; a key written with the prefix would never match.
    static const QHash<QString, QString> table{
        {QStringLiteral("ERR_NAME_NOT_RESOLVED"), QStringLiteral("the server's address could not be found.")},
        {QStringLiteral("ERR_NAME_RESOLUTION_FAILED"), QStringLiteral("the server's address could not be found.")},
        {QStringLiteral("ERR_CONNECTION_REFUSED"), QStringLiteral("the server refused the connection.")},
        {QStringLiteral("ERR_CONNECTION_RESET"), QStringLiteral("the connection was reset.")},
        {QStringLiteral("ERR_CONNECTION_CLOSED"), QStringLiteral("the server closed the connection.")},
        {QStringLiteral("ERR_EMPTY_RESPONSE"), QStringLiteral("the server sent no answer.")},
        {QStringLiteral("ERR_CONNECTION_TIMED_OUT"), QStringLiteral("the connection timed out.")},
        {QStringLiteral("ERR_TIMED_OUT"), QStringLiteral("the connection timed out.")},
        {QStringLiteral("ERR_INTERNET_DISCONNECTED"), QStringLiteral("this computer is not connected to the internet.")},
        {QStringLiteral("ERR_ADDRESS_UNREACHABLE"), QStringLiteral("the server cannot be reached.")},
        {QStringLiteral("ERR_NETWORK_CHANGED"), QStringLiteral("the network changed during the load.")},
        {QStringLiteral("ERR_SSL_PROTOCOL_ERROR"), QStringLiteral("a secure connection to the server could not be made.")},
        {QStringLiteral("ERR_TOO_MANY_REDIRECTS"), QStringLiteral("the page redirected too many times.")},
        {QStringLiteral("ERR_UNSAFE_PORT"), QStringLiteral("the browser does not open pages on that port.")},
        {QStringLiteral("ERR_BLOCKED_BY_CLIENT"),
            QStringLiteral("the browser refused a local or private network address while the agent uses the page.")},
        {QStringLiteral("ERR_ABORTED"), QStringLiteral("the load was stopped.")},
        {QStringLiteral("ERR_INVALID_URL"), QStringLiteral("the address is not valid.")},
        {QStringLiteral("ERR_FILE_NOT_FOUND"), QStringLiteral("the file was not found.")},
        {QStringLiteral("ERR_UNKNOWN_URL_SCHEME"), QStringLiteral("the browser cannot open addresses of that kind.")},
        {QStringLiteral("ERR_DISALLOWED_URL_SCHEME"), QStringLiteral("the browser cannot open addresses of that kind.")},
    };
    return table;
}

} // namespace

QString loadFailureText(const QString& engineError)
{
    // Trimming comes first, so that " net::ERR_TIMED_OUT" still shows its prefix to the test below
    // and ends up as "ERR_TIMED_OUT".
    QString name = engineError.trimmed();
    if (name.startsWith(u"net::"))
        name.remove(0, 5);
    if (const auto found = sentences().constFind(name); found != sentences().constEnd())
        return *found;
    // Certificate errors share one sentence, with the exact name in brackets:
    // "net::ERR_CERT_DATE_INVALID" is quoted whole, prefix included.
    if (name.startsWith(u"ERR_CERT_"))
        return QStringLiteral("the server's certificate is not trusted (%1).").arg(engineError.trimmed());
    // Also reached by a bare "net::", which is empty once stripped. Without this case, blank input
    // would come out as a lone full stop.
    if (name.isEmpty())
        return QStringLiteral("the web engine gave no reason.");
    return engineError.trimmed() + QLatin1Char('.');
}

} // namespace vosk
