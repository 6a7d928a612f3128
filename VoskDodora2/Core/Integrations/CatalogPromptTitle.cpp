/*
 * Chooses the on-screen name of a prompt, leaving the splitting of identifiers into words to
 * IntegrationCatalog.
 */
#include "Core/Integrations/CatalogPromptTitle.h"

#include "Integrations/IntegrationCatalog.h"

namespace vosk::CatalogPromptTitle {

QString readableName(const QString& identifier)
{
    return duzudevi::IntegrationCatalog::readableName(identifier);
}

QString displayTitle(const QString& name, const std::optional<QString>& title)
{
    // Trimming serves the test alone; a title is returned with its outer spaces.
    if (title && !title->trimmed().isEmpty())
        return *title;
    return readableName(name);
}

} // namespace vosk::CatalogPromptTitle
