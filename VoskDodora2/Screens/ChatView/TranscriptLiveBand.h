#pragma once

namespace vosk {

// Which rows of a long transcript keep their widgets: those that meet the
// viewport or lie within half its height of it are made, those more than
// two viewports' heights away give theirs up, and the rows between
// stay as they are, so that scrolling to and fro does not make and drop the
// same row again and again. Rows on screen are made at once, the others
// near it one at a time, after the frames, so that no frame waits for
// them. Positions are in the transcript's content, in pixels.
struct TranscriptLiveBand {
    static constexpr double wakingViewports = 0.5;
    static constexpr double parkingViewports = 2;

    // The top of the visible part and its height.
    double offset = 0;
    double visibleHeight = 0;

    // The row is on screen: it is made at once.
    bool shows(double top, double height) const;
    // The row is near enough to be made.
    bool wakes(double top, double height) const;
    // The row is far enough to give up its widgets.
    bool parks(double top, double height) const;

private:
    bool meets(double top, double height, double viewports) const;
};

} // namespace vosk
