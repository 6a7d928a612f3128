#pragma once

#include "MCP/MCPAppsPage.h"
#include "Views/Bridges/WebEngineFirstProfile.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <optional>

class QWebEngineUrlRequestJob;

namespace vosk {

// Serves one tool view's two pages from the app's own "mcpapp" scheme: the
// host page at "mcpapp://host/…" and the tool's page at "mcpapp://view/…",
// each with its policy in a meta tag ahead of any content; every other host
// is not found. The answers are given at once, on the GUI thread.
class MCPAppSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    static constexpr const char* scheme = WebEngineFirstProfile::mcpAppScheme;

    explicit MCPAppSchemeHandler(duzudevi::MCPApps::Page page, QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The body served for an address; none for a host other than "host" and "view".
    std::optional<QByteArray> body(const QUrl& address) const;

    // The host page, the same for every view.
    static const QString& hostPage();
    static QString hostPagePolicy();
    // The HTML with a Content-Security-Policy meta tag at its very start,
    // after a leading doctype when there is one.
    static QString withPolicy(const QString& html, const QString& policy);

private:
    duzudevi::MCPApps::Page m_page;
};

} // namespace vosk
