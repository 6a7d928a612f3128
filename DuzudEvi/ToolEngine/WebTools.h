#pragma once

#include "Foundation/WebAddressPolicy.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "ToolEngine/WebFetcher.h"
#include "Tools/ToolExecutionResult.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>

namespace duzudevi {

// The web tools. web_fetch reads one public web page or text resource for
// the model as text, a page of it per call; download_file saves one public
// resource as a new file inside the chat's reach. Both reach only public
// https addresses: the model's text must name one, every redirect must lead
// to one, and every address a host resolves to must be public before the
// connection goes there. Every failure is an answer, never an exception.
//
// Calls may run on several threads at once: each has its own HTTP client on
// the thread it runs on, and the tools keep nothing between calls.
class WebTools {
public:
    enum class ContentKind { html, text, unreadable };

    static constexpr qint64 webFetchByteLimit = 5'242'880;
    static constexpr qint64 downloadByteLimit = 52'428'800;
    static inline const QByteArray webFetchAccept =
        QByteArrayLiteral("text/html, text/markdown;q=0.9, text/plain;q=0.9, application/json;q=0.8, */*;q=0.5");
    static inline const QByteArray downloadAccept = QByteArrayLiteral("*/*");

    explicit WebTools(WebAddressPolicy addressPolicy = WebAddressPolicy::publicOnly());

    QCoro::Task<ToolExecutionResult> webFetch(Json parameters) const;
    // download_file takes the write claim on its destination itself, only
    // while it saves. allowedFolders as for the file tools (VidivToolManager).
    QCoro::Task<ToolExecutionResult> downloadFile(Json parameters, AgentScope scope,
                                                  QStringList allowedFolders = QStringList()) const;

    // What kind of body web_fetch got, by its lower-case MIME type or, when
    // the type says nothing, by its first bytes.
    static ContentKind contentKind(const std::optional<QString>& mimeType, const QByteArray& body);

private:
    static void logFailure(const QString& toolName, const QString& message, const QString& error,
                           const QString& subjectField, const QString& subject);
    // The failure's own description, without the full stop it may end with.
    static QString descriptionWithoutFullStop(const std::exception& error);
    static QString shown(const QUrl& url);
    // Why the model's address text is not one the tool goes to; what names what the tool does there.
    static QString addressRefusal(const QString& urlText, const QString& what);
    // The redirect's target as the server wrote it.
    static QString redirectLocation(const HttpResponse& response);
    // "HTTP 404 (not found) from <url>"
    static QString statusSentence(const HttpResponse& response);

    WebFetcher m_fetcher;
};

} // namespace duzudevi
