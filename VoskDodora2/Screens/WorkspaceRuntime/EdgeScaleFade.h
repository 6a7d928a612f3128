#pragma once

#include <QGraphicsEffect>

namespace vosk {

// How a control of the browser's bottom comes and goes: it fades while it
// grows from 0.6 of its size, held at one of its side edges, to its own.
class EdgeScaleFade final : public QGraphicsEffect {
    Q_OBJECT

public:
    static constexpr double smallestScale = 0.6;

    // The edge that stays put: Qt::LeftEdge or Qt::RightEdge.
    EdgeScaleFade(Qt::Edge anchor, QObject* parent = nullptr);

    // 0: gone; 1: in its place at its own size.
    double share() const { return m_share; }
    void setShare(double share);
    double scale() const;

protected:
    void draw(QPainter* painter) override;

private:
    Qt::Edge m_anchor;
    double m_share = 1;
};

} // namespace vosk
