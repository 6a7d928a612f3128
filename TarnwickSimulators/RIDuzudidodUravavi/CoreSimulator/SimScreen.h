#pragma once

#include "RADurerirEdad/Frameworks/RuntimeObject.h"

#include "Foundation/SerialQueue.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

namespace riduzudidoduravavi::coresim {

// What a screen says of itself.
class SimScreenProperties : public virtual radureriredad::RuntimeObject {
public:
    virtual QString uniqueId() const = 0;
};

// A renderable that is also a screen: one registration for frame, surface
// and property callbacks, delivered on the caller's queue (the new style).
class SimScreen : public virtual radureriredad::RuntimeObject {
public:
    using FrameCallback = std::function<void()>;
    using SurfacesChangedCallback = std::function<void(const std::shared_ptr<radureriredad::RuntimeObject>& first,
                                                       const std::shared_ptr<radureriredad::RuntimeObject>& second)>;
    using PropertiesChangedCallback = std::function<void(const std::shared_ptr<radureriredad::RuntimeObject>& properties)>;

    virtual std::shared_ptr<radureriredad::RuntimeObject> screenProperties() const = 0;
    virtual void registerScreenCallbacks(const QUuid& token, std::shared_ptr<duzudevi::SerialQueue> callbackQueue,
                                         FrameCallback frame, SurfacesChangedCallback surfacesChanged,
                                         PropertiesChangedCallback propertiesChanged) = 0;
    virtual void unregisterScreenCallbacks(const QUuid& token) = 0;
};

// A descriptor that lists the device's screens, once, on the given queue.
class SimScreenAdapter : public virtual radureriredad::RuntimeObject {
public:
    using Completion = std::function<void(const std::vector<std::shared_ptr<radureriredad::RuntimeObject>>& screens)>;

    virtual void enumerateScreens(std::shared_ptr<duzudevi::SerialQueue> completionQueue, Completion completion) = 0;
};

} // namespace riduzudidoduravavi::coresim
