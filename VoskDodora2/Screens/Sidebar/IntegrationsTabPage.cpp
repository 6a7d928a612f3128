#include "Screens/Sidebar/IntegrationsTabPage.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Screens/Sidebar/HideSidebarButton.h"
#include "Screens/Sidebar/ThreadsRouteValues.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

IntegrationsTabPage::IntegrationsTabPage(QWidget* parent)
    : QWidget(parent)
    , m_notice(new QLabel(tr("Connected servers, GitHub and device integrations are not available in this version.")))
    , m_stack(nullptr)
{
    auto* root = new QWidget;
    root->setAutoFillBackground(true);
    root->setBackgroundRole(QPalette::Window);
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setEnabled(false);
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->addStretch(1);
    rootLayout->addWidget(m_notice);
    rootLayout->addStretch(1);
    NavigationItem::of(root)->setTitle(tr("Integrations"));

    m_stack = new NavigationStack(root, this);
    // The server and GitHub pages belong to screens this version does not
    // have: their routes make no page.
    m_stack->setDestination([](const QVariant&) -> QWidget* { return nullptr; });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

std::vector<IntegrationsRoute> IntegrationsTabPage::integrationsPath() const
{
    std::vector<IntegrationsRoute> path;
    for (const QVariant& value : m_stack->path())
        if (std::optional<IntegrationsRoute> route = ThreadsRouteValues::integrationsRoute(value))
            path.push_back(*route);
    return path;
}

void IntegrationsTabPage::setIntegrationsPath(const std::vector<IntegrationsRoute>& path)
{
    QVariantList values;
    for (const IntegrationsRoute& route : path)
        values.append(ThreadsRouteValues::value(route));
    m_stack->setPath(values);
}

void IntegrationsTabPage::setHideSidebarAction(std::function<void()> toggle)
{
    HideSidebarButton::place(m_stack->root(), std::move(toggle));
}

VoskToolbarIconButton* IntegrationsTabPage::hideSidebarButton() const
{
    return HideSidebarButton::find(m_stack->root());
}

} // namespace vosk
