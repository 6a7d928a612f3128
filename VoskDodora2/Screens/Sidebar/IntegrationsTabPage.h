#pragma once

#include "Screens/Sidebar/HomeRoutes.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace vosk {

class IntegrationsModel;
class NavigationStack;
class VoskToolbarIconButton;
struct IntegrationsTabActions;

// The sidebar's Integrations tab: a stack titled "Integrations" whose root
// lists the integrations of the app's model and whose pages are the connected
// servers and GitHub. Before launch has made the model the root says the
// integrations are not available. In a wide window its leading item hides
// the threads column.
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
    IntegrationsTabActions tabActions(IntegrationsModel& model);

    QLabel* m_notice;
    NavigationStack* m_stack;
};

} // namespace vosk
