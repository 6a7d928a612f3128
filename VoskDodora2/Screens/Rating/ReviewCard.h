#pragma once

#include "Core/Rating/AppStoreReview.h"

#include <QColor>
#include <QPalette>
#include <QPixmap>
#include <QSizeF>
#include <QStringList>

class QPainter;

namespace vosk {

// One review as a card of the collage: five stars, the title when there is
// one, the body cut to its lines and the author at the foot, on a rounded
// tile. A card is drawn once into a picture and the moving collage only
// copies that picture each frame.
class ReviewCard {
public:
    static constexpr double inset = 12;
    static constexpr double cornerRadius = 18;

    ReviewCard(AppStoreReview review, int bodyLines, QSizeF size);

    const AppStoreReview& review() const { return m_review; }
    QSizeF size() const { return m_size; }

    // What a screen reader says for the card: "4 out of 5 stars. Title. Body. Author".
    static QString accessibleLabel(const AppStoreReview& review);
    // The symbol of each of the five stars: filled up to the rating, outlined after.
    static QStringList starSymbols(qint64 rating);

    // Draws the card with its top-left corner at the painter's origin.
    void paint(QPainter& painter, const QPalette& palette, const QColor& tint) const;
    // The card as a picture for a screen of that pixel ratio.
    QPixmap render(const QPalette& palette, const QColor& tint, qreal devicePixelRatio) const;

private:
    double paintStars(QPainter& painter, double top, const QColor& tint) const;
    double paintLine(QPainter& painter, double top, const QFont& font, const QColor& color, const QString& text) const;
    void paintBody(QPainter& painter, double top, double bottom, const QColor& color) const;

    AppStoreReview m_review;
    int m_bodyLines;
    QSizeF m_size;
};

} // namespace vosk
