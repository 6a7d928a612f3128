/*
 * Loads the shipped prompt texts from disk and keeps them in memory. The first request for a
 * resources folder reads the blocks listed in the EnumStrings table under a lock; later requests
 * for that folder get the same map back. Single-block lookups go through that map, so a file
 * changed on disk afterwards is not noticed.
 */
#include "Core/Prompts/PromptBlocks.h"

#include "Core/Application/AppResources.h"
#include "Configuration/Vidiv.h"

#include <QFile>
#include <QStringDecoder>

#include <memory>
#include <mutex>
#include <optional>

namespace vosk::PromptBlocks {

namespace {

using Texts = std::map<PromptBlock, QString>;

std::optional<QString> readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    // The decoder records the error while converting, so the test has to follow the conversion.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> readBlock(PromptBlock block)
{
    const QString name = duzudevi::enumToString(block);
    // The order is a preference: the second folder is tried when the first has no such file, or
    // has one that is not valid UTF-8.
    for (const QString& folder : {QStringLiteral("Prompts"), QStringLiteral("PromptsMac")}) {
        if (std::optional<QString> found = readUtf8(AppResources::path(folder + u'/' + name + QStringLiteral(".md")))) {
            // Drops one break, so "a\n\n" becomes "a\n".
            if (found->endsWith(u'\n'))
                found->chop(1);
            return found;
        }
    }
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
                                   QStringLiteral("A prompt block is missing from the app bundle"),
                                   {{QStringLiteral("action"), QStringLiteral("prompt_block")},
                                    {QStringLiteral("block"), name}});
    return std::nullopt;
}

std::unique_ptr<const Texts> readAll()
{
    auto texts = std::make_unique<Texts>();
    for (const auto& [block, name] : duzudevi::EnumStrings<PromptBlock>::values) {
        if (std::optional<QString> text = readBlock(block))
            texts->emplace(block, std::move(*text));
    }
    return texts;
}

} // namespace

const Texts& builtInTexts()
{
    // Kept for the life of the process, so a caller's reference stays valid.
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<const Texts>> byFolder;
    const QString folder = AppResources::folder();
    // Held during the reading too, so two threads asking first for the same folder do not both
    // load it.
    const std::scoped_lock lock(mutex);
    std::unique_ptr<const Texts>& texts = byFolder[folder];
    if (!texts)
        texts = readAll();
    return *texts;
}

QString builtInText(PromptBlock block)
{
    const Texts& texts = builtInTexts();
    const auto found = texts.find(block);
    return found == texts.end() ? QString() : found->second;
}

QString joinSection(const QString& head, const QString& tail, const QString& separator)
{
    // Blankness is judged on a trimmed copy; the head itself is joined untrimmed. An empty tail
    // still yields head + separator.
    if (head.trimmed().isEmpty())
        return {};
    return head + separator + tail;
}

} // namespace vosk::PromptBlocks
