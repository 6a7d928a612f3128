/*
 * Maps each repo type to a fixed English title, with an empty string for a value outside the enum.
 */
#include "Core/RunConfiguration/RepoTypeTitle.h"

namespace vosk {

QString repoTypeTitle(RepoType type)
{
    switch (type) {
    case RepoType::iOSApp:
        return QStringLiteral("iOS App");
    case RepoType::webApp:
        return QStringLiteral("Web App");
    case RepoType::game:
        return QStringLiteral("Game");
    }
    return {};
}

} // namespace vosk
