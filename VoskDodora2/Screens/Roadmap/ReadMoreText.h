#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QTextLayout;

namespace vosk {

// A long text cut after a number of lines, the last of them ending in
// "… Read more"; a click on it shows the whole text. Whoever owns it decides
// when it collapses again. The cut is measured in the widget's own font, so
// the shortened text and the control fill the last allowed line.
class ReadMoreText final : public QWidget {
    Q_OBJECT

public:
    // U+2026, a space and "Read more".
    static const QString suffix;

    ReadMoreText(QString text, int lineLimit, QWidget* parent = nullptr);
    ~ReadMoreText() override;

    // The start of `text` that, followed by `suffix`, takes at most
    // `lineLimit` lines of `width` in `font`, cut after a whole word where the
    // last line has one; none when the whole text fits.
    static std::optional<QString> prefixFitting(const QString& text, int lineLimit, const QFont& font,
                                                const QString& suffix, qreal width);
    // The prefix to show: none while expanded or before the first layout
    // (width 0).
    static std::optional<QString> collapsedPrefix(const QString& text, int lineLimit, bool isExpanded, qreal width,
                                                  const QFont& font);

    const QString& text() const { return m_text; }
    void setText(QString text);
    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);
    // The prefix now shown before "… Read more"; none when the whole text shows.
    std::optional<QString> shownPrefix() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The person asked for the whole text.
    void expanded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::optional<QString> prefixAt(int width) const;
    std::unique_ptr<QTextLayout> layOut(int width) const;
    void refresh();

    QString m_text;
    int m_lineLimit;
    bool m_isExpanded = false;
    // The last height measured, for the width it was measured at: a layout
    // asks for the same width many times.
    mutable std::optional<std::pair<int, int>> m_measured;
};

} // namespace vosk
