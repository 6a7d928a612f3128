/*
 * Wraps a given roadmap widget in a navigation stack that fills the column.
 */
#include "Screens/Workspace/WorkspaceRoadmapColumn.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QVBoxLayout>

namespace vosk {

WorkspaceRoadmapColumn::WorkspaceRoadmapColumn(QWidget* roadmapView, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_roadmapView(roadmapView)
    , m_close(new VoskToolbarIconButton(QStringLiteral("Close roadmap"), QStringLiteral("xmark"), false, false, false, false,
                                        std::move(close)))
    , m_stack(nullptr)
{
    m_roadmapView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    NavigationItem* item = NavigationItem::of(m_roadmapView);
    item->setTitle(QStringLiteral("Roadmap"));
    item->setLeading({m_close});
    // The stack is built around the view, so m_stack stays null until the view's navigation item
    // carries its title and button.
    m_stack = new NavigationStack(m_roadmapView, this);
    // A child QWidget lets its parent show through unless it fills its own background.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

} // namespace vosk
