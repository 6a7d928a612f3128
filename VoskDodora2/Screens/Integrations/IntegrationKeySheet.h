#pragma once

#include "Foundation/CancellationToken.h"
#include "Integrations/Integration.h"
#include "Screens/Integrations/IntegrationKeyField.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>
#include <vector>

class QFormLayout;
class QLabel;
class QLineEdit;

namespace vosk {

class IntegrationsModel;
class ProminentButton;
class ProminentButtonSpinner;
class VoskToolbarIconButton;

// The sheet that takes a new API key, or new values for the credential
// headers, of a connected server or web API whose server refused the ones
// it has. Built from the integration's id alone; everything else comes
// from the model as it stands. It keeps what is typed until the model
// keeps it, and closes once the server accepts the new values. The held
// values are read once when it opens and again when the model changes the
// integration, never while drawing.
class IntegrationKeySheet final : public QDialog {
    Q_OBJECT

public:
    IntegrationKeySheet(QString integrationID, IntegrationsModel* model, QWidget* parent = nullptr);
    ~IntegrationKeySheet() override;

    const QString& integrationID() const { return m_integrationID; }
    const std::vector<IntegrationKeyField>& fields() const { return m_fields; }
    bool isSaving() const { return m_isSaving; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    // Save, or Return in a field: hands the values to keep to the model;
    // does nothing while one runs or when nothing is typed.
    void save();

    // The secure field of a header; null when the sheet has none for it.
    QLineEdit* field(const QString& header) const;
    ProminentButton* saveButton() const { return m_saveButton; }
    VoskToolbarIconButton* closeButton() const { return m_closeButton; }

signals:
    // A save ended, accepted or not (the sheet is then closed or shows
    // its red line).
    void saveEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QCoro::Task<> runSave(std::map<QString, QString> values, duzudevi::Integration integration,
                          duzudevi::CancellationToken cancellation);
    void readFields();
    void integrationsChanged();
    void rebuildRows();
    void refresh();
    void finishSave(std::optional<QString> failure, bool accepted);

    QString m_integrationID;
    QPointer<IntegrationsModel> m_model;
    std::optional<duzudevi::Integration> m_integration;
    std::vector<IntegrationKeyField> m_fields;
    std::map<QString, QString> m_values;
    bool m_isSaving = false;
    std::optional<QString> m_errorMessage;
    std::optional<duzudevi::CancellationToken> m_saveCancellation;

    VoskToolbarIconButton* m_closeButton;
    ProminentButton* m_saveButton;
    ProminentButtonSpinner* m_saveSpinner;
    QFormLayout* m_fieldsLayout;
    std::map<QString, QLineEdit*> m_fieldEdits;
    QLabel* m_footer;
    QLabel* m_error;
};

} // namespace vosk
