/*
 * Draws one step of a run in one of three looks, and can be bound to another step at any time.
 * bind stores the step and its state, swaps the content widget if the kind calls for another look,
 * and fills it. The view never changes the opened state itself: a tap is sent out as
 * stateRequested with the step's id, and the new state arrives through the next bind.
 */
#include "Screens/SubAgents/RunSheet/AgentRunStepView.h"

#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"
#include "Core/SubAgentRuns/RunSheet/AgentRunSheetRules.h"
#include "Screens/SubAgents/RunSheet/DisclosureStepView.h"
#include "Screens/SubAgents/RunSheet/ToolStepView.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Transcript/SelectableMarkdownText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vosk {

using Kind = AgentRunTrace::Step::Kind;

AgentRunStepView::Look AgentRunStepView::lookOf(Kind kind)
{
    switch (kind) {
    case Kind::reasoning:
    case Kind::text:
        return Look::markdown;
    case Kind::tool:
        return Look::tool;
    case Kind::message:
    case Kind::compaction:
        break;
    }
    return Look::disclosure;
}

AgentRunStepView::AgentRunStepView(TraceImages& images, QWidget* parent)
    : QWidget(parent)
    , m_images(images)
{
    // Wrapped text gets taller as it gets narrower, so the height has to be asked for by width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // No step yet: the first binding is never the same step.
    m_step.id = -1;
    takeLook(Look::markdown);
}

// At most one of the three typed pointers is set, and it is the same widget as m_content. A row
// that keeps its look keeps its content, which makes reuse for another step cheap.
void AgentRunStepView::takeLook(Look look)
{
    if (m_content && look == m_look)
        return;
    delete m_content;
    m_markdown = nullptr;
    m_tool = nullptr;
    m_disclosure = nullptr;
    m_look = look;
    switch (look) {
    case Look::markdown:
        m_markdown = new SelectableMarkdownText;
        m_markdown->setFont(TextStyles::font(TextStyle::Subheadline));
        m_content = m_markdown;
        break;
    case Look::tool:
        m_tool = new ToolStepView(m_images);
        // The id is read when the signal is sent, not when it is connected, so a reused view
        // reports the step it shows now.
        connect(m_tool, &ToolStepView::stateRequested, this,
                [this](const StepRowState& state) { emit stateRequested(m_step.id, state); });
        connect(m_tool, &ToolStepView::heightChanged, this, [this] { emit heightChanged(m_step.id); });
        m_content = m_tool;
        break;
    case Look::disclosure:
        m_disclosure = new DisclosureStepView;
        // Toggling starts from the state last bound, so the request carries the complete new
        // state.
        connect(m_disclosure, &DisclosureStepView::toggleRequested, this,
                [this] { emit stateRequested(m_step.id, m_state.toggling()); });
        connect(m_disclosure, &DisclosureStepView::heightChanged, this, [this] { emit heightChanged(m_step.id); });
        m_content = m_disclosure;
        break;
    }
    layout()->addWidget(m_content);
}

void AgentRunStepView::bind(const AgentRunTrace::Step& step, bool isRunning, const StepRowState& state, bool animated)
{
    // Has to be worked out before m_step is overwritten, or it would always match.
    const bool sameStep = step.id == m_step.id && m_content;
    m_step = step;
    m_state = state;
    takeLook(lookOf(step.kind));
    // Another step's row changes at once; only the person's taps fade.
    animated = animated && sameStep;
    switch (m_look) {
    case Look::markdown: {
        const bool reasoning = step.kind == Kind::reasoning;
        // The margin is set on every binding because a reused view may have shown the other kind;
        // the indent leaves room for the capsule painted at the left edge.
        layout()->setContentsMargins(reasoning ? reasoningIndent : 0, 0, 0, 0);
        m_markdown->setForegroundColor(reasoning ? standardColor(StandardColor::secondary, palette())
                                                 : palette().color(QPalette::WindowText));
        m_markdown->setContent(step.text);
        break;
    }
    case Look::tool:
        layout()->setContentsMargins(0, 0, 0, 0);
        // A tool step that carries no tool data is shown as an empty tool.
        m_tool->bind(step.id, step.tool.value_or(AgentRunTrace::Tool{}), isRunning, state, animated);
        break;
    case Look::disclosure: {
        layout()->setContentsMargins(0, 0, 0, 0);
        const std::optional<AgentRunSheetRules::Disclosure> disclosure = AgentRunSheetRules::disclosureOf(step.kind);
        // Read without a test, so each kind that lookOf sends to this look needs an entry in
        // disclosureOf.
        m_disclosure->bind(disclosure->title, disclosure->symbol, step.text, state.isExpanded, animated);
        break;
    }
    }
    // The capsule is painted by this widget, not by its content, so it has to be repainted when
    // the kind changes.
    update();
}

void AgentRunStepView::paintEvent(QPaintEvent*)
{
    // Plain text shares the markdown look but has no capsule, so the kind is tested too.
    if (m_look != Look::markdown || m_step.kind != Kind::reasoning)
        return;
    // The capsule along the reasoning's leading edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HierarchicalColor::quaternary(palette()));
    // A radius of half the width turns both ends into half circles.
    painter.drawRoundedRect(QRectF(0, 0, capsuleWidth, height()), capsuleWidth / 2.0, capsuleWidth / 2.0);
}

} // namespace vosk
