/*
 * Keeps at most one message box in step with the bridge's pending approval. follow compares the
 * two, closes an outdated box and opens the next; a finished box leads to answered, which gives
 * the choice back to the bridge. The box, its allow button and the approval shown are set and
 * cleared together.
 */
#include "Screens/ToolViews/MCPAppQuestion.h"

#include "Screens/ToolViews/MCPAppBridge.h"
#include "Views/Controls/PlainMessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace vosk {

MCPAppQuestion::MCPAppQuestion(MCPAppBridge& bridge, QWidget* parent)
    : QObject(parent)
    , m_bridge(&bridge)
    , m_parent(parent)
{
    connect(&bridge, &MCPAppBridge::pendingApprovalChanged, this, &MCPAppQuestion::follow);
    // The signal tells only of later changes, so a question already pending is picked up here.
    follow();
}

MCPAppQuestion::~MCPAppQuestion()
{
    closeUnanswered();
}

QString MCPAppQuestion::titleFor(const MCPAppApproval& approval)
{
    return QStringLiteral("Let ") + approval.integrationName + QLatin1Char(' ') + approval.title + QLatin1Char('?');
}

void MCPAppQuestion::follow()
{
    const std::optional<MCPAppApproval> pending = m_bridge ? m_bridge->pendingApproval() : std::nullopt;
    if (m_box && pending == m_shown)
        return;
    closeUnanswered();
    if (pending)
        open(*pending);
}

void MCPAppQuestion::open(const MCPAppApproval& approval)
{
    QMessageBox* box = makePlainMessageBox(m_parent, titleFor(approval), approval.summary);
    m_allow = box->addButton(QStringLiteral("Allow"), QMessageBox::AcceptRole);
    QPushButton* refuse = box->addButton(QStringLiteral("Don't Allow"), QMessageBox::RejectRole);
    // Escape and Enter both refuse, so allowing takes a deliberate choice.
    box->setEscapeButton(refuse);
    box->setDefaultButton(refuse);
    connect(box, &QMessageBox::finished, this, [this, box] { answered(box); });
    m_box = box;
    m_shown = approval;
    box->open();
}

void MCPAppQuestion::closeUnanswered()
{
    QMessageBox* box = m_box;
    if (!box)
        return;
    m_box = nullptr;
    m_allow = nullptr;
    m_shown.reset();
    // Disconnected before the close, which would otherwise emit finished and count as a refusal.
    disconnect(box, &QMessageBox::finished, this, nullptr);
    box->close();
}

void MCPAppQuestion::answered(QMessageBox* box)
{
    if (box != m_box)
        return;
    const bool allowed = box->clickedButton() == m_allow;
    // Cleared before the bridge is called, since its signal may run follow at once, which must not
    // take this box for an open one.
    m_box = nullptr;
    m_allow = nullptr;
    m_shown.reset();
    // The bridge then shows its next question, if any, which opens a new box.
    if (m_bridge)
        m_bridge->answerApproval(allowed);
}

} // namespace vosk
