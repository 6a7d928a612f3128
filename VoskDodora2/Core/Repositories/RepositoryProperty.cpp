/*
 * Adds the schema of a tool's repository choice to the caller's objects, or leaves both untouched.
 */
#include "Core/Repositories/RepositoryProperty.h"

#include "Json/JsonReader.h"

namespace vosk {

void addRepositoryProperty(duzudevi::Json& properties, duzudevi::Json& required, const QStringList& keys,
                           QString description)
{
    const QString projectItself = QStringLiteral(".");
    if (keys == QStringList{projectItself})
        return;
    // Keys "." and "lib" make the argument optional; "lib" alone makes it required.
    if (keys.contains(projectItself))
        description += QStringLiteral(" Left out, the project's own.");
    else
        required.push_back("repository");
    properties["repository"] = {{"type", "string"}, {"enum", duzudevi::encodeJson(keys)}, {"description", description}};
}

} // namespace vosk
