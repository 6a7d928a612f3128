/*
 * Builds a row of exclusive icon buttons, one for each workspace pane on offer, and keeps m_pane
 * in step with them. A click stores the pane and tells the host through m_onSelect; setPane()
 * takes the opposite way and moves the selection without telling the host.
 */
#include "Screens/Workspace/WorkspacePanePicker.h"

#include "Views/Symbols/SystemSymbols.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace vosk {

std::vector<WorkspacePanePicker::Segment> WorkspacePanePicker::segments(bool isRegularWidth)
{
    std::vector<Segment> shown{
        {WorkspacePane::chat, QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("Chat")},
        {WorkspacePane::files, QStringLiteral("folder"), QStringLiteral("Files")},
    };
    if (isRegularWidth)
        shown.push_back({WorkspacePane::artifacts, QStringLiteral("tray.full"), QStringLiteral("Artifacts")});
    return shown;
}

WorkspacePanePicker::WorkspacePanePicker(const QString& projectName, bool isRegularWidth, WorkspacePane pane,
                                         std::function<void(WorkspacePane pane)> onSelect, QWidget* parent)
    : QWidget(parent), m_pane(pane), m_onSelect(std::move(onSelect)), m_group(new QButtonGroup(this))
{
    setAccessibleName(projectName);
    setAccessibleDescription(m_title);
    // Three segments share 180 and two share 120, so with no margins or spacing each has 60 in
    // either width.
    setFixedWidth(isRegularWidth ? regularWidth : compactWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    for (const Segment& segment : segments(isRegularWidth)) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setIcon(SystemSymbols::icon(segment.symbol));
        button->setProperty("systemImage", segment.symbol);
        button->setAccessibleName(segment.label);
        button->setToolTip(segment.label);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_group->addButton(button);
        layout->addWidget(button);
        m_buttons.emplace_back(segment.pane, button);
        // The clicked signal comes from the user's clicks, not from setChecked(), so a pane set by
        // the host does not echo back to it.
        connect(button, &QToolButton::clicked, this, [this, chosen = segment.pane] {
            // Clicking the segment already checked still emits the signal, and the host should
            // hear of changes only.
            if (chosen == m_pane)
                return;
            // Stored before the call, so a host that answers with setPane() or reads pane() finds
            // the choice in place.
            m_pane = chosen;
            m_onSelect(chosen);
        });
    }
    setPane(pane);
}

void WorkspacePanePicker::setPane(WorkspacePane pane)
{
    m_pane = pane;
    // A pane without a segment, such as artifacts in the compact width, is still stored, and the
    // checked button stays as it was.
    if (QToolButton* button = segmentButton(pane))
        button->setChecked(true);
}

QToolButton* WorkspacePanePicker::segmentButton(WorkspacePane pane) const
{
    for (const auto& [shown, button] : m_buttons) {
        if (shown == pane)
            return button;
    }
    return nullptr;
}

} // namespace vosk
