#include "Views/Decorations/MorphingIdeaShapes.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

#include <initializer_list>

namespace vosk::MorphingIdeaShapes {
namespace {

// The point reflection through the centre of the box.
QPointF reflected(QPointF point)
{
    return {boxSide - point.x(), boxSide - point.y()};
}

// One half of the two-halves emblem: a head across the top joined to a band
// that runs to the left edge and a leg down the left side, as rounded
// rectangles merged into one outline. The other half is its reflection
// through the centre, which leaves a gap of 0.8 to 1 unit between them.
QPainterPath upperLeftHalf()
{
    QPainterPath head;
    head.addRoundedRect(QRectF(QPointF(4.5, 0.5), QPointF(11, 7.5)), 2, 2);
    QPainterPath band;
    band.addRoundedRect(QRectF(QPointF(0.5, 4), QPointF(11, 7.5)), 1.5, 1.5);
    QPainterPath leg;
    leg.addRoundedRect(QRectF(QPointF(0.5, 4), QPointF(4.2, 11.5)), 1.5, 1.5);
    return head.united(band).united(leg).simplified();
}

void addPolygon(QPainterPath& path, std::initializer_list<QPointF> corners)
{
    path.addPolygon(QPolygonF(QList<QPointF>(corners)));
    path.closeSubpath();
}

QPainterPath makeTwoHalvesEmblem()
{
    const QPainterPath upperLeft = upperLeftHalf();
    const QTransform halfTurn = QTransform::fromTranslate(boxSide, boxSide).rotate(180);
    QPainterPath emblem;
    emblem.setFillRule(Qt::OddEvenFill);
    emblem.addPath(upperLeft);
    emblem.addPath(halfTurn.map(upperLeft));
    const QPointF eye(7.5, 3.5);
    emblem.addEllipse(eye, 0.5, 0.5);
    emblem.addEllipse(reflected(eye), 0.5, 0.5);
    return emblem;
}

QPainterPath makeLetteredHexagon()
{
    QPainterPath hexagon;
    hexagon.setFillRule(Qt::OddEvenFill);
    addPolygon(hexagon, {{8, 0.2}, {14.755, 4.1}, {14.755, 11.9}, {8, 15.8}, {1.245, 11.9}, {1.245, 4.1}});

    // Set at a hundred times the size and scaled down, since a font's pixel
    // size is whole; the outline is already y-down, so it is only centred.
    constexpr double magnification = 100;
    QFont font(QGuiApplication::font().family());
    font.setPixelSize(int(5.6 * magnification));
    font.setWeight(QFont::ExtraBold);
    QPainterPath letters;
    letters.addText(0, 0, font, QStringLiteral("C++"));
    letters = QTransform::fromScale(1 / magnification, 1 / magnification).map(letters);
    const QPointF centre = letters.boundingRect().center();
    letters.translate(8 - centre.x(), 8 - centre.y());
    hexagon.addPath(letters);
    return hexagon;
}

QPainterPath makeMarkdownMark()
{
    QPainterPath mark;
    mark.setFillRule(Qt::OddEvenFill);
    mark.addRoundedRect(QRectF(0, 0, 208, 128), 15, 15);
    addPolygon(mark, {{30, 98}, {30, 30}, {50, 30}, {70, 55}, {90, 30}, {110, 30}, {110, 98}, {90, 98}, {90, 59},
                      {70, 84}, {50, 59}, {50, 98}});
    addPolygon(mark, {{155, 98}, {125, 65}, {145, 65}, {145, 30}, {165, 30}, {165, 65}, {185, 65}});
    // Fills the width of the box and centres the plate vertically.
    QPainterPath placed = QTransform(1.0 / 13, 0, 0, 1.0 / 13, 0, 40.0 / 13).map(mark);
    placed.setFillRule(Qt::OddEvenFill);
    return placed;
}

// Our own code-hosting mark: three commits of a history, one branching off,
// cut out of a round plate.
QPainterPath makeCodeHostingMark()
{
    QPainterPath lines;
    lines.moveTo(6, 4.2);
    lines.lineTo(6, 11.8);
    lines.moveTo(10.5, 5.5);
    lines.cubicTo(10.5, 8.5, 6, 8, 6, 10.8);
    QPainterPathStroker stroker;
    stroker.setWidth(1.2);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath history = stroker.createStroke(lines);
    for (const QPointF commit : {QPointF(6, 4.2), QPointF(6, 11.8), QPointF(10.5, 5.5)}) {
        QPainterPath dot;
        dot.addEllipse(commit, 1.6, 1.6);
        history = history.united(dot);
    }
    QPainterPath mark;
    mark.setFillRule(Qt::OddEvenFill);
    mark.addEllipse(QPointF(8, 8), 7.8, 7.8);
    mark.addPath(history.simplified());
    return mark;
}

} // namespace

const QPainterPath& twoHalvesEmblem()
{
    static const QPainterPath emblem = makeTwoHalvesEmblem();
    return emblem;
}

const QPainterPath& letteredHexagon()
{
    static const QPainterPath hexagon = makeLetteredHexagon();
    return hexagon;
}

const QPainterPath& markdownMark()
{
    static const QPainterPath mark = makeMarkdownMark();
    return mark;
}

std::optional<QPainterPath> image(const QString& name)
{
    static const QPainterPath codeHostingMark = makeCodeHostingMark();
    if (name == QLatin1String("github_mark"))
        return codeHostingMark;
    return std::nullopt;
}

} // namespace vosk::MorphingIdeaShapes
