#pragma once

#include "Core/SubAgents/AgentRunTrace.h"
#include "Core/SubAgentRuns/RunSheet/StepRowState.h"

#include <QWidget>

namespace vosk {

class DisclosureStepView;
class SelectableMarkdownText;
class ToolStepView;
class TraceImages;

// One step of a run, drawn by its kind: reasoning as secondary markdown
// beside a thin capsule, the agent's text as markdown, a tool call, or a
// message or compaction that opens to show its text. A row of the steps
// list takes it up for one step after another; what the person opened comes
// with each binding and taps go back to the list as a new state.
class AgentRunStepView final : public QWidget {
    Q_OBJECT

public:
    // The widgets a step is drawn with: a row keeps them while it is taken
    // up for steps of the same look.
    enum class Look { markdown, tool, disclosure };
    static Look lookOf(AgentRunTrace::Step::Kind kind);

    static constexpr int reasoningIndent = 12;
    static constexpr int capsuleWidth = 3;

    explicit AgentRunStepView(TraceImages& images, QWidget* parent = nullptr);

    void bind(const AgentRunTrace::Step& step, bool isRunning, const StepRowState& state, bool animated);

    int stepID() const { return m_step.id; }
    const AgentRunTrace::Step& step() const { return m_step; }
    Look look() const { return m_look; }
    // The view of the step's look; null for the other looks.
    SelectableMarkdownText* markdownView() const { return m_markdown; }
    ToolStepView* toolView() const { return m_tool; }
    DisclosureStepView* disclosureView() const { return m_disclosure; }

signals:
    void stateRequested(int stepID, vosk::StepRowState state);
    void heightChanged(int stepID);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takeLook(Look look);

    TraceImages& m_images;
    AgentRunTrace::Step m_step;
    StepRowState m_state;
    Look m_look = Look::markdown;
    QWidget* m_content = nullptr;
    SelectableMarkdownText* m_markdown = nullptr;
    ToolStepView* m_tool = nullptr;
    DisclosureStepView* m_disclosure = nullptr;
};

} // namespace vosk
