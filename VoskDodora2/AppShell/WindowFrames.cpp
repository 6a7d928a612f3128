#include "AppShell/WindowFrames.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vosk::WindowFrames {

bool fitsWorkspace(const QSize& size)
{
    return size.width() >= workspaceMinimum.width() && size.height() >= workspaceMinimum.height();
}

QRect integralRect(double x, double y, double width, double height)
{
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    const int right = static_cast<int>(std::ceil(x + width));
    const int bottom = static_cast<int>(std::ceil(y + height));
    return QRect(left, top, right - left, bottom - top);
}

QRect centred(const QRect& frame, const QSize& size)
{
    const double centreX = frame.x() + frame.width() / 2.0;
    const double centreY = frame.y() + frame.height() / 2.0;
    return integralRect(centreX - size.width() / 2.0, centreY - size.height() / 2.0, size.width(), size.height());
}

QRect workspaceFrame(const QRect& current, const QRect& screen, const std::optional<QSize>& savedSize,
                     const QMargins& frame)
{
    // The room the window has once its frame has taken its share.
    const QRect room = screen.marginsRemoved(frame);
    const QSize saved = savedSize && fitsWorkspace(*savedSize) ? *savedSize : defaultWorkspaceSize;
    const int width = std::min(std::max(room.width(), workspaceMinimum.width()), saved.width());
    const int height = std::min(std::max(room.height() - topMargin, workspaceMinimum.height()), saved.height());
    // Centred in whole units, at the size asked for: an odd difference of
    // sizes would otherwise grow it by a unit past the room it was given.
    QRect placed(centred(current, QSize(width, height)).topLeft(), QSize(width, height));
    // Clamped to the window's own screen, wherever that screen lies.
    if (screen.contains(current)) {
        const int left = room.x();
        const int top = room.y() + topMargin;
        placed.moveLeft(std::min(std::max(room.x() + room.width() - width, left), std::max(placed.x(), left)));
        placed.moveTop(std::min(std::max(room.y() + room.height() - height, top), std::max(placed.y(), top)));
    }
    return placed;
}

namespace {

// The start of a span of the length along one direction of the screen,
// moved the least so that the span lies within the screen when it fits.
int keptWithin(int start, int length, int screenStart, int screenLength)
{
    if (length > screenLength)
        return start;
    return std::clamp(start, screenStart, screenStart + screenLength - length);
}

} // namespace

QRect keptOnScreen(const QRect& frame, const QRect& screen)
{
    return QRect(QPoint(keptWithin(frame.x(), frame.width(), screen.x(), screen.width()),
                     keptWithin(frame.y(), frame.height(), screen.y(), screen.height())),
        frame.size());
}

QRect fittedOnScreen(const QRect& frame, const QRect& screen, const QSize& smallestFrame)
{
    const QSize fitted(std::min(frame.width(), std::max(screen.width(), smallestFrame.width())),
        std::min(frame.height(), std::max(screen.height(), smallestFrame.height())));
    return keptOnScreen(QRect(frame.topLeft(), fitted), screen);
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("{%1, %2}").arg(size.width()).arg(size.height());
}

std::optional<QSize> sizeFromText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\{\s*(\d+(?:\.\d+)?)\s*,\s*(\d+(?:\.\d+)?)\s*\}$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return QSize(static_cast<int>(match.captured(1).toDouble()), static_cast<int>(match.captured(2).toDouble()));
}

double easeInOutCubic(double t)
{
    if (t < 0.5)
        return 4 * t * t * t;
    const double rest = 2 - 2 * t;
    return 1 - rest * rest * rest / 2;
}

} // namespace vosk::WindowFrames
