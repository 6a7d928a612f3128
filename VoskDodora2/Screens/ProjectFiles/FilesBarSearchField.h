#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vosk {

// The fixed-width search field a files screen places in its bar: a search
// symbol, the text with its prompt, and a clear button while there is text.
// Whatever changes the text (typing, the clear button, setText) is told by
// textChanged once per change.
class FilesBarSearchField final : public QWidget {
    Q_OBJECT

public:
    static constexpr int fieldWidth = 280;
    static constexpr int spacing = 6;
    static constexpr int insetX = 12;

    explicit FilesBarSearchField(const QString& prompt, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    QLineEdit* editor() const { return m_editor; }
    QToolButton* clearButton() const { return m_clear; }

signals:
    void textChanged(const QString& text);

private:
    void showClearButtonFor(const QString& text);

    QLineEdit* m_editor;
    QToolButton* m_clear;
};

} // namespace vosk
