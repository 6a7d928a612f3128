#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace vosk {

// The "Name" and "API Key" rows of the add forms: an optional display name
// and a masked key whose prompt says whether it is required. The owner
// keeps both texts; focus of the key is the key field's own.
class IntegrationNameAndKeyFields final : public QWidget {
    Q_OBJECT

public:
    explicit IntegrationNameAndKeyFields(QWidget* parent = nullptr);

    QString name() const;
    QString apiKey() const;
    // Set the texts without announcing them as edits.
    void setName(const QString& name);
    void setApiKey(const QString& apiKey);
    void setKeyIsRequired(bool required);
    void setFieldsDisabled(bool disabled);

    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* keyField() const { return m_keyField; }

    // "Required" or "Optional".
    static QString keyPrompt(bool keyIsRequired);

signals:
    void nameEdited(const QString& name);
    void apiKeyEdited(const QString& apiKey);

private:
    QLineEdit* m_nameField;
    QLineEdit* m_keyField;
};

} // namespace vosk
