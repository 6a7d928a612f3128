/*
 * Reads a game's model records on a background thread and turns them into the pretty-printed JSON
 * answer, with usage instructions added when there is something to use.
 */
#include "Core/GameModelTools/ModelList.h"

#include "Core/GameModelTools/ModelToolFailures.h"
#include "Core/GameModels/GameModelInstallation.h"
#include "Foundation/BackgroundWork.h"
#include "Json/JsonText.h"
#include "Text/StrictTextCodecs.h"

namespace vosk::ModelTools {

QCoro::Task<PackToolOutcome> list(QString repositoryFolder)
{
    // The folder is captured by value so that the background work owns its copy.
    std::function<QString()> work = [repositoryFolder] { return listText(repositoryFolder); };
    const QString text = co_await duzudevi::runInBackground(std::move(work));
    co_return PackToolOutcome::plain(true, text);
}

QString listText(const QString& repositoryFolder)
{
    duzudevi::Json records = duzudevi::Json::array();
    for (duzudevi::Json& record : GameModelLibrary::listModels(repositoryFolder))
        records.push_back(std::move(record));
    duzudevi::Json answer = {{"models", records}};
    if (!records.empty())
        answer["how_to_use"] = usageNote.toStdString();
    // The writer leaves "/" as it is; outside strings JSON text has none.
    const QByteArray text = duzudevi::JsonText::pretty(answer).replace('/', "\\/");
    // Text that does not decode as strict UTF-8 is answered as an empty list, not as an error.
    return duzudevi::StrictTextCodecs::decodeUtf8(text).value_or(QStringLiteral("{\"models\":[]}"));
}

} // namespace vosk::ModelTools
