#pragma once

#include <QAbstractButton>

#include <functional>

namespace vosk {

// "Open in Files" with its symbol, for the toolbar of a file shown in a
// sheet or a column: no button look of its own, the label in the accent
// colour, 6 points of room at either end, at least 44 points tall, taking
// taps anywhere on the label. GUI thread only.
class OpenInFilesButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int spacing = 6;
    static constexpr int padding = 6;
    static constexpr int minimumHeight = 44;

    explicit OpenInFilesButton(std::function<void()> action, QWidget* parent = nullptr);

    void setAction(std::function<void()> action);
    // Subheadline, semibold.
    static QFont labelFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where the symbol and the title go in a button of the given size.
    QRect symbolRect(QSize size) const;
    QRect titleRect(QSize size) const;
    // The colour the label is drawn in now.
    QColor labelColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int symbolSide() const;
    int titleWidth() const;

    std::function<void()> m_action;
};

} // namespace vosk
