#pragma once

#include "Views/Animation/FrameTicker.h"
#include "Core/ChatSession/ToolActionLine.h"
#include "Foundation/Date.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/AgentLoopTimerState.h"
#include "Screens/Transcript/LogExtent.h"
#include "Screens/Transcript/LogRowHeights.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace vosk {

class AgentLoadingView;

// The live log of a running turn: a header with the loading bottle and the
// turn's clock, over every line of the log in order (streamed thinking and
// answer text, thought summaries, tool calls), kept scrolled to the newest
// line. A new line glides into view; text growing in the last line keeps
// the bottom in view without animating each step; changes closer together
// than 50 ms scroll once. A change touches only the rows whose lines changed.
//
// However long the log, only the lines near the viewport have a widget:
// each line's height is measured once per change of the line (and again
// when the width changes), the log's extent is kept as lines come and grow,
// and the row widgets are taken up again for other lines as the log scrolls.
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
    // How far above and below the viewport lines still have a widget.
    static constexpr int rowMargin = 120;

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
    // The log's rows, one per line.
    int rowCount() const { return static_cast<int>(m_log.size()); }
    // The widget of a line near the viewport; null for a line far from it.
    QWidget* rowAt(int index) const;
    // How many lines have a widget now.
    int shownRowCount() const { return static_cast<int>(m_shown.size()); }

    QSize sizeHint() const override;

signals:
    // The log was moved to its bottom edge, with the glide or at once.
    void scrolledToBottom(bool animated);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class RowType { streamed, summary, tool };
    static constexpr std::size_t rowTypes = 3;
    // A line's widget, while the line is near the viewport.
    struct Row {
        std::size_t index;
        RowType type;
        QWidget* widget;
    };

    static RowType typeOf(ToolActionLine::Kind kind);
    QWidget* makeRow(RowType type);
    // Shows another line in a row widget at once, without transitions.
    void bindRow(QWidget* widget, RowType type, const ToolActionLine& line, bool blinks);
    // Changes a row in place for its line's new state, with transitions.
    void updateRow(const Row& row, const ToolActionLine& line, const ToolActionLine& previous);
    // The height of the line at the measured width, read off its widget or
    // off a hidden widget of its type.
    int measure(const ToolActionLine& line, QWidget* shown);
    void remeasureAll();
    int rowWidth() const;
    static Row* findRow(std::vector<Row>& rows, std::size_t index);
    QWidget* acquire(RowType type, const ToolActionLine& line);
    void release(const Row& row);
    // Gives the lines near the viewport a widget in their place, and takes
    // it from the lines that left.
    void placeRows();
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
    LogExtent m_extent;
    LogRowHeights m_heights;
    // The width the heights were measured at; -1 before any.
    int m_measuredWidth = -1;
    // The rows that have a widget, by line index.
    std::vector<Row> m_shown;
    // Hidden widgets waiting to be taken up again, and one per type to measure with.
    std::array<std::vector<QWidget*>, rowTypes> m_spare;
    std::array<QWidget*, rowTypes> m_measurers{};
    bool m_placing = false;
    bool m_placeAgain = false;
    double m_viewportHeight = 0;
    std::optional<AgentLoopTimerState> m_timer;
    QPointer<AgentLoadingPlayback> m_playback;

    QWidget* m_header;
    AgentLoadingView* m_loadingView = nullptr;
    QLabel* m_clockLabel;
    QScrollArea* m_scroll;
    QWidget* m_content;
    // Each new request or clock run outdates the ones before it.
    quint64 m_scrollRequest = 0;
    quint64 m_clockRun = 0;
};

} // namespace vosk
