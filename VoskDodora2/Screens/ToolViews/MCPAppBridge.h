#pragma once

#include "MCP/ToolViewRecord.h"
#include "Screens/ToolViews/MCPAppApproval.h"
#include "Values/JSONValue.h"
#include "Views/Markdown/SystemLinkOpener.h"

#include <QCoroTask>
#include <QLocale>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace vosk {

class ComposerDraft;
class IntegrationApprovals;
class IntegrationServices;

// The app's side of the JSON-RPC 2.0 conversation with one tool view's page:
// it answers the page's requests, takes its notifications and tells it the
// call's input, result or end and its teardown. Messages reach the page as
// scripts through the sink the web view sets; without one they are dropped.
// One bridge per shown tool view, owned by its row. GUI thread.
class MCPAppBridge final : public QObject {
    Q_OBJECT

public:
    enum class ColorScheme { light, dark };

    // Evaluates one script in the host page.
    using ScriptSink = std::function<void(const QString& script)>;
    // The composer draft of a chat, or null when the chat is not open.
    using DraftFinder = std::function<ComposerDraft*(const QString& chatID)>;

    // What the page is told of the app and the system.
    struct Environment {
        QString version;
        // A language tag: "en-US", "de-CH".
        QString locale;
        QString timeZone;

        // The app's version ("1.0" without one), the default locale and the
        // system's time zone.
        static Environment current();
    };

    // Where the bridge reaches out; the pointers must outlive it.
    struct Services {
        SystemLinkOpener links;
        DraftFinder drafts;
        Environment environment = Environment::current();
        // For the page's tool calls and resource reads; without them those
        // answer as if the integration were gone.
        IntegrationServices* integrations = nullptr;
        IntegrationApprovals* approvals = nullptr;

        // The desktop's link handler, the open chats' drafts, the shared approvals.
        static Services application(IntegrationServices* integrations);
    };

    explicit MCPAppBridge(Services services, QObject* parent = nullptr);
    // Answers every call still waiting for the person as not allowed, while
    // the page can still hear it.
    ~MCPAppBridge() override;

    // One message of the page, as JSON text; anything malformed is dropped.
    void receive(const QString& body);
    // Tells an initialised page the call's result or end, once, when the
    // record says the call is over.
    void sendToolResultIfReady();
    // Answers the calls waiting for the person as not allowed, then asks the
    // page to let go of its resources; each teardown has its own id.
    void tearDown();
    // The person's answer to the waiting tool call.
    void answerApproval(bool allowed);
    // A link the person clicked in the page: opened outside the app when it
    // is an http or https address, else dropped.
    void openClickedLink(const QUrl& address);

    // A new page takes over (a web view made again): it hears the call's
    // input and result once more after it initialises.
    void startPage();

    void setScriptSink(ScriptSink sink) { m_sink = std::move(sink); }
    void setRecord(std::optional<duzudevi::ToolViewRecord> record) { m_record = std::move(record); }
    void setChatID(QString chatID) { m_chatID = std::move(chatID); }
    void setWidth(double width) { m_width = width; }
    void setColorScheme(ColorScheme scheme) { m_colorScheme = scheme; }

    // The page's last announced content height in pixels.
    const std::optional<double>& height() const { return m_height; }
    const std::optional<MCPAppApproval>& pendingApproval() const { return m_pendingApproval; }
    const std::optional<duzudevi::ToolViewRecord>& record() const { return m_record; }
    bool isInitialized() const { return m_isInitialized; }
    bool hasSentResult() const { return m_hasSentResult; }

    // The locale's language tag; "C" and "POSIX" read as "en-US".
    static QString localeTag(const QLocale& locale);
    // A number as a script reads it, always with a fraction: 312 is "312.0".
    static QString decimalText(double value);
    // Whether an address may be handed to the desktop: a valid http or https one.
    static bool opensOutside(const QUrl& address);

signals:
    void heightChanged();
    void pendingApprovalChanged();

private:
    struct WaitingCall;

    void handleRequest(const QString& method, const duzudevi::JSONValue& params, const duzudevi::JSONValue& id);
    void handleNotification(const QString& method, const duzudevi::JSONValue& params);
    duzudevi::JSONValue initializeResult() const;
    void openLink(const duzudevi::JSONValue& params, const duzudevi::JSONValue& id);
    void putMessage(const duzudevi::JSONValue& params, const duzudevi::JSONValue& id);
    void takeSize(const duzudevi::JSONValue& params);
    QCoro::Task<> callTool(duzudevi::JSONValue id, duzudevi::JSONValue params);
    QCoro::Task<> readResource(duzudevi::JSONValue id, duzudevi::JSONValue params);
    QCoro::Task<std::optional<bool>> askPerson(MCPAppApproval approval, duzudevi::JSONValue id);
    void showNextQuestion();
    void declineWaitingCalls();

    void answer(const duzudevi::JSONValue& id, duzudevi::JSONValue result);
    void answerError(const duzudevi::JSONValue& id, int code, const QString& message);
    void notify(const QString& method, duzudevi::JSONValue params);
    void send(const duzudevi::JSONValue& message);
    void evaluate(const QString& script);

    Services m_services;
    ScriptSink m_sink;
    std::optional<double> m_height;
    std::optional<MCPAppApproval> m_pendingApproval;
    std::optional<duzudevi::ToolViewRecord> m_record;
    QString m_chatID;
    double m_width = 0;
    ColorScheme m_colorScheme = ColorScheme::light;
    bool m_isInitialized = false;
    bool m_hasSentResult = false;
    qint64 m_nextHostRequestID = 1;
    // Questions of the page's tool calls, the shown one first.
    std::deque<std::shared_ptr<WaitingCall>> m_waiting;
};

} // namespace vosk
