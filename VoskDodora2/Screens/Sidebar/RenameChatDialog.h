#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vosk {

// "Rename Chat": one field titled "Title", Cancel and Save. Save stays off
// while the text is blank once trimmed. Opens window-modal with open(); the
// text as typed is handed on through textEdited.
class RenameChatDialog final : public QDialog {
    Q_OBJECT

public:
    RenameChatDialog(const QString& text, QWidget* parent);

    QString text() const;
    QLineEdit* titleField() const { return m_field; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The text as it would be saved; empty when it may not be.
    static QString savedTitle(const QString& text);

signals:
    void textEdited(const QString& text);

private:
    void updateSaveButton();

    QLineEdit* m_field;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

} // namespace vosk
