/*
 * Turns a branch and the running activity into a plain Content value, then builds a row of widgets
 * from it. The static functions decide what is shown, and the constructor lays it out: the name
 * line first, then the action lines, then the note. Nothing here changes the content after
 * construction, so a new state is shown by making a new row. Button presses go to the given
 * callback, while taps on the row leave as the tapped signal.
 */
#include "Screens/Repositories/BranchRow.h"

#include "Core/Repositories/BranchListing.h"
#include "Screens/Repositories/BranchActionButton.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int currentSpacing = 8;
constexpr int localSpacing = 12;
constexpr int branchRowInset = 2;
constexpr int branchRowGap = 8;
constexpr int checkmarkSide = 16;

// Only the text colour is replaced in a copy of the widget's palette; the other colours stay as
// they were.
void makeSecondary(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, palette));
    widget->setPalette(palette);
}

QLabel* captionLine(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, TextStyle::Caption, parent);
    makeSecondary(label);
    return label;
}

} // namespace

// A branch with an upstream, 2 behind and 1 ahead, gets the line "2 commits to pull" and then "1
// commit to push". A branch level with its upstream gets neither lines nor a note.
BranchRow::Content BranchRow::current(const LocalBranch& branch, const std::optional<QString>& remote,
                                      const std::optional<BranchActivity>& activity)
{
    // An activity on whichever branch makes the row not idle, not just one on this branch.
    Content content{.kind = Kind::current, .name = branch.name, .isIdle = !activity};
    for (BranchRowActions::Action action : BranchRowActions::currentBranchActions(branch, remote))
        content.lines.push_back({action, BranchRowActions::detail(action, branch, remote),
                                 BranchRowActions::isRunning(action, branch.name, activity)});
    if (!remote)
        content.note = tr("No remote to publish to or pull from.");
    return content;
}

BranchRow::Content BranchRow::local(const LocalBranch& branch, const std::optional<QString>& remote,
                                    const std::optional<BranchActivity>& activity)
{
    Content content{.kind = Kind::local,
                    .name = branch.name,
                    .isSwitching = BranchRowActions::isSwitchingTo(branch.name, activity),
                    .isIdle = !activity};
    // The detail stays empty because this button sits on the name line, where no caption is made.
    if (const auto action = BranchRowActions::otherBranchAction(branch, remote))
        content.action = ActionLine{*action, QString(), BranchRowActions::isRunning(*action, branch.name, activity)};
    return content;
}

// The activity is compared by local branch name, so the remote name is shortened first. The row
// still shows the full name.
BranchRow::Content BranchRow::remoteBranch(const QString& name, const std::optional<BranchActivity>& activity)
{
    return {.kind = Kind::remote,
            .name = name,
            .isSwitching = BranchRowActions::isSwitchingTo(BranchListing::shortName(name), activity),
            .isIdle = !activity};
}

BranchRow::BranchRow(Content content, std::function<void(BranchRowActions::Action)> startAction, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_startAction(std::move(startAction))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, branchRowInset, 0, branchRowInset);
    layout->setSpacing(currentSpacing);
    layout->addWidget(makeNameLine());
    for (const ActionLine& line : m_content.lines)
        layout->addWidget(makeActionLine(line));
    if (m_content.note) {
        m_note = captionLine(*m_content.note, this);
        layout->addWidget(m_note);
    }
    // The hand cursor appears on just those kinds of row for which mouseReleaseEvent emits tapped.
    if (m_content.kind != Kind::current)
        setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_content.name);
}

QWidget* BranchRow::makeNameLine()
{
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    // A spacing of -1 leaves the gap to the widget style.
    layout->setSpacing(m_content.kind == Kind::local ? localSpacing : -1);
    auto* name = new MiddleElidedLabel(m_content.name, line);
    name->setFont(TextStyles::monospacedFont(TextStyle::Body));
    if (m_content.kind == Kind::remote)
        makeSecondary(name);
    // The name alone stretches, which pushes the checkmark, spinner or button to the right edge.
    layout->addWidget(name, 1);
    layout->addSpacing(branchRowGap);
    // The current branch ends here: its actions have lines of their own below, and a switch to it
    // is never marked in its content.
    if (m_content.kind == Kind::current) {
        m_checkmark = new QLabel(line);
        m_checkmark->setPixmap(SystemSymbols::icon(QStringLiteral("checkmark"), NoltTint::shared().tintColor(palette()))
                                   .pixmap(checkmarkSide, checkmarkSide));
        // The checkmark is a bare picture, so it needs a name for assistive technology.
        m_checkmark->setAccessibleName(tr("Current branch"));
        layout->addWidget(m_checkmark);
        return line;
    }
    if (m_content.isSwitching) {
        m_switchSpinner = new SmallProgressIndicator(line);
        layout->addWidget(m_switchSpinner);
    }
    if (m_content.action)
        layout->addWidget(makeButton(*m_content.action));
    return line;
}

QWidget* BranchRow::makeActionLine(const ActionLine& actionLine)
{
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(currentSpacing);
    QLabel* detail = captionLine(actionLine.detail, line);
    m_details.append(detail);
    layout->addWidget(detail, 1);
    layout->addSpacing(branchRowGap);
    layout->addWidget(makeButton(actionLine));
    return line;
}

// The row is the button's first parent, and the line's layout then moves it under the line, itself
// a child of the row. The button therefore goes when the row goes, and the captured this stays
// valid for its presses.
BranchActionButton* BranchRow::makeButton(const ActionLine& line)
{
    auto* button = new BranchActionButton(line.action, [this, action = line.action] { m_startAction(action); }, this);
    button->setRunning(line.isRunning);
    // Idle covers the whole row, so while an activity runs its buttons are all disabled, including
    // the one that shows the spinner.
    button->button()->setEnabled(m_content.isIdle);
    m_buttons.append(button);
    return button;
}

// A press dragged off the row and let go outside does not count as a tap. Idleness is not checked
// here, so tapped is also emitted while an action runs, and the receiver decides what to do with
// it.
void BranchRow::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_content.kind != Kind::current && rect().contains(event->position().toPoint()))
        emit tapped();
}

} // namespace vosk
