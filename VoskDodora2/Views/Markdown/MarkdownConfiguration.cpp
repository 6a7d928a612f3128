/*
 * Gives the build's account host trimmed and lower-cased, ready for exact comparison.
 */
#include "Views/Markdown/MarkdownConfiguration.h"

namespace vosk::MarkdownConfiguration {

QString accountWebHost()
{
    return QStringLiteral(TARNWICK_ACCOUNT_WEB_HOST).trimmed().toLower();
}

} // namespace vosk::MarkdownConfiguration
