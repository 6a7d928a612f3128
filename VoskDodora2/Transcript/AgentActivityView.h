#pragma once

#include "Animation/FrameTicker.h"
#include "ChatSession/ToolActionLine.h"
#include "Foundation/Date.h"
#include "Transcript/AgentLoadingPlayback.h"
#include "Transcript/AgentLoopTimerState.h"
#include "Transcript/LogExtent.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vosk {

class AgentLoadingView;

// The live log of a running turn: a header with the loading bottle and the
// turn's clock, over every line of the log in order (streamed thinking and
// answer text, thought summaries, tool calls), kept scrolled to the newest
// line. A new line glides into view; text growing in the last line keeps
// the bottom in view without animating each step; changes closer together
// than 50 ms scroll once. A change touches only the rows whose lines changed.
class AgentActivityView final : public QWidget {
    Q_OBJECT

public:
    using Clock = std::function<duzudevi::Date()>;
    using Work = std::function<void()>;
    // Runs the work once after the delay, on the GUI thread.
    using Schedule = std::function<void(std::chrono::milliseconds, Work)>;

    // Where the view reads the time and defers its work. Missing pieces are
    // the shared frame ticker, the wall clock and Qt's timers.
    struct Environment {
        FrameTicker* ticker = nullptr;
        Clock clock;
        Schedule schedule;
    };

    static constexpr int headerHeight = 30;
    static constexpr int headerContentHeight = 24;
    static constexpr int headerSpacing = 6;
    static constexpr int rowSpacing = 4;
    static constexpr int leadingPadding = 4;
    static constexpr double bottleHeight = 16;
    static constexpr double clockPointSize = 12;
    static constexpr std::chrono::milliseconds scrollDelay{50};
    static constexpr int scrollAnimationMilliseconds = 150;

    explicit AgentActivityView(QWidget* parent = nullptr);
    explicit AgentActivityView(Environment environment, QWidget* parent = nullptr);
    ~AgentActivityView() override;

    const std::vector<ToolActionLine>& progressLog() const { return m_log; }
    void setProgressLog(std::vector<ToolActionLine> lines);
    double viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(double height);
    const std::optional<AgentLoopTimerState>& timer() const { return m_timer; }
    void setTimer(std::optional<AgentLoopTimerState> timer);
    AgentLoadingPlayback* loadingPlayback() const { return m_playback; }
    void setLoadingPlayback(AgentLoadingPlayback* playback);

    // The log's height under a header of 30 points, or without one.
    static int logHeightFor(double viewportHeight, bool hasHeader);
    // Whether a tool line pulses: live, while the clock runs from a start.
    static bool blinks(const ToolActionLine& line, const std::optional<AgentLoopTimerState>& timer);

    bool hasHeader() const;
    int logHeight() const { return logHeightFor(m_viewportHeight, hasHeader()); }
    // The clock's text; empty without a timer.
    QString clockText() const;
    const LogExtent& extent() const { return m_extent; }
    QScrollArea* logArea() const { return m_scroll; }
    QWidget* header() const { return m_header; }
    AgentLoadingView* loadingView() const { return m_loadingView; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    QWidget* rowAt(int index) const { return m_rows.at(index).widget; }

    QSize sizeHint() const override;

signals:
    // The log was moved to its bottom edge, with the glide or at once.
    void scrolledToBottom(bool animated);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class RowType { streamed, summary, tool };
    struct Row {
        QUuid id;
        RowType type;
        QWidget* widget;
    };

    static RowType typeOf(ToolActionLine::Kind kind);
    QWidget* makeRow(const ToolActionLine& line);
    void updateRow(Row& row, const ToolActionLine& line, const ToolActionLine* previous);
    void rebuildRows(std::vector<ToolActionLine> lines);
    void refreshBlinking();
    void rebuildHeader();
    void refreshClock();
    void tickClock(quint64 run);
    void requestScroll(bool animated, std::chrono::milliseconds delay);
    void scrollToBottom(bool animated);
    void applyHeights();

    FrameTicker& m_ticker;
    Clock m_clock;
    Schedule m_schedule;

    std::vector<ToolActionLine> m_log;
    std::vector<Row> m_rows;
    LogExtent m_extent;
    double m_viewportHeight = 0;
    std::optional<AgentLoopTimerState> m_timer;
    QPointer<AgentLoadingPlayback> m_playback;

    QWidget* m_header;
    AgentLoadingView* m_loadingView = nullptr;
    QLabel* m_clockLabel;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_rowsLayout;
    // Each new request or clock run outdates the ones before it.
    quint64 m_scrollRequest = 0;
    quint64 m_clockRun = 0;
};

} // namespace vosk
