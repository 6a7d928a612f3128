#pragma once

#include "Screens/Repositories/BranchToolbarButton.h"

#include <QPointer>

namespace vosk {

class BranchesSheet;
class ProjectBranchState;

// The branch chip of a bar: which branch one repository is on, a spinner
// while a branch action runs, and a tap that opens the branches sheet over
// the window on the same state. The owner makes, loads and refreshes the
// state and says whether the agent works on the repository; the chip only
// shows it, and is absent while the state knows no head (the sheet goes with
// it). Disabled while locked or busy.
class BranchButton final : public BranchToolbarButton {
    Q_OBJECT

public:
    static constexpr int maximumTextWidth = 160;

    BranchButton(ProjectBranchState* state, bool isLocked, QWidget* parent = nullptr);

    bool isLocked() const { return m_isLocked; }
    void setLocked(bool isLocked);
    // The branches sheet while it is shown.
    BranchesSheet* branchesSheet() const { return m_sheet; }

private:
    void showState();
    void presentBranchesSheet();

    QPointer<ProjectBranchState> m_state;
    bool m_isLocked;
    QPointer<BranchesSheet> m_sheet;
};

} // namespace vosk
