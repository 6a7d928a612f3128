#pragma once

// Evolution Data Server's client libraries. GLib's headers use "signals" as a
// name, which Qt defines as a keyword; include them through this header only.
#pragma push_macro("signals")
#undef signals
#include <libebook/libebook.h>
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>
#pragma pop_macro("signals")
