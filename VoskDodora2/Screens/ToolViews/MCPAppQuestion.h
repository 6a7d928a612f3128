#pragma once

#include "Screens/ToolViews/MCPAppApproval.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <optional>

class QPushButton;
class QWidget;

namespace vosk {

class MCPAppBridge;

// The question of a page's tool call that waits for the person: a
// window-modal box over the row while the bridge holds one, with "Allow" and
// "Don't Allow". Closing it any other way answers as not allowed; only the
// first answer counts, and a question the bridge dropped closes unanswered.
class MCPAppQuestion final : public QObject {
    Q_OBJECT

public:
    MCPAppQuestion(MCPAppBridge& bridge, QWidget* parent);
    ~MCPAppQuestion() override;

    // "Let " + integration + " " + title + "?".
    static QString titleFor(const MCPAppApproval& approval);

    // The open box, or null.
    QMessageBox* box() const { return m_box; }
    QPushButton* allowButton() const { return m_allow; }

private:
    void follow();
    void open(const MCPAppApproval& approval);
    void closeUnanswered();
    void answered(QMessageBox* box);

    QPointer<MCPAppBridge> m_bridge;
    QWidget* m_parent;
    QPointer<QMessageBox> m_box;
    QPushButton* m_allow = nullptr;
    std::optional<MCPAppApproval> m_shown;
};

} // namespace vosk
