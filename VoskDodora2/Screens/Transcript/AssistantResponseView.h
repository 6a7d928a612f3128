#pragma once

#include <QString>
#include <QWidget>

namespace vosk {

class SelectableMarkdownText;

// One agent answer in the transcript: its markdown in the body font and the
// primary colour, selectable without a focus ring. An answer of nothing but
// white space is hidden, so it takes no room in a layout.
class AssistantResponseView final : public QWidget {
    Q_OBJECT

public:
    explicit AssistantResponseView(const QString& text, QWidget* parent = nullptr);

    // Whether the text shows anything once white space at its ends is set aside.
    static bool drawsText(const QString& text);

    const QString& text() const { return m_text; }
    // The same text again redraws nothing.
    void setText(const QString& text);
    SelectableMarkdownText* markdown() const { return m_markdown; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColour();

    QString m_text;
    SelectableMarkdownText* m_markdown;
    bool m_hiddenAsEmpty = false;
};

} // namespace vosk
