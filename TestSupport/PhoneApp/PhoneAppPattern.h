#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <array>

// What the tests' phone app paints, shared with the tests that read its
// pixels back. Everything is laid out from the screen's size, since each
// device type has its own. The four quadrants differ, and one corner is
// marked, so a turned, mirrored or shifted frame shows.
namespace phoneapp {

enum class Quadrant { topLeft, topRight, bottomLeft, bottomRight };

inline constexpr std::array<Quadrant, 4> quadrants{Quadrant::topLeft, Quadrant::topRight, Quadrant::bottomLeft,
                                                   Quadrant::bottomRight};

// None of these is pure red, green or blue, which the tests draw with.
inline QColor quadrantColour(Quadrant quadrant)
{
    switch (quadrant) {
    case Quadrant::topLeft:
        return QColor(0xc0, 0x30, 0x20);
    case Quadrant::topRight:
        return QColor(0x20, 0xa0, 0x40);
    case Quadrant::bottomLeft:
        return QColor(0x30, 0x50, 0xc0);
    case Quadrant::bottomRight:
        return QColor(0xe0, 0xc0, 0x20);
    }
    return {};
}

inline QRect quadrantArea(Quadrant quadrant, QSize screen)
{
    const int halfWidth = screen.width() / 2;
    const int halfHeight = screen.height() / 2;
    const bool right = quadrant == Quadrant::topRight || quadrant == Quadrant::bottomRight;
    const bool bottom = quadrant == Quadrant::bottomLeft || quadrant == Quadrant::bottomRight;
    return QRect(right ? halfWidth : 0, bottom ? halfHeight : 0, right ? screen.width() - halfWidth : halfWidth,
                 bottom ? screen.height() - halfHeight : halfHeight);
}

// A point that always shows its quadrant's colour: the centre, which the
// corner mark, the bar's band and the text line never reach.
inline QPoint quadrantProbe(Quadrant quadrant, QSize screen)
{
    return quadrantArea(quadrant, screen).center();
}

inline const QColor cornerMarkColour{0xff, 0xff, 0xff};

// The marked corner: a square at the top left, an eighth of the width.
inline QRect cornerMark(QSize screen)
{
    const int side = std::max(4, screen.width() / 8);
    return QRect(0, 0, side, side);
}

// The stand-in devices' home screen, one colour all over and none of the
// app's: a launched app shows over it, and a frame of the home screen shows
// neither the quadrants nor the corner.
inline const QColor homeColour{0x28, 0x30, 0x38};

inline const QColor barBandColour{0x40, 0x40, 0x40};
inline const QColor barColour{0xf0, 0xf0, 0xf0};

// The strip the moving bar crosses, a twentieth of the height at the
// middle; painted only when the bar was asked for.
inline QRect barBand(QSize screen)
{
    const int height = std::max(8, screen.height() / 20);
    return QRect(0, screen.height() / 2 - height / 2, screen.width(), height);
}

inline int barWidth(QSize screen)
{
    return std::max(2, screen.width() / 10);
}

inline const QColor pressMarkColour{0x00, 0x00, 0x00};
inline constexpr int pressMarkRadius = 4;

// The square painted where the pointer was pressed.
inline QRect pressMark(QPoint pressed)
{
    return QRect(pressed.x() - pressMarkRadius, pressed.y() - pressMarkRadius, 2 * pressMarkRadius + 1,
                 2 * pressMarkRadius + 1);
}

// The square painted where the pointer was let go, a colour of its own so
// that a drag shows both its ends.
inline const QColor releaseMarkColour{0x80, 0x00, 0x80};

inline QRect releaseMark(QPoint released)
{
    return pressMark(released);
}

inline const QColor textColour{0x00, 0x00, 0x00};

// The line that shows the text typed so far: the lowest tenth of the screen.
inline QRect textLine(QSize screen)
{
    const int height = std::max(12, screen.height() / 10);
    return QRect(0, screen.height() - height, screen.width(), height);
}

// The window's title also carries the text typed so far, so a test reads it
// back from the display exactly.
inline QString windowTitle(const QString& typed)
{
    const QString name = QStringLiteral("Stand-in phone app");
    return typed.isEmpty() ? name : name + QStringLiteral(": ") + typed;
}

// Whether an image of the whole screen shows the quadrants and the corner.
inline bool showsPattern(const QImage& frame)
{
    const QSize screen = frame.size();
    if (frame.isNull())
        return false;
    for (const Quadrant quadrant : quadrants) {
        if (frame.pixelColor(quadrantProbe(quadrant, screen)).rgb() != quadrantColour(quadrant).rgb())
            return false;
    }
    return frame.pixelColor(cornerMark(screen).center()).rgb() == cornerMarkColour.rgb();
}

} // namespace phoneapp
