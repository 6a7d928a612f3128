#pragma once

#include "Screens/Integrations/IntegrationsTabState.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace vosk {

class DeviceTabRow;
class IntegrationTabRow;
class IntegrationsModel;
class IntegrationsTabBanner;
class IntegrationsTabButton;

// What the tab asks its host to do; presenting sheets and pages is the host's.
struct IntegrationsTabActions {
    std::function<void()> onAddServer;
    std::function<void(const duzudevi::Integration&)> onOpenServer;
    std::function<void()> onOpenGitHub;
    std::function<void(duzudevi::DeviceIntegrationKind)> onTurnOnDevice;
    // "Open Settings" of a kind the person refused: our own device-access settings.
    std::function<void(duzudevi::DeviceIntegrationKind)> onOpenDeviceSettings;
};

// The Integrations tab: MCP servers, web APIs, GitHub and this computer's
// data, each in its section, redrawn whenever the model or the GitHub sign-in
// changes; rows are kept by id. The add button is the zoom source
// "integrations-add-server".
class IntegrationsTabView final : public QWidget {
    Q_OBJECT

public:
    static inline const QString addServerSourceID = QStringLiteral("integrations-add-server");

    IntegrationsTabView(IntegrationsModel& model, IntegrationsTabActions actions, QWidget* parent = nullptr);
    ~IntegrationsTabView() override;

    const IntegrationsTabState& state() const { return m_state; }
    bool showsEveryDevice() const { return m_showsEveryDevice; }
    void setShowsEveryDevice(bool shows);
    // The integration whose removal the alert asks about.
    const std::optional<duzudevi::Integration>& serverToRemove() const { return m_serverToRemove; }
    // Opens the removal alert for the integration ("Remove" of its row's menu).
    void confirmRemoval(const duzudevi::Integration& integration);

    QAbstractButton* addButton() const;
    QAbstractButton* gitHubRow() const;
    // None when no row shows that integration.
    QAbstractButton* integrationRow(const QString& id) const;
    QCheckBox* deviceSwitch(duzudevi::DeviceIntegrationKind kind) const;
    QAbstractButton* openSettingsButton(duzudevi::DeviceIntegrationKind kind) const;
    QAbstractButton* moreOrLessButton() const;
    // "Try Again" or the set-aside banner's Close; none without a banner.
    QAbstractButton* bannerButton() const;
    // The section headers in the order shown.
    QStringList sectionTitles() const;
    // The removal alert while it shows.
    QMessageBox* removalAlert() const { return m_removalAlert; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Rows = QHash<QString, IntegrationTabRow*>;

    void build();
    void redraw();
    void redrawBanner();
    void redrawIntegrations(const std::vector<IntegrationsTabState::IntegrationRow>& shown, Rows& rows,
                            QVBoxLayout* layout);
    void flipDevice(duzudevi::DeviceIntegrationKind kind, bool isOn);
    void removeConfirmed(const duzudevi::Integration& integration);
    static QCoro::Task<> removeAndTell(QPointer<IntegrationsModel> model, duzudevi::Integration integration,
                                       QPointer<IntegrationsTabView> tab);

    IntegrationsModel& m_model;
    IntegrationsTabActions m_actions;
    IntegrationsTabState m_state;
    bool m_showsEveryDevice = false;
    std::optional<duzudevi::Integration> m_serverToRemove;
    QPointer<QMessageBox> m_removalAlert;
    QVBoxLayout* m_bannerSlot = nullptr;
    IntegrationsTabBanner* m_banner = nullptr;
    Rows m_mcpRows;
    QVBoxLayout* m_mcpLayout = nullptr;
    IntegrationsTabButton* m_addButton = nullptr;
    QLabel* m_addLabel = nullptr;
    QWidget* m_httpHeader = nullptr;
    Rows m_httpRows;
    QVBoxLayout* m_httpLayout = nullptr;
    IntegrationsTabButton* m_gitHubRow = nullptr;
    QLabel* m_gitHubSubtitle = nullptr;
    std::vector<DeviceTabRow*> m_deviceRows;
    QAbstractButton* m_moreOrLess = nullptr;
    QList<QLabel*> m_headers;
};

} // namespace vosk
