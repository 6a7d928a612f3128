#pragma once

#include "Views/Animation/FrameTicker.h"
#include "Screens/Rating/ReviewCard.h"
#include "Core/Rating/ReviewCollageLayout.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QScrollArea;

namespace vosk {

class AppStoreReviews;

// The rating sheet's strip of store reviews. Moving, each row drifts to the
// right on the app's frame ticker and repeats without a seam; still (less
// motion asked for, or a screen reader listening), each review stands once
// per row in a strip the person scrolls, one accessible card each. Both
// fade towards the left and right edges. No reviews leave the area blank.
class ReviewCollage final : public QWidget {
    Q_OBJECT

public:
    ReviewCollage(AppStoreReviews& reviews, FrameTicker& ticker, QWidget* parent = nullptr);

    // Whether the collage stands still: less motion or a screen reader.
    static bool wantsStillMode();
    bool isStill() const { return m_isStill; }
    // Chooses the mode; follows the desktop's settings unless a caller sets it.
    void setStill(bool still);

    // The colour of the stars.
    void setTint(const QColor& tint);

    // The moving collage as it stands that many seconds after it was first shown.
    void drawFrame(QPainter& painter, double secondsShown);

    // The still strip's cards, row by row (empty while moving).
    std::vector<std::vector<QWidget*>> stillCards() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct MovingRow {
        std::vector<QPixmap> cards;
        std::vector<double> widths;
        double cycleWidth = 1;
    };

    void reviewsChanged();
    void frame(duzudevi::Date date);
    void rebuild();
    void rebuildMovingRows();
    void rebuildStillStrip();
    std::vector<std::vector<ReviewCard>> cardsByRow() const;
    QColor tint() const;

    AppStoreReviews& m_reviews;
    FrameTicker& m_ticker;
    FrameTicker::Subscription m_frames;
    std::optional<duzudevi::Date> m_start;
    double m_secondsShown = 0;
    bool m_isStill = false;
    std::optional<QColor> m_tint;
    std::vector<MovingRow> m_movingRows;
    QImage m_frameImage;
    QPointer<QScrollArea> m_stillStrip;
    std::vector<std::vector<QWidget*>> m_stillCards;
};

} // namespace vosk
