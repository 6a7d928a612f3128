#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vosk {

// The server-address field of the add forms, with a "Paste" button beside
// it while it is empty and the clipboard holds text. The owner keeps the
// address: it sets the text and hears each edit and each Return. Focus is
// the line edit's own.
class IntegrationAddressField final : public QWidget {
    Q_OBJECT

public:
    // placeholder is shown as it is, not translated.
    explicit IntegrationAddressField(const QString& placeholder, QWidget* parent = nullptr);

    QString text() const;
    // Sets the text without announcing it as an edit.
    void setText(const QString& text);
    // Disables the line edit; the Paste button is not affected.
    void setFieldDisabled(bool disabled);

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QPushButton* pasteButton() const { return m_pasteButton; }

    // Whether the Paste button shows for the field's text and the clipboard.
    static bool showsPaste(const QString& text, bool clipboardHasText);

signals:
    // The person changed the text (typing or Paste).
    void textEdited(const QString& text);
    // The person pressed Return in the field.
    void submitted();

private:
    void paste();
    void updatePasteVisibility();

    QLineEdit* m_lineEdit;
    QPushButton* m_pasteButton;
};

} // namespace vosk
