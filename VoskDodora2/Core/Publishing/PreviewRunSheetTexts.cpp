/*
 * Maps each kind of screen to its wording and keeps no state. The switches name every kind and
 * have no default, so that a compiler can warn when a new kind is added without a text.
 */
#include "Core/Publishing/PreviewRunSheetTexts.h"

#include "Core/Publishing/PublishSheetTexts.h"

namespace vosk::PreviewRunSheetTexts {

using Kind = PreviewRunSheetShowing::Kind;

QString title(Kind kind, const QString& name)
{
    switch (kind) {
    case Kind::building:
        return PublishSheetTexts::workingTitle(name, false);
    case Kind::ready:
        return QStringLiteral("Preview Ready");
    case Kind::earlier:
        return QStringLiteral("Preview of ") + name;
    case Kind::none:
        return QStringLiteral("No Preview Yet");
    case Kind::failure:
        break;
    }
    // Only a failure gets here: it breaks out of the switch to the empty title.
    return {};
}

QString note(Kind kind, const QString& name)
{
    switch (kind) {
    case Kind::ready:
        return QStringLiteral("A private preview of ") + name + QStringLiteral(" is built. It opens in the chat's browser.");
    case Kind::earlier:
        return QStringLiteral("It was built earlier and may not show your latest changes. Open it as it is, or "
                              "rebuild it from the files as they are now.");
    case Kind::none:
        return QStringLiteral("Build a private preview of ") + name + QStringLiteral(" to open it in the chat's browser.");
    case Kind::building:
    case Kind::failure:
        break;
    }
    return {};
}

QString openButtonTitle()
{
    return QStringLiteral("Open Preview");
}

QString rebuildButtonTitle(Kind kind)
{
    // A failure counts as something to rebuild, even when no preview has been built before: only
    // the empty screen says "Build Preview".
    return kind == Kind::none ? QStringLiteral("Build Preview") : QStringLiteral("Rebuild");
}

} // namespace vosk::PreviewRunSheetTexts
