#pragma once

#include "Core/DeviceData/EdsHeaders.h"

#include <cstddef>
#include <utility>

namespace vosk {

// Holds one reference to a GObject (an EDS client or source, a libical-glib
// value) and drops it when it goes; for calls that hand over a reference.
// Only on the EDS worker thread.
template<class Object>
class GObjectRef {
public:
    GObjectRef() = default;
    GObjectRef(std::nullptr_t) { }
    // Takes over a reference the caller owns (may be null).
    explicit GObjectRef(Object* adopted) : m_object(adopted) { }
    ~GObjectRef() { reset(); }

    GObjectRef(const GObjectRef& other) : m_object(other.m_object)
    {
        if (m_object)
            g_object_ref(m_object);
    }
    GObjectRef(GObjectRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) { }
    GObjectRef& operator=(GObjectRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    Object* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // For an out-parameter that hands over a reference.
    Object** out()
    {
        reset();
        return &m_object;
    }

    // Drops the reference now.
    void reset()
    {
        if (m_object)
            g_object_unref(std::exchange(m_object, nullptr));
    }

private:

    Object* m_object = nullptr;
};

// Takes over the reference a call handed over (may be null).
template<class Object>
GObjectRef<Object> adoptGObject(Object* object)
{
    return GObjectRef<Object>(object);
}

} // namespace vosk
