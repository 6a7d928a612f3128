#pragma once

#include <QWidget>

namespace vosk {

class AgentLoadingPlayback;
class FrameTicker;

// The loading bottle beside a running chat's row: 16 points high, without a
// worked time. Its animation starts over each time the row comes on screen.
class RunningChatIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int bottleHeight = 16;

    explicit RunningChatIndicator(QWidget* parent = nullptr);
    RunningChatIndicator(FrameTicker& ticker, QWidget* parent = nullptr);

    AgentLoadingPlayback* playback() const { return m_playback; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    FrameTicker& m_ticker;
    AgentLoadingPlayback* m_playback;
};

} // namespace vosk
