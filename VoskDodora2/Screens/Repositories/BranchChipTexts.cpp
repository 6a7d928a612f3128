/*
 * Supplies the words of the branch chip and the repository picker, translated on each call, with
 * no state kept.
 */
#include "Screens/Repositories/BranchChipTexts.h"

#include <QCoreApplication>

namespace vosk::BranchChipTexts {

namespace {

QString tr(const char* text)
{
    // Translations are looked up under the context "BranchButton"; a text with no entry there
    // comes back in English.
    return QCoreApplication::translate("BranchButton", text);
}

QString waitingHint()
{
    return tr("Available when the agent finishes");
}

} // namespace

QString branchText(const duzudevi::GitStatus::Head& head)
{
    // A detached head named 1a2b3c4 reads "detached at 1a2b3c4"; for any other kind the name
    // stands alone.
    if (head.kind == duzudevi::GitStatus::Head::Kind::detached)
        return tr("detached at ") + head.name;
    return head.name;
}

QString chipAccessibleName(const duzudevi::GitStatus::Head& head)
{
    return tr("Branch ") + branchText(head);
}

QString chipHint(bool isLocked)
{
    return isLocked ? waitingHint() : tr("Shows the branches");
}

QString pickerHint(bool allRepositoriesBusy)
{
    return allRepositoriesBusy ? waitingHint() : tr("Choose a repository to view its branches and commits");
}

QString pickerTitle()
{
    return tr("Branches");
}

QString pickerMenuHeader()
{
    return tr("Select Repository");
}

QString noRepositories()
{
    return tr("No repositories available");
}

} // namespace vosk::BranchChipTexts
