#include "Integrations/IntegrationCatalog.h"

#include "Integrations/IntegrationJson.h"
#include "Json/JsonReader.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace duzudevi {

namespace {

// The characters of a text as a reader sees them: grapheme clusters.
QStringList charactersOf(const QString& text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        characters.append(text.mid(start, end - start));
        start = end;
    }
    return characters;
}

bool isSeparator(const QString& character)
{
    return character == u"_" || character == u"-" || character == u"." || character == u" ";
}

// A character is upper-case when lower-casing changes it and upper-casing
// does not; lower-case the other way round.
bool isUpperCase(const QString& character)
{
    return character.toLower() != character && character.toUpper() == character;
}

bool isLowerCase(const QString& character)
{
    return character.toUpper() != character && character.toLower() == character;
}

bool isNumber(const QString& character)
{
    return QChar::isNumber(character.toUcs4().value(0));
}

QStringList wordsOf(const QString& identifier)
{
    QStringList words;
    QString word;
    bool afterLowerOrNumber = false;
    const auto endWord = [&] {
        if (!word.isEmpty())
            words.append(std::exchange(word, QString()));
    };
    for (const QString& character : charactersOf(identifier)) {
        if (isSeparator(character)) {
            endWord();
            afterLowerOrNumber = false;
            continue;
        }
        if (isUpperCase(character) && afterLowerOrNumber)
            endWord();
        word += character;
        afterLowerOrNumber = isLowerCase(character) || isNumber(character);
    }
    endWord();
    return words;
}

bool isAcronym(const QString& word)
{
    return charactersOf(word).size() >= 2 && word == word.toUpper();
}

QString capitalised(const QString& word)
{
    const QStringList characters = charactersOf(word);
    return characters.first().toUpper() + word.mid(characters.first().size()).toLower();
}

} // namespace

const CatalogTool* IntegrationCatalog::tool(const QString& name) const
{
    for (const CatalogTool& candidate : tools) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

QString IntegrationCatalog::readableName(const QString& identifier)
{
    QStringList words = wordsOf(identifier);
    if (words.isEmpty())
        return identifier;
    words.first() = capitalised(words.first());
    for (qsizetype index = 1; index < words.size(); ++index) {
        if (!isAcronym(words[index]))
            words[index] = words[index].toLower();
    }
    return words.join(u' ');
}

IntegrationCatalog IntegrationCatalog::fromJson(const JsonObjectReader& object)
{
    IntegrationCatalog catalog;
    catalog.server = object.getOptional<MCPImplementation>("server");
    catalog.instructions = object.getOptional<QString>("instructions");
    catalog.tools = object.get<std::vector<CatalogTool>>("tools");
    catalog.excludedTools = object.get<std::vector<ExcludedTool>>("excludedTools");
    catalog.connection = object.getOptional<MCPConnectionInfo>("connection");
    catalog.fetchedAt = IntegrationJson::decodeDate(object.required("fetchedAt"));
    catalog.ttlMs = object.getOptional<qint64>("ttlMs");
    catalog.supportsResources = object.getOptional<bool>("supportsResources");
    catalog.prompts = object.getOptional<std::vector<CatalogPrompt>>("prompts");
    return catalog;
}

Json IntegrationCatalog::toJson() const
{
    Json json{
        {"tools", encodeJson(tools)},
        {"excludedTools", encodeJson(excludedTools)},
        {"fetchedAt", IntegrationJson::dateToJson(fetchedAt)},
    };
    if (server)
        json["server"] = server->toJson();
    if (instructions)
        json["instructions"] = *instructions;
    if (connection)
        json["connection"] = connection->toJson();
    if (ttlMs)
        json["ttlMs"] = *ttlMs;
    if (supportsResources)
        json["supportsResources"] = *supportsResources;
    if (prompts)
        json["prompts"] = encodeJson(*prompts);
    return json;
}

} // namespace duzudevi
