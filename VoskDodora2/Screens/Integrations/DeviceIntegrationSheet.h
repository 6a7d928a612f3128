#pragma once

#include "Core/Integrations/IntegrationAddAttempt.h"
#include "Integrations/DeviceIntegrationKind.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QPushButton;

namespace vosk {

class IntegrationsModel;
class NavigationStack;
class ProminentButton;
class ProminentButtonSpinner;

// Turns on one of this computer's data sources: three rows on what the
// agent may do with it, a note that our own consent dialog asks next, then
// "Continue" or "Not Now". Once on, the sheet moves on to the projects step;
// when it is not turned on, the sheet closes. Window-modal; while the
// turn-on asks, it cannot be closed.
class DeviceIntegrationSheet final : public QDialog {
    Q_OBJECT

public:
    // The projects step for the integration; `done` closes the whole sheet.
    using ProjectsStep = std::function<QWidget*(const QString& integrationID, std::function<void()> done)>;

    DeviceIntegrationSheet(duzudevi::DeviceIntegrationKind kind, IntegrationsModel& model, ProjectsStep projectsStep,
                           QWidget* parent = nullptr);

    duzudevi::DeviceIntegrationKind kind() const { return m_kind; }
    bool isAsking() const { return m_isAsking; }
    NavigationStack* stack() const { return m_stack; }

    // The Continue button's action: asks once at a time.
    void turnOn();

    void reject() override;

private:
    // Held weakly: the model outlives the sheet, which may close first.
    static QCoro::Task<> ask(QPointer<DeviceIntegrationSheet> sheet, QPointer<IntegrationsModel> model,
                             duzudevi::DeviceIntegrationKind kind, IntegrationAddAttempt attempt);
    QWidget* makeRoot();
    void setAsking(bool asking);
    void turnedOn(const QString& integrationID);

    duzudevi::DeviceIntegrationKind m_kind;
    IntegrationsModel& m_model;
    ProjectsStep m_projectsStep;
    NavigationStack* m_stack = nullptr;
    ProminentButton* m_continue = nullptr;
    ProminentButtonSpinner* m_spinner = nullptr;
    QPushButton* m_notNow = nullptr;
    bool m_isAsking = false;
};

} // namespace vosk
