#pragma once

#include "Screens/Sidebar/HomeRoutes.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace vosk {

class NavigationStack;
class VoskToolbarIconButton;

// The sidebar's Integrations tab: a stack titled "Integrations" whose pages
// are the connected servers and GitHub. The integration screens are not part
// of this version, so the root page says so and nothing is pushed from it;
// the stack still keeps its path of integration routes. In a wide window its
// leading item hides the threads column.
class IntegrationsTabPage final : public QWidget {
    Q_OBJECT

public:
    explicit IntegrationsTabPage(QWidget* parent = nullptr);

    std::vector<IntegrationsRoute> integrationsPath() const;
    void setIntegrationsPath(const std::vector<IntegrationsRoute>& path);

    // toggle: none removes the "Hide Sidebar" item.
    void setHideSidebarAction(std::function<void()> toggle);
    VoskToolbarIconButton* hideSidebarButton() const;

    NavigationStack* stack() const { return m_stack; }
    QLabel* notice() const { return m_notice; }

private:
    QLabel* m_notice;
    NavigationStack* m_stack;
};

} // namespace vosk
