#pragma once

#include "Core/Browser/BrowseCall.h"

#include <QString>
#include <QVariantMap>

namespace vosk {

// The page scripts of the browse actions that work inside the page (look,
// click, type, scroll, read): asynchronous function bodies with named
// arguments that run in a world apart from the page's scripts and answer
// with one object, "ok" true when the action was done, else "error" with
// the refusal.
class BrowseScripts {
public:
    // The shared functions and the action's body; empty for an action
    // without a script.
    static QString script(BrowseAction action);
    // The named arguments of the call's script; partSize bounds the lists
    // of candidates that click and type name when nothing fits.
    static QVariantMap arguments(const BrowseCall& call, qint64 partSize);
};

} // namespace vosk
