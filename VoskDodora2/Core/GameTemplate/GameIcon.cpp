/*
 * Turns a description of a game into a picture from the image service, then writes that picture
 * into the repository and links it from the page. generateIcon runs the tool call: prompt,
 * request, installIcon, notification, outcome, in that order, so the repository is not written to
 * before the picture has arrived. faviconChange only works out the page's new text and writes
 * nothing; installIcon writes it together with the picture, linkFavicon writes it alone. A failed
 * write is logged as a warning and comes back as a missing or notLinked value, not as an
 * exception.
 */
#include "Core/GameTemplate/GameIcon.h"

#include "Configuration/Vidiv.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Repositories/RepositoryProperty.h"
#include "Core/Roadmap/ImageTools.h"
#include "Core/StepJournals/FileSetChange.h"
#include "Core/ToolResults/ToolArguments.h"
#include "Foundation/UserFacingError.h"
#include "Storage/StateFile.h"
#include "ToolEngine/RepositoryFileWrites.h"
#include "Text/StrictTextCodecs.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace vosk::GameIcon {
namespace {

using duzudevi::Json;
using duzudevi::StateFile;

// Names assets/icon.png and index.html in plain text, so it has to change together with iconPath
// and pagePath. The "unless the result says" clauses leave the last word on a retry to the
// outcome's text.
const char* const toolDescription
    = "Generate and install this game's icon, the artwork that represents the whole game, not the small symbols drawn "
      "inside it. Call this ONCE as your FIRST tool call when starting a new game, before writing any code. Do not "
      "call it on an existing game unless the user explicitly asks for a new or different icon, and never more than "
      "once in a turn unless its result says you may. The icon is written to assets/icon.png and linked from "
      "index.html for you: do not create, modify or reference icon files yourself afterwards. If it fails, do NOT "
      "call it again this turn unless the result says you may, and do NOT substitute anything else for the icon. If "
      "you called it on your own while starting a new game, keep building and mention the failure briefly at the "
      "end. If the user asked for the icon and nothing else, stop and tell them it could not be created and to try "
      "again in a little while, unless the result says otherwise. Needs the Tarnwick account signed in.";

const char* const promptDescription
    = "Two or three sentences describing WHAT THE GAME IS, so the icon can depict it: the subject, its central "
      "character or object, the mood, and a colour direction. Draw this from the user's request. For an endless "
      "runner: 'A fast-paced endless runner about a fox sprinting through a neon forest. A stylised fox mid-leap. "
      "Electric teals and magentas, energetic and playful.' Describe the SUBJECT ONLY. Do NOT mention styling, art "
      "direction, image size, file format, corners, borders, framing, margins, shadows, or the words 'icon', 'app "
      "icon' or 'square': all of that is applied automatically, and repeating or contradicting it makes the result "
      "worse.";

const QString iconPath = QStringLiteral("assets/icon.png");
const QString pagePath = QStringLiteral("index.html");
// Both the text searched for and the text inserted, so a second run finds what the first one wrote
// and adds nothing. It repeats iconPath, and the two must stay the same.
const QString faviconTag = QStringLiteral("<link rel=\"icon\" href=\"assets/icon.png\">");
const QString installAction = QStringLiteral("install_game_icon");

void logWarning(const QString& message, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message,
                                   {{QStringLiteral("action"), installAction}, {QStringLiteral("error"), error}});
}

bool isImage(const QByteArray& bytes)
{
    // The buffer need not be opened first: QImageReader opens a closed device itself. canRead()
    // asks whether an image format recognises the data and does not decode the picture; empty
    // bytes fail.
    QBuffer buffer;
    buffer.setData(bytes);
    return QImageReader(&buffer).canRead();
}

// A page behind a link is not the repository's own to rewrite.
std::optional<QString> readText(const QString& path)
{
    if (QFileInfo(path).isSymLink())
        return std::nullopt;
    const StateFile::ReadResult read = StateFile::read(path);
    // A page that is missing and one that cannot be read end alike: no text, so faviconChange
    // leaves the page as it is.
    if (read.status != StateFile::ReadStatus::read)
        return std::nullopt;
    return duzudevi::StrictTextCodecs::decodeUtf8(read.bytes);
}

// Logged at info, where a failed write is a warning. The text the model gets is made by ImageTools
// from the same exception.
PackToolOutcome refusedByService(const std::exception& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("generate_game_icon refused the call"),
                                   {{QStringLiteral("reason"), duzudevi::UserFacingError::descriptionOf(error)}});
    return ImageTools::failureOutcome(error, toolName);
}

PackToolOutcome installed(FaviconLink link, const QByteArray& image, const QString& repository,
                          const duzudevi::AgentScope& scope)
{
    // The link is mentioned only when there is one, so after notLinked the sentence goes straight
    // from "assets/icon.png" to the advice not to touch icon files.
    const QString linked = link == FaviconLink::linked ? QStringLiteral(", linked from index.html") : QString();
    PackToolOutcome outcome = PackToolOutcome::plain(
        true, QStringLiteral("The game's icon was generated and installed at assets/icon.png") + linked
                  + QStringLiteral(". Do not create, modify or reference icon files yourself."));
    outcome.affectedFilePath = scope.displayPath(repository + u'/' + iconPath);
    outcome.attachments = {duzudevi::ToolAttachment::image(image)};
    return outcome;
}

} // namespace

Json definition(const QStringList& templateRepositories)
{
    Json properties = {{"prompt", {{"type", "string"}, {"description", promptDescription}}}};
    Json required = Json::array({"prompt"});
    addRepositoryProperty(properties, required, templateRepositories,
                          QStringLiteral("The game's repository: one made from the Game template."));
    return {{"name", toolName},
            {"description", toolDescription},
            {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}};
}

// The arguments are taken by value because the coroutine is suspended during the request:
// references to the caller's objects could dangle by the time it goes on.
QCoro::Task<PackToolOutcome> generateIcon(Json parameters, QString repository, duzudevi::AgentScope scope,
                                          duzudevi::CancellationToken cancellation)
{
    const std::optional<QString> prompt = ToolArguments::text(parameters, "prompt");
    if (!prompt)
        co_return PackToolOutcome::failure(QStringLiteral("prompt is required: two or three sentences on what the game is."));

    QByteArray image;
    // Filled in by the handler and returned after it, so that past this point image holds the
    // service's answer.
    std::optional<PackToolOutcome> refusal;
    try {
        const Json body = {{"prompt", *prompt}};
        // The token goes to the request alone; once the picture is here, the install is not
        // cancelled through it.
        image = co_await ImageTools::postImageRequest(ImageTools::iconPath, body, std::move(cancellation));
    } catch (const std::exception& error) {
        refusal = refusedByService(error);
    }
    if (refusal)
        co_return *refusal;

    const std::optional<FaviconLink> link = installIcon(image, repository);
    // No value stands for bytes that are no image as well as for a failed write. The model gets
    // one text for both, and the log tells them apart.
    if (!link) {
        PackToolOutcome outcome = PackToolOutcome::failure(QStringLiteral(
            "The icon was generated but could not be written to assets/icon.png. Do not create one yourself; tell the "
            "user."));
        outcome.analytics = {{"reason", "install_failed"}};
        co_return outcome;
    }
    // Comes after the files are written, so a listener that reads the icon then finds the new one.
    // It is sent for notLinked too, since the icon file has changed either way.
    AppNotifications::shared().postProjectIconStoreDidChange(repository);
    co_return installed(*link, image, repository, scope);
}

namespace {

// Whether the page links the icon once the change is made, and the page's new
// text when the change rewrites it.
struct FaviconChange {
    // The defaults mean "leave the page alone, it does not link the icon", which is what the empty
    // returns of faviconChange rely on.
    FaviconLink link = FaviconLink::notLinked;
    std::optional<QByteArray> page;
};

FaviconChange faviconChange(const QString& repository)
{
    std::optional<QString> text = readText(repository + u'/' + pagePath);
    if (!text)
        return {};
    // Has to come before the search for rel="icon": the tag contains that text itself, so in the
    // other order a page already linked would be reported as notLinked.
    if (text->contains(faviconTag, Qt::CaseInsensitive))
        return {FaviconLink::linked, std::nullopt};
    // The page names an icon of its own, which stays.
    if (text->contains(QStringLiteral("rel=\"icon\""), Qt::CaseInsensitive))
        return {};
    const QString titleEnd = QStringLiteral("</title>");
    const qsizetype title = text->indexOf(titleEnd, 0, Qt::CaseInsensitive);
    if (title < 0)
        return {};
    // In "<title>Fox</title>" the end tag is found at 10 and is 8 characters long, so the new line
    // and the link go in at 18, right behind it.
    text->insert(title + titleEnd.size(), u'\n' + faviconTag);
    // Linked holds only once this text is written, so a caller may pass it on only after its write
    // has succeeded.
    return {FaviconLink::linked, text->toUtf8()};
}

} // namespace

std::optional<FaviconLink> installIcon(const QByteArray& image, const QString& repository)
{
    // Checked before anything is written, so that an answer in another form, such as an error
    // page, does not replace an icon already there.
    if (!isImage(image)) {
        logWarning(QStringLiteral("The game's icon could not be written"),
                   QStringLiteral("the image service's answer is not an image"));
        return std::nullopt;
    }
    const FaviconChange change = faviconChange(repository);
    std::vector<FileSetChange::Put> files{{iconPath, image}};
    // Without new page text the change holds the icon alone, and index.html is not rewritten.
    if (change.page)
        files.push_back({pagePath, *change.page});
    // The icon and the link to it are one change: a process killed midway
    // leaves neither or both.
    if (const std::optional<QString> error = FileSetChange::putIntoRepository(repository, files)) {
        logWarning(QStringLiteral("The game's icon could not be written"), *error);
        return std::nullopt;
    }
    return change.link;
}

FaviconLink linkFavicon(const QString& repository)
{
    const FaviconChange change = faviconChange(repository);
    // No new text means there is nothing to write: the page has the link already, or it is to be
    // left as it is. The picture itself is neither written nor looked for here.
    if (!change.page)
        return change.link;
    if (const std::optional<QString> error = duzudevi::RepositoryFileWrites::writeFile(repository, pagePath, *change.page)) {
        logWarning(QStringLiteral("The favicon link could not be written"), *error);
        return FaviconLink::notLinked;
    }
    return FaviconLink::linked;
}

} // namespace vosk::GameIcon
