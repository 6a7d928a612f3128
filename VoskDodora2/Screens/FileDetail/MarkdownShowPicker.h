#pragma once

#include <QWidget>

class QToolButton;

namespace vosk {

// The two-segment "Show" picker of a Markdown file's page: its rendering
// (the "Rendered" segment) or its source ("Source").
class MarkdownShowPicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 96;

    explicit MarkdownShowPicker(bool showsSource, QWidget* parent = nullptr);

    bool showsSource() const;
    QToolButton* renderedSegment() const { return m_rendered; }
    QToolButton* sourceSegment() const { return m_source; }

signals:
    // The person picked the other segment.
    void showsSourceChanged(bool showsSource);

private:
    QToolButton* m_rendered;
    QToolButton* m_source;
};

} // namespace vosk
