#pragma once

#include "UsageViews/UsageRingState.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace vosk {

// The usage popover's context page: how full the chat's context window is,
// what that window is, when the agent compacts on its own, and "Compact
// Now". With a back action its header leads back to the usage page. It
// keeps no state of its own: a new snapshot rebuilds it.
class ContextPage final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // Empty when there is no usage page to return to.
        std::function<void()> back;
        // Closes the popover and compacts the chat; empty when the chat
        // cannot be compacted from here.
        std::function<void()> compact;
    };

    ContextPage(UsageRingState state, Actions actions, QWidget* parent = nullptr);

    const UsageRingState& state() const { return m_state; }
    void setState(UsageRingState state);

private:
    void rebuild();

    UsageRingState m_state;
    Actions m_actions;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_body;
};

} // namespace vosk
