#pragma once

#include "Core/SubAgents/AgentRunTrace.h"
#include "Screens/SubAgents/RunSheet/AgentRunStepView.h"
#include "Core/SubAgentRuns/RunSheet/StepRowState.h"
#include "Core/SubAgentRuns/RunSheet/TraceImages.h"
#include "Screens/Transcript/LogRowHeights.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QScrollArea;

namespace vosk {

// The shown steps of a run, one row each, 14 points apart, inside the sheet's
// scroll area. However many steps it holds, only the rows near the scroll
// area's viewport have a widget: each row's height is measured once per
// change of its step, of what the person opened in it, of the running flag
// or of the width, and the row widgets are taken up again for other steps
// as the sheet scrolls. What the person opened lives here by step id, with
// the decoded pictures, so it outlasts reloads and the rows' widgets.
class AgentRunStepList final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowSpacing = 14;
    // How far above and below the viewport rows still have a widget.
    static constexpr int rowMargin = 240;

    explicit AgentRunStepList(QScrollArea* scroll, QWidget* parent = nullptr);

    // The steps shown now, in order. With `fadesNewRows`, rows of steps the
    // list did not hold before fade in.
    void setSteps(std::vector<AgentRunTrace::Step> steps, bool isRunning, bool fadesNewRows);
    void setRunning(bool isRunning);

    const std::vector<AgentRunTrace::Step>& steps() const { return m_steps; }
    std::vector<int> stepIDs() const;
    bool isRunning() const { return m_isRunning; }
    // Where the step's row starts in the list; none for a step not shown.
    std::optional<int> rowTop(int stepID) const;
    // The widget of the step's row while the row is near the viewport.
    AgentRunStepView* rowWidget(int stepID) const;
    int builtRowCount() const { return int(m_live.size()); }
    StepRowState stateOf(int stepID) const { return m_states.value(stepID); }
    TraceImages& images() { return m_images; }

    QSize sizeHint() const override;

signals:
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr std::size_t looks = 3;

    std::optional<std::size_t> indexOf(int stepID) const;
    int measure(std::size_t index);
    int heightOf(AgentRunStepView* view) const;
    void remeasure(std::size_t index);
    void remeasureAll();
    void applyHeights();
    // Gives the rows near the viewport a widget in their place, and takes
    // it from the rows that left.
    void placeRows();
    std::pair<int, int> band() const;
    AgentRunStepView* acquire(AgentRunStepView::Look look);
    void release(AgentRunStepView* view);
    AgentRunStepView* measurer(AgentRunStepView::Look look);
    void requestState(int stepID, const StepRowState& state);
    void rowHeightChanged(int stepID);

    // The scroll area's viewport: the rows near it have widgets.
    QPointer<QWidget> m_viewport;
    TraceImages m_images;
    std::vector<AgentRunTrace::Step> m_steps;
    QHash<int, std::size_t> m_indexes;
    QHash<int, StepRowState> m_states;
    bool m_isRunning = false;
    LogRowHeights m_heights{rowSpacing, 0};
    int m_measuredWidth = -1;
    std::map<int, AgentRunStepView*> m_live;
    std::array<std::vector<AgentRunStepView*>, looks> m_spare;
    std::array<AgentRunStepView*, looks> m_measurers{};
    // Steps whose rows fade in when they are first placed.
    QSet<int> m_fresh;
    bool m_placing = false;
    bool m_placeAgain = false;
};

} // namespace vosk
