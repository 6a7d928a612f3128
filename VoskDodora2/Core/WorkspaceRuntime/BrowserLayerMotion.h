#pragma once

#include <QObject>

namespace vosk {

// The browser layer's live horizontal offset while it moves, in points: its
// own object, so that a drag moves the layer alone and leaves the rest of
// the workspace as it is. Assigning the value it holds announces nothing.
// One per workspace screen; main thread.
class BrowserLayerMotion final : public QObject {
    Q_OBJECT

public:
    explicit BrowserLayerMotion(QObject* parent = nullptr);

    double offset() const { return m_offset; }
    void setOffset(double offset);

signals:
    void offsetChanged(double offset);

private:
    double m_offset = 0;
};

} // namespace vosk
