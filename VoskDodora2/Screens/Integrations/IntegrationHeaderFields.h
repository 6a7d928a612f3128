#pragma once

#include "Core/Integrations/Model/CustomMCPAuthentication.h"
#include "Core/Integrations/Model/MCPHeaderField.h"

#include <QString>
#include <QWidget>

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace vosk {

class IntegrationHeaderRow;

// The editable list of extra request headers: one row per header, in order,
// each removable, then "Add Header". The rows are the owner's: it sets them
// and hears every change.
class IntegrationHeaderFields final : public QWidget {
    Q_OBJECT

public:
    explicit IntegrationHeaderFields(QWidget* parent = nullptr);

    const std::vector<MCPHeaderField>& headers() const { return m_headers; }
    // Shows the rows, keeping the widgets of rows whose id stays.
    void setHeaders(std::vector<MCPHeaderField> headers);
    void setFieldsDisabled(bool disabled);

    QPushButton* addButton() const { return m_addButton; }
    // The row widgets in list order.
    std::vector<IntegrationHeaderRow*> rows() const;

    // What a connect request carries for the key as typed and the rows:
    // rows with a name (an "Authorization" row first when a key is typed),
    // else the key, else automatic. Never an OAuth client.
    static CustomMCPAuthentication authentication(const QString& apiKey, const std::vector<MCPHeaderField>& headers);

signals:
    // The person added, edited or removed a row.
    void headersEdited(const std::vector<MCPHeaderField>& headers);

private:
    void addRow();
    void removeRow(const QUuid& id);
    void editRow(const MCPHeaderField& field);
    void reconcileRows();

    std::vector<MCPHeaderField> m_headers;
    std::vector<IntegrationHeaderRow*> m_rows;
    QVBoxLayout* m_rowsLayout;
    QPushButton* m_addButton;
    bool m_disabled = false;
};

} // namespace vosk
