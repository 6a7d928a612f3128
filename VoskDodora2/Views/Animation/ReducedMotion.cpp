#include "Views/Animation/ReducedMotion.h"

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace vosk {

namespace {

constexpr const char* interfaceSchema = "org.gnome.desktop.interface";
constexpr const char* animationsKey = "enable-animations";

// The desktop's interface settings, or null where the schema or the key is
// not installed (GSettings aborts on an unknown schema).
GSettings* interfaceSettings()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, interfaceSchema, TRUE);
    if (!schema)
        return nullptr;
    const bool hasKey = g_settings_schema_has_key(schema, animationsKey);
    g_settings_schema_unref(schema);
    return hasKey ? g_settings_new(interfaceSchema) : nullptr;
}

void animationsChanged(GSettings* settings, gchar*, gpointer reducedMotion)
{
    static_cast<ReducedMotion*>(reducedMotion)->setOn(!g_settings_get_boolean(settings, animationsKey));
}

} // namespace

ReducedMotion& ReducedMotion::shared()
{
    // Never destroyed: the desktop's settings object calls it back.
    static auto* reducedMotion = new ReducedMotion;
    return *reducedMotion;
}

ReducedMotion::ReducedMotion()
{
    followDesktop();
}

void ReducedMotion::setOn(bool on)
{
    if (m_isOn == on)
        return;
    m_isOn = on;
    emit changed(on);
}

void ReducedMotion::followDesktop()
{
    GSettings* settings = interfaceSettings();
    if (!settings)
        return;
    m_isOn = !g_settings_get_boolean(settings, animationsKey);
    // Kept for the life of the process, like this object.
    g_signal_connect(settings, "changed::enable-animations", G_CALLBACK(animationsChanged), this);
}

} // namespace vosk
