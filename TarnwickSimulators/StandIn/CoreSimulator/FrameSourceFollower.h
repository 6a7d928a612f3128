#pragma once

#include "RADurerirEdad/Frameworks/RuntimeObject.h"

#include <QString>

#include <functional>
#include <memory>
#include <thread>

namespace standin {

// One connection to a booted stand-in device's frame source: the surface
// it hands over at once, then each new surface it hands over when the
// display takes another size, heard on a reader thread of its own until the
// frame source ends or the follower goes.
class FrameSourceFollower {
public:
    using SurfaceChanged = std::function<void(const std::shared_ptr<radureriredad::RuntimeObject>& surface)>;

    // None when nothing answers at the path with a surface.
    static std::unique_ptr<FrameSourceFollower> connect(const QString& socketPath);
    ~FrameSourceFollower();

    FrameSourceFollower(const FrameSourceFollower&) = delete;
    FrameSourceFollower& operator=(const FrameSourceFollower&) = delete;

    const std::shared_ptr<radureriredad::RuntimeObject>& firstSurface() const { return m_firstSurface; }
    // Hears the later surfaces on the reader thread, once; the callback must not own the follower.
    void follow(SurfaceChanged changed);

private:
    FrameSourceFollower(int socket, std::shared_ptr<radureriredad::RuntimeObject> firstSurface);

    const int m_socket;
    const std::shared_ptr<radureriredad::RuntimeObject> m_firstSurface;
    std::thread m_reader;
};

} // namespace standin
