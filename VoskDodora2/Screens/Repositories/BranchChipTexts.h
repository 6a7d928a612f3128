#pragma once

#include "Git/GitStatus.h"

#include <QString>

// The words of the branch chip and of the repository picker beside it.
namespace vosk::BranchChipTexts {

// What the chip shows of the checked-out head: the branch's name (also of
// a branch without commits yet), or "detached at " and the commit.
QString branchText(const duzudevi::GitStatus::Head& head);
// How assistive technology names the chip: "Branch " and the shown text.
QString chipAccessibleName(const duzudevi::GitStatus::Head& head);
// The chip's hint: it waits while the agent works on the repository.
QString chipHint(bool isLocked);
// The picker's hint: it waits while the agent works on every repository.
QString pickerHint(bool allRepositoriesBusy);
// The picker's label, and its name for assistive technology.
QString pickerTitle();
// The header of the picker's menu.
QString pickerMenuHeader();
// The picker's menu when there is nothing to offer.
QString noRepositories();

} // namespace vosk::BranchChipTexts
