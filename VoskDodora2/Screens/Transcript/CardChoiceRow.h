#pragma once

#include "Screens/Transcript/FormCardAnswers.h"

#include <QAbstractButton>

class QLabel;

namespace vosk {

// One option of an open question card: a capsule of glass, tinted with the
// accent while chosen, holding a radio or checkbox mark and the option as
// the agent wrote it. Only the capsule takes taps. Made by the card.
class CardChoiceRow final : public QAbstractButton {
    Q_OBJECT

public:
    using ChoiceStyle = FormCardAnswers::ChoiceStyle;

    static constexpr double standardIndicatorSize = 20;
    // The body text size at which the mark is standardIndicatorSize wide.
    static constexpr double standardBodyPixels = 17;
    static constexpr double checkmarkShare = 0.67;
    static constexpr double selectedTintOpacity = 0.16;

    CardChoiceRow(const QString& title, bool isSelected, ChoiceStyle style, QWidget* parent = nullptr);

    QString title() const;
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    ChoiceStyle style() const { return m_style; }

    // The mark's side, following the body text size of the row's font.
    double indicatorSize() const;
    // The mark in the row's coordinates.
    QRectF indicatorRect() const;
    // The accent the row is drawn with: the flavour's, or the desktop's.
    QColor accentColor() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int indicatorSide() const;
    void layOut();
    void paintIndicator(QPainter& painter) const;

    QLabel* m_title;
    bool m_isSelected;
    ChoiceStyle m_style;
};

} // namespace vosk
