/*
 * Looks a prompt block up by its enum name in two resource folders and returns the first copy that
 * opens and decodes cleanly. A missing file and one with invalid UTF-8 count alike, so either
 * sends the search on to the next folder.
 */
#include "Prompts/PromptBlocks.h"

#include "AppShell/AppResources.h"
#include "Configuration/Vidiv.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace vosk::PromptBlocks {

namespace {

std::optional<QString> readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding runs in the conversion to QString, so hasError() tells something only after
    // this statement.
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString text(PromptBlock block)
{
    const QString name = duzudevi::enumToString(block);
    for (const QString& folder : {QStringLiteral("Prompts"), QStringLiteral("PromptsMac")}) {
        if (std::optional<QString> found = readUtf8(AppResources::path(folder + u'/' + name + QStringLiteral(".md")))) {
            if (found->endsWith(u'\n'))
                found->chop(1);
            return *found;
        }
    }
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("A prompt block is missing"),
                                   {{QStringLiteral("action"), QStringLiteral("load_prompt_block")},
                                    {QStringLiteral("block"), name}});
    return {};
}

} // namespace vosk::PromptBlocks
