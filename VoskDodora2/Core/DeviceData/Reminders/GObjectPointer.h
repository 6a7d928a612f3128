#pragma once

#include "Core/DeviceData/EdsHeaders.h"

#include <memory>

namespace vosk {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Holds one reference to a GObject (an EDS client or source, a libical
// value) and drops it when it goes. Only on the EDS worker thread.
template<class Object>
using GObjectPointer = std::unique_ptr<Object, GObjectRelease>;

template<class Object>
GObjectPointer<Object> adoptGObject(Object* object)
{
    return GObjectPointer<Object>(object);
}

} // namespace vosk
