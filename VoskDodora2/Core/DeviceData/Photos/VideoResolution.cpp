/*
 * Ties each video resolution to its text form and its frame through one table, which lookups in
 * both directions scan from the top. A new resolution therefore needs a row there and nothing else
 * in this file but the array's size.
 */
#include "Core/DeviceData/Photos/VideoResolution.h"

#include <array>
#include <utility>

namespace vosk {

namespace {

struct ResolutionRow {
    VideoResolution resolution;
    const char16_t* rawValue;
    // Empty for a video that keeps its own size.
    std::optional<QSize> frame;
};

const std::array<ResolutionRow, 6>& resolutionTable()
{
    static const std::array<ResolutionRow, 6> table = {{
        {VideoResolution::original, u"original", std::nullopt},
        {VideoResolution::p2160, u"2160p", QSize(3840, 2160)},
        {VideoResolution::p1080, u"1080p", QSize(1920, 1080)},
        {VideoResolution::p720, u"720p", QSize(1280, 720)},
        {VideoResolution::p540, u"540p", QSize(960, 540)},
        {VideoResolution::p480, u"480p", QSize(640, 480)},
    }};
    return table;
}

const ResolutionRow& rowOf(VideoResolution resolution)
{
    for (const ResolutionRow& row : resolutionTable()) {
        if (row.resolution == resolution)
            return row;
    }
    // Reached only by a value that has no row; it then reads as the first row, "original", with no
    // frame, so that row must stay first.
    return resolutionTable().front();
}

} // namespace

std::optional<VideoResolution> videoResolutionFromRawValue(const QString& text)
{
    for (const ResolutionRow& row : resolutionTable()) {
        if (text == QStringView(row.rawValue))
            return row.resolution;
    }
    return std::nullopt;
}

QString rawValue(VideoResolution resolution)
{
    return QString::fromUtf16(rowOf(resolution).rawValue);
}

std::optional<QSize> frameSize(VideoResolution resolution)
{
    return rowOf(resolution).frame;
}

} // namespace vosk
