#pragma once

#include "Screens/Transcript/LineLimitedLayout.h"

#include <QWidget>

#include <optional>

namespace vosk {

// A short summary of the agent's thinking in the activity log: its words in
// a small secondary text, at most two lines cut at the tail, with 2 points
// above and below. Not selectable.
class ThinkingSummaryEntry final : public QWidget {
    Q_OBJECT

public:
    static constexpr double pointSize = 12;
    static constexpr int padding = 2;
    static constexpr int maximumLines = 2;

    explicit ThinkingSummaryEntry(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The lines shown at a width.
    const LineLimitedLayout::Lines& linesFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;

    QString m_text;
    QString m_plainText;
    mutable std::optional<std::pair<int, LineLimitedLayout::Lines>> m_lines;
};

} // namespace vosk
