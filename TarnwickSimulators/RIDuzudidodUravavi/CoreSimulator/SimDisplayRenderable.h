#pragma once

#include "RADurerirEdad/Frameworks/RuntimeObject.h"
#include "RIDuzudidodUravavi/Framebuffers/IOSurface.h"

#include <QRect>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

namespace riduzudidoduravavi::coresim {

// A display descriptor: something the simulator renders a display into.
class SimDisplayRenderable : public virtual radureriredad::RuntimeObject {
public:
    virtual QString description() const = 0;
};

// A renderable that holds the display's surface and calls back, in the old
// style, when it is replaced or damaged. Any message may raise (throw).
class SimDisplayIOSurfaceRenderable : public virtual radureriredad::RuntimeObject {
public:
    using SurfaceCallback = std::function<void(const std::shared_ptr<radureriredad::RuntimeObject>& surfaceOrNull)>;
    using DamageCallback = std::function<void(const std::vector<QRect>& damagedRectangles)>;

    virtual std::shared_ptr<radureriredad::RuntimeObject> framebufferSurface() = 0;
    virtual std::shared_ptr<radureriredad::RuntimeObject> ioSurface() = 0;
    virtual void registerIOSurfacesChangeCallback(const QUuid& token, SurfaceCallback callback) = 0;
    virtual void registerIOSurfaceChangeCallback(const QUuid& token, SurfaceCallback callback) = 0;
    virtual void registerDamageRectanglesCallback(const QUuid& token, DamageCallback callback) = 0;
    virtual void unregisterIOSurfacesChangeCallback(const QUuid& token) = 0;
    virtual void unregisterIOSurfaceChangeCallback(const QUuid& token) = 0;
    virtual void unregisterDamageRectanglesCallback(const QUuid& token) = 0;
};

// An IOSurface as the platform hands it out, wrapping the shared surface.
class IOSurfaceObject : public virtual radureriredad::RuntimeObject {
public:
    explicit IOSurfaceObject(IOSurface surface)
        : m_surface(std::move(surface))
    {
    }
    const IOSurface& surface() const { return m_surface; }

private:
    IOSurface m_surface;
};

// The state of a display descriptor: which class of display it is (0 the main one).
class SimDisplayDescriptorState : public virtual radureriredad::RuntimeObject {
public:
    virtual quint16 displayClass() const = 0;
};

// A descriptor that answers the "state" selector.
class SimDisplayStateHolder : public virtual radureriredad::RuntimeObject {
public:
    virtual std::shared_ptr<radureriredad::RuntimeObject> state() const = 0;
};

} // namespace riduzudidoduravavi::coresim
