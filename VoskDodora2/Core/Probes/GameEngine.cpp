/*
 * Reads which engine a game repository uses from the "engine" entry of its game.json. Each failed
 * check ends in no engine instead of an error, and an accepted string goes through
 * parseGameEngine, which matches it against the names in EnumStrings.
 */
#include "Core/Probes/GameEngine.h"

#include "Foundation/Paths.h"
#include "Json/JsonText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vosk {

namespace {

constexpr qint64 largestManifest = 64 * 1024;

} // namespace

std::optional<GameEngine> parseGameEngine(const QString& text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList words = text.trimmed().split(whitespace, Qt::SkipEmptyParts);
    const QString first = words.isEmpty() ? QString() : words.first().toLower();
    return duzudevi::enumFromString<GameEngine>(first);
}

std::optional<GameEngine> gameEngineFromManifest(const QString& repositoryFolder)
{
    const QFileInfo manifest(duzudevi::Paths::appending(repositoryFolder, QStringLiteral("game.json")));
    // The size is checked before reading so that a huge file is never loaded whole; exactly 65536
    // bytes still passes.
    if (!manifest.exists() || manifest.isDir() || manifest.size() > largestManifest)
        return std::nullopt;
    QFile file(manifest.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<duzudevi::Json> object = duzudevi::JsonText::parseObject(file.readAll());
    if (!object)
        return std::nullopt;
    const auto engine = object->find("engine");
    // The type check must come before get, which throws when the value is not a string.
    if (engine == object->end() || !engine->is_string())
        return std::nullopt;
    return parseGameEngine(QString::fromStdString(engine->get<std::string>()));
}

} // namespace vosk
