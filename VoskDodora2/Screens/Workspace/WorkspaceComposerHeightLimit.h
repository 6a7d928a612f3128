#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

namespace vosk {

class ChatScreen;
class WorkspaceBarStack;
class WorkspaceState;

// Keeps the workspace's composer from growing over its bars: the chat
// screen's height less the composer's reserve and, while bars stand above
// it, their height, handed to the composer the stack belongs to whenever
// the screen's size or the workspace's state changes. Lives as long as the
// bar stack.
class WorkspaceComposerHeightLimit final : public QObject {
    Q_OBJECT

public:
    // The state outlives the stack.
    WorkspaceComposerHeightLimit(WorkspaceBarStack& bars, WorkspaceState& state);

    // The limit handed to the composer last; none before the stack stood in one.
    std::optional<double> limit() const { return m_limit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void apply();

    WorkspaceBarStack& m_bars;
    QPointer<WorkspaceState> m_state;
    QPointer<ChatScreen> m_screen;
    std::optional<double> m_limit;
};

} // namespace vosk
