#pragma once

#include <QString>
#include <QWidget>

namespace vosk {

class SelectableMarkdownText;
class StepHeaderButton;

// A step that holds a text the person opens to read: a message sent to the
// agent or the summary of a compacted context. The header row (symbol, title,
// chevron, all secondary) opens and closes it; open, the text shows under it
// as selectable markdown. Taps ask the owner, which binds the new state.
class DisclosureStepView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 8;
    static constexpr int indent = 24;

    explicit DisclosureStepView(QWidget* parent = nullptr);

    void bind(const QString& title, const QString& systemImage, const QString& text, bool isExpanded, bool animated);

    StepHeaderButton* header() const { return m_header; }
    // Hidden while closed.
    SelectableMarkdownText* textView() const { return m_text; }
    bool isExpanded() const { return m_isExpanded; }

signals:
    void toggleRequested();
    void heightChanged();

private:
    StepHeaderButton* m_header;
    SelectableMarkdownText* m_text;
    QWidget* m_textArea;
    bool m_isExpanded = false;
};

} // namespace vosk
