#pragma once

namespace vosk {

// How a numbered grid of photo thumbnails is laid out: at most 25 cells in a
// picture about 1072 pixels wide, with 4-pixel gaps between square cells.
struct PhotoGridLayout {
    static constexpr int widest = 1072;
    static constexpr int gap = 4;
    static constexpr int mostCells = 25;

    int columns = 1;
    int rows = 1;
    // A cell's width and height in pixels.
    int side = widest;

    // The layout for a number of photos, raised to 1 and capped at 25.
    static PhotoGridLayout forCount(int photoCount);

    int pictureWidth() const { return columns * side + gap * (columns - 1); }
    int pictureHeight() const { return rows * side + gap * (rows - 1); }

    bool operator==(const PhotoGridLayout&) const = default;
};

} // namespace vosk
