#pragma once

#include "Core/Integrations/Model/MCPHeaderField.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vosk {

// One row of the header list: the header's name, its masked value and a
// button (and context-menu entry) that removes the row.
class IntegrationHeaderRow final : public QWidget {
    Q_OBJECT

public:
    explicit IntegrationHeaderRow(const MCPHeaderField& field, QWidget* parent = nullptr);

    const QUuid& rowID() const { return m_id; }
    // Shows the row's texts without announcing them as edits.
    void showField(const MCPHeaderField& field);
    MCPHeaderField field() const;

    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* valueField() const { return m_valueField; }
    QPushButton* removeButton() const { return m_removeButton; }

signals:
    void edited(const MCPHeaderField& field);
    void removeRequested(const QUuid& id);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QUuid m_id;
    QLineEdit* m_nameField;
    QLineEdit* m_valueField;
    QPushButton* m_removeButton;
};

} // namespace vosk
