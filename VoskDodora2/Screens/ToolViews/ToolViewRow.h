#pragma once

#include "Conversation/ToolViewReference.h"
#include "MCP/MCPAppsPage.h"
#include "MCP/ToolViewRecord.h"
#include "Screens/ToolViews/MCPAppBridge.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace vosk {

class FrameTicker;
class IntegrationIcon;
class IntegrationServices;
class MCPAppPageFrame;
class MCPAppQuestion;
class ViewportPresence;

// The transcript row of a saved tool view: a header naming the integration
// and the tool as the history entry recorded them, and under it the view's
// page in its web view. The row starts empty, with the small progress
// indicator where the page will be; a sentence with a warning sign takes
// its place when the view cannot show. It reads the saved view and the page
// when it first shows, follows later changes of the saved view, keeps a web
// view only while it is on screen, and asks the person about the page's tool
// calls.
class ToolViewRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 8;
    static constexpr int headerSpacing = 8;
    static constexpr int problemSpacing = 6;
    static constexpr int iconSide = 20;

    // Where the row reads its view and page, and how its page reaches out.
    struct Environment {
        // None: every view reads as removed.
        IntegrationServices* integrations = nullptr;
        // None: the application's shared ticker.
        FrameTicker* ticker = nullptr;
        // The chats folder; none for the current one.
        std::optional<QString> chatsRoot;
        // Why no web engine may run in this process, if it may not.
        std::optional<QString> engineRefusal;
        // None: the application's own, over the integrations.
        std::optional<MCPAppBridge::Services> bridge;

        // The given integrations and this process's engine check.
        static Environment application(IntegrationServices* integrations);
    };

    // The sentence shown instead of a page where the engine may not run.
    static QString engineRefusalText(const duzudevi::ToolViewReference& reference);

    ToolViewRow(duzudevi::ToolViewReference reference, QString chatID, Environment environment,
                QWidget* parent = nullptr);
    ~ToolViewRow() override;

    // "Source: Title".
    static QString headerText(const duzudevi::ToolViewReference& reference);

    const duzudevi::ToolViewReference& reference() const { return m_reference; }
    const QString& chatID() const { return m_chatID; }

    // The sentence shown in place of the page; none while it is coming.
    const std::optional<QString>& problem() const { return m_problem; }
    const std::optional<duzudevi::ToolViewRecord>& record() const { return m_record; }
    const std::optional<duzudevi::MCPApps::Page>& page() const { return m_page; }
    MCPAppBridge& bridge() const { return *m_bridge; }
    // Whether the loading that started when the row first showed has ended.
    bool hasLoaded() const { return m_hasLoaded; }

    QLabel* header() const { return m_header; }
    // The record's integration icon, null without a record.
    IntegrationIcon* icon() const { return m_icon; }
    // The indicator while nothing else shows, else null.
    QWidget* progressIndicator() const { return m_progress; }
    // The sentence's label while a problem shows, else null.
    QLabel* problemLabel() const { return m_problemLabel; }
    // The page's frame while page and record are there and an engine may run.
    MCPAppPageFrame* pageFrame() const { return m_pageFrame; }
    MCPAppQuestion* question() const { return m_question; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> load();
    void reload(const QString& viewID);
    void setRecord(std::optional<duzudevi::ToolViewRecord> record);
    void setProblem(QString problem);
    void showIcon();
    void showContent();
    QWidget* makeProblemContent(const QString& text);
    void applyColors();
    void followPresence(bool isOnScreen);

    duzudevi::ToolViewReference m_reference;
    QString m_chatID;
    Environment m_environment;
    FrameTicker& m_ticker;
    MCPAppBridge* m_bridge;
    MCPAppQuestion* m_question;
    ViewportPresence* m_presence;
    std::optional<QString> m_problem;
    std::optional<duzudevi::ToolViewRecord> m_record;
    std::optional<duzudevi::MCPApps::Page> m_page;
    bool m_hasStarted = false;
    bool m_hasLoaded = false;
    QHBoxLayout* m_headerRow;
    IntegrationIcon* m_icon = nullptr;
    QLabel* m_header;
    QWidget* m_content = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_problemLabel = nullptr;
    QLabel* m_sign = nullptr;
    MCPAppPageFrame* m_pageFrame = nullptr;
};

} // namespace vosk
