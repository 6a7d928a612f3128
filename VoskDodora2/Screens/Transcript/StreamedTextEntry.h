#pragma once

#include <QWidget>

namespace vosk {

class SelectableMarkdownText;

// Streamed thinking or answer text in the activity log: inline markdown in
// a small secondary text that the person can select, with 2 points above
// and below. Text that only grew is read again from its last line only.
class StreamedTextEntry final : public QWidget {
    Q_OBJECT

public:
    static constexpr double pointSize = 12;
    static constexpr int padding = 2;

    explicit StreamedTextEntry(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    SelectableMarkdownText* textView() const { return m_text; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyStyle();

    SelectableMarkdownText* m_text;
};

} // namespace vosk
