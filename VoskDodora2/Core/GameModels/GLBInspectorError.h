#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// Why a model file cannot go into a game, in the words the agent and the
// person read.
class GLBInspectorError : public duzudevi::UserFacingError {
public:
    static GLBInspectorError malformed(const QString& reason)
    {
        return {QStringLiteral("The model file is malformed: ") + reason + u'.', QStringLiteral("malformed_model")};
    }
    static GLBInspectorError unsupportedExtension(const QString& name)
    {
        return {QStringLiteral("The model needs ") + name + QStringLiteral(", which the game cannot decode."),
                QStringLiteral("unsupported_extension")};
    }
    static GLBInspectorError notBinaryGLTF()
    {
        return {QStringLiteral("The file is not a binary glTF (GLB) model."), QStringLiteral("not_glb")};
    }
    static GLBInspectorError empty() { return {QStringLiteral("The model has no geometry."), QStringLiteral("no_geometry")}; }

private:
    using UserFacingError::UserFacingError;
};

} // namespace vosk
