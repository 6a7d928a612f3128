#pragma once

// How far the browser layer moves over the chat, where it rests and when a
// drag of it completes. Offsets are in points from the layer's presented
// position towards the trailing edge.
namespace vosk::BrowserLayerTravel {

// The strip the layer leaves on screen for its pull tab while it waits.
inline constexpr double tabStrip = 16;
// A drag completes past this share of the travel, or when its predicted end
// lies past the second share.
inline constexpr double distanceShare = 1.0 / 3.0;
inline constexpr double predictedShare = 0.6;

// The workspace width less the tab's strip, at least 1 point.
double travel(double workspaceWidth);

struct Resting {
    bool isMoving = false;
    // The live offset, read only while moving.
    double liveOffset = 0;
    bool isPresented = false;
    double workspaceWidth = 0;
};

// The live offset while moving; else 0 when presented and the travel when
// not, so the hidden layer waits off screen.
double restingOffset(const Resting& resting);

// Either the distance moved or the predicted distance passes its share.
bool passesThreshold(double distance, double predictedDistance, double travel);
// A pull's translation and predicted translation run towards the leading
// edge (negative); a dismissal's towards the trailing edge (positive).
bool pullPresents(double translation, double predictedTranslation, double travel);
bool dismissCloses(double translation, double predictedTranslation, double travel);

// The layer follows a pulling finger and never passes its presented position.
double pulledOffset(double translation, double travel);
// The layer follows a swipe back towards the trailing edge, within the travel.
double swipedOffset(double translation, double travel);

} // namespace vosk::BrowserLayerTravel
