/*
 * Pure rules that turn the current head, the branch lists and the person's choices into what the
 * new branch sheet offers and finally asks for. They hold no state, so the caller passes in fresh
 * values each time.
 */
#include "Screens/Repositories/NewBranchForm.h"

#include <QCoreApplication>

namespace vosk::NewBranchForm {

QStringList startPoints(const std::optional<Head>& head, const QStringList& localNames, const QStringList& remoteBranches)
{
    // With no start points the sheet has nothing to choose from, and request() then leaves the
    // start point out.
    if (!head || head->kind == Head::Kind::unborn)
        return {};
    QStringList points;
    if (head->kind == Head::Kind::detached)
        points.append(QStringLiteral("HEAD"));
    return points + localNames + remoteBranches;
}

QString initialBase(const std::optional<Head>& head)
{
    if (!head)
        return {};
    switch (head->kind) {
    case Head::Kind::branch:
        return head->name;
    case Head::Kind::detached:
        return QStringLiteral("HEAD");
    case Head::Kind::unborn:
        return {};
    }
    return {};
}

std::optional<QString> changesFooter(const std::optional<Head>& head, bool hasChanges, bool bringsChanges)
{
    // Only a named branch can be switched back to, so a detached head gets no footer.
    if (!hasChanges || bringsChanges || !head || head->kind != Head::Kind::branch)
        return std::nullopt;
    return QCoreApplication::translate("NewBranchSheet", "They stay on %1 and come back when you switch to it.").arg(head->name);
}

std::optional<Request> request(const QString& typedName, const QString& base, const QStringList& startPoints,
                               bool hasChanges, bool bringsChanges, bool isBusy)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty() || isBusy)
        return std::nullopt;
    // An empty choice (the head came after the sheet opened) means the current head.
    std::optional<QString> startPoint;
    if (!startPoints.isEmpty() && !base.isEmpty())
        startPoint = base;
    // The person's choice counts only while changes exist: with hasChanges false and bringsChanges
    // false, bringChanges is still true.
    return Request{.name = name, .startPoint = startPoint, .bringChanges = hasChanges ? bringsChanges : true};
}

} // namespace vosk::NewBranchForm
