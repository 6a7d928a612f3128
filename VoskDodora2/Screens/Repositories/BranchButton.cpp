/*
 * Keeps a toolbar chip in step with a branch state it does not own. The state's signals and a
 * change of the lock lead to showState, which reads everything afresh and either hides the chip or
 * fills it. A click opens the branches sheet, and the guarded pointer to that sheet also tells
 * whether one is already open.
 */
#include "Screens/Repositories/BranchButton.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Screens/Repositories/BranchChipTexts.h"
#include "Screens/Repositories/BranchesSheet.h"

namespace vosk {

BranchButton::BranchButton(ProjectBranchState* state, bool isLocked, QWidget* parent)
    : BranchToolbarButton(QString(), parent)
    , m_state(state)
    , m_isLocked(isLocked)
{
    setMaximumTextWidth(maximumTextWidth);
    connect(this, &QToolButton::clicked, this, &BranchButton::presentBranchesSheet);
    if (m_state) {
        connect(m_state, &ProjectBranchState::headChanged, this, &BranchButton::showState);
        connect(m_state, &ProjectBranchState::activityChanged, this, &BranchButton::showState);
        // Qt clears guarded pointers before it emits destroyed, so showState finds m_state null
        // here and hides the chip instead of reading a dying object.
        connect(m_state, &QObject::destroyed, this, &BranchButton::showState);
    }
    showState();
}

void BranchButton::setLocked(bool isLocked)
{
    if (isLocked == m_isLocked)
        return;
    m_isLocked = isLocked;
    showState();
}

void BranchButton::showState()
{
    const bool hasHead = m_state && m_state->head();
    if (!hasHead) {
        hide();
        if (m_sheet)
            m_sheet->close();
        // Nothing below may run without a head, as it dereferences both the state and its head.
        return;
    }
    const bool isBusy = m_state->activity().has_value();
    setLabelText(BranchChipTexts::branchText(*m_state->head()));
    setAccessibleName(BranchChipTexts::chipAccessibleName(*m_state->head()));
    setAccessibleDescription(BranchChipTexts::chipHint(m_isLocked));
    setBusy(isBusy);
    setEnabled(!m_isLocked && !isBusy);
    // A chip is never a window of its own: it comes back only inside its bar.
    if (parentWidget())
        show();
}

void BranchButton::presentBranchesSheet()
{
    // An open sheet makes a further click do nothing, so the chip never has two at once.
    if (!m_state || !m_state->head() || m_sheet)
        return;
    m_sheet = BranchesSheet::present(m_state, window());
    // Closed, it is gone for the chip, though deleted only later.
    connect(m_sheet, &QDialog::finished, this, [this] { m_sheet = nullptr; });
}

} // namespace vosk
