#pragma once

#include "Core/SubAgents/AgentRunTrace.h"
#include "Core/SubAgentRuns/RunSheet/AgentRunSheetRules.h"
#include "Core/SubAgentRuns/RunSheet/StepRowState.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace vosk {

class LabelledBlock;
class LineLimitedText;
class StepHeaderButton;
class TraceImageView;
class TraceImages;

// One tool call of a run: its status mark, its line and a chevron on a row
// that opens and closes it; under it a failed call's first three lines of
// error while closed, the pictures it kept, and while open what it was given
// and what came back. Taps ask the owner for a new state, which comes back
// through bind.
class ToolStepView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 8;
    static constexpr int indent = 24;
    static constexpr int blockSpacing = 10;
    static constexpr int errorLineLimit = 3;

    explicit ToolStepView(TraceImages& images, QWidget* parent = nullptr);

    // With `animated`, parts that come and go fade (a tap); otherwise they
    // change at once (a row taken up for another step).
    void bind(int stepID, const AgentRunTrace::Tool& tool, bool isRunning, const StepRowState& state, bool animated);

    StepHeaderButton* header() const { return m_header; }
    // Hidden unless a failed call is closed.
    LineLimitedText* errorText() const { return m_error; }
    const std::vector<TraceImageView*>& pictures() const { return m_pictures; }
    const std::vector<LabelledBlock*>& blocks() const { return m_blocks; }
    QWidget* blocksArea() const { return m_blocksArea; }

signals:
    void stateRequested(vosk::StepRowState state);
    void heightChanged();

private:
    void bindPictures(bool animated);
    void bindBlocks(bool animated);
    void showPart(QWidget* part, bool shown, bool animated);
    void refreshBody();

    TraceImages& m_images;
    int m_stepID = -1;
    AgentRunTrace::Tool m_tool;
    bool m_isRunning = false;
    StepRowState m_state;
    StepHeaderButton* m_header;
    QWidget* m_body;
    LineLimitedText* m_error;
    QWidget* m_picturesArea;
    QVBoxLayout* m_picturesLayout;
    std::vector<TraceImageView*> m_pictures;
    QWidget* m_blocksArea;
    QVBoxLayout* m_blocksLayout;
    std::vector<LabelledBlock*> m_blocks;
    std::vector<AgentRunSheetRules::Block> m_shownBlocks;
};

} // namespace vosk
