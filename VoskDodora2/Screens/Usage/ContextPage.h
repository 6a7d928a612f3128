#pragma once

#include "Screens/Usage/UsagePopoverPage.h"

#include <functional>

class QVBoxLayout;

namespace vosk {

// The usage popover's context page: how full the chat's context window is,
// what that window is, when the agent compacts on its own, and "Compact
// Now". With a back action its header leads back to the usage page.
class ContextPage final : public UsagePopoverPage {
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

protected:
    void build(QVBoxLayout* page, QWidget* body) override;

private:
    Actions m_actions;
};

} // namespace vosk
