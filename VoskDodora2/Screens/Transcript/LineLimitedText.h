#pragma once

#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <map>
#include <optional>

namespace vosk {

// Plain text wrapped at the widget's width and cut after a number of lines;
// the last line shown ends in an ellipsis when more text follows. Not
// selectable. It takes the height its width needs.
class LineLimitedText final : public QWidget {
    Q_OBJECT

public:
    explicit LineLimitedText(QString text, int lineLimit, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    int lineLimit() const { return m_lineLimit; }

    // What the lines show at the width: each line's text, the last one
    // elided when the text goes on past the limit.
    QStringList shownLines(int width) const;
    // Whether the text goes on past the limit at the width.
    bool isCut(int width) const;
    // The width of the longest line the text needs without wrapping, up to the width.
    int naturalWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Lines {
        QStringList texts;
        bool cut = false;
    };
    Lines linesAt(int width) const;

    void forgetMeasures();

    QString m_text;
    int m_lineLimit;
    // Layouts ask every row for its height again whenever any row changes:
    // the lines of the widths asked since the text or font last changed.
    mutable std::map<int, Lines> m_lines;
    mutable std::optional<int> m_naturalWidth;
};

} // namespace vosk
