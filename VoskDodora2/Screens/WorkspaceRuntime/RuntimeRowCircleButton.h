#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>

#include <optional>

class QVariantAnimation;

namespace vosk {

class RoadmapGlyphImage;
class RoadmapSpinnerRing;

// A round glass button of the runtime's row: a system symbol, or a roadmap
// glyph in its place, on a circle of glass that can carry a tint; orange
// with a turning ring behind its face while its work runs, and a red count
// at its top right while the count is 1 or more. The title is its
// accessible name.
class RuntimeRowCircleButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 60;
    static constexpr int faceSide = 54;
    static constexpr int glyphSide = 24;
    static constexpr int ringSide = 34;
    static constexpr double tintOpacity = 0.22;

    RuntimeRowCircleButton(const QString& title, const QString& systemImage, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    void setSystemImage(const QString& systemImage);
    // A null picture: no glyph, the symbol shows.
    const QImage& glyph() const { return m_glyph; }
    void setGlyph(QImage glyph);
    const std::optional<QColor>& tint() const { return m_tint; }
    void setTint(std::optional<QColor> tint);
    bool isBusy() const { return m_isBusy; }
    void setBusy(bool busy);
    int badge() const { return m_badge; }
    void setBadge(int count);
    bool showsBadge() const { return m_badge >= 1; }

    // The glass's tint at its opacity once any change has settled: orange
    // while busy, else the tint; none when the glass is plain.
    std::optional<QColor> glassTint() const;
    // The glyph's colour: orange while busy, else the text colour.
    QColor glyphColor() const;
    RoadmapGlyphImage* glyphView() const { return m_glyphView; }
    RoadmapSpinnerRing* ring() const { return m_ring; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void placeChildren();
    void showFace();
    void moveGlassTint();
    void moveBadge();
    void paintBadge(QPainter& painter, const QRectF& face) const;

    QString m_systemImage;
    QImage m_glyph;
    std::optional<QColor> m_tint;
    bool m_isBusy = false;
    int m_badge = 0;
    // The tint as drawn now, on its way to glassTint(); transparent when plain.
    QColor m_shownTint = Qt::transparent;
    QPointer<QVariantAnimation> m_tintMotion;
    // The count drawn, kept while its badge leaves, and how far the badge
    // has come in (0 gone, 1 whole).
    int m_drawnBadge = 0;
    double m_badgeAppearance = 0;
    QPointer<QVariantAnimation> m_badgeMotion;
    RoadmapSpinnerRing* m_ring;
    RoadmapGlyphImage* m_glyphView;
};

} // namespace vosk
