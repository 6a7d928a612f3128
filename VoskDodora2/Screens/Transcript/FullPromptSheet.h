#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QString>

namespace vosk {

class VoskToolbarIconButton;

// A whole prompt, selectable and scrolling, read-only.
class FullPromptTextView final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int inset = 16;

    explicit FullPromptTextView(const QString& text, QWidget* parent = nullptr);

    // Sets the text only when it differs from the one shown, so that a
    // selection outlives updates that change nothing.
    void setText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLook();
};

// The sheet that shows a prompt whole, modal in its window and as tall as
// its detent: nine tenths of the window.
class FullPromptSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr double detent = 0.9;
    // A page sheet stays a readable page wide on a wide window.
    static constexpr int pageWidth = 700;

    FullPromptSheet(const QString& text, QWidget* window);

    // The sheet's size over a window of the size.
    static QSize detentSize(const QSize& window);

    FullPromptTextView* textView() const { return m_textView; }
    VoskToolbarIconButton* closeButton() const { return m_closeButton; }

private:
    FullPromptTextView* m_textView;
    VoskToolbarIconButton* m_closeButton;
};

} // namespace vosk
