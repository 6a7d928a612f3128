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

QRect workspaceFrame(const QRect& current, const QRect& screen, const std::optional<QSize>& savedSize)
{
    const QSize saved = savedSize && fitsWorkspace(*savedSize) ? *savedSize : defaultWorkspaceSize;
    const int width = std::min(std::max(screen.width(), workspaceMinimum.width()), saved.width());
    const int height = std::min(std::max(screen.height() - topMargin, workspaceMinimum.height()), saved.height());
    QRect frame = centred(current, QSize(width, height));
    // Clamped to the window's own screen, wherever that screen lies.
    if (screen.contains(current)) {
        const int left = screen.x();
        const int top = screen.y() + topMargin;
        frame.moveLeft(std::min(std::max(screen.x() + screen.width() - width, left), std::max(frame.x(), left)));
        frame.moveTop(std::min(std::max(screen.y() + screen.height() - height, top), std::max(frame.y(), top)));
    }
    return frame;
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
