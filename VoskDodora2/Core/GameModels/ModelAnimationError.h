/*
 * Builds the errors for clip changes that cannot be made, each pairing a message that names the
 * model or clip with a short fixed code. The functions return the error and leave throwing it to
 * the caller.
 */
#pragma once

#include "Foundation/UserFacingError.h"

#include <QStringList>

namespace vosk {

// Why a character's clips cannot be changed.
class ModelAnimationError : public duzudevi::UserFacingError {
public:
    static ModelAnimationError notAnimated(const QString& model)
    {
        return {model + QStringLiteral(" is not an animated character: animations need a rigged humanoid (generate it with "
                                       "animated: true)."),
                QStringLiteral("not_animated")};
    }
    static ModelAnimationError noReference(const QString& model)
    {
        return {model + QStringLiteral("'s rig was edited before its original running was kept, so animations cannot be "
                                       "fitted onto it. Generate it again."),
                QStringLiteral("no_reference")};
    }
    static ModelAnimationError unknownClip(const QString& clip, const QStringList& clips)
    {
        // With the clips Walk and Run, asking for Jump ends in "it has Walk, Run."; an empty list
        // reads "it has none."
        return {QStringLiteral("The model has no animation ") + clip + QStringLiteral("; it has ")
                    + (clips.isEmpty() ? QStringLiteral("none") : clips.join(QStringLiteral(", "))) + u'.',
                QStringLiteral("unknown_clip")};
    }

private:
    using UserFacingError::UserFacingError;
};

} // namespace vosk
