/*
 * Serves the agent tool that has a site's icon drawn by the image service and put into the site's
 * repository. definition() gives the model the tool's schema, and run() carries out one call: it
 * finds the repository, checks the prompt, requests the image, installs it and reports. Each stage
 * needs the result of the one before, and a failure ends the call with an outcome instead of going
 * on, so the repository is not touched until an image has arrived. The messages in those outcomes
 * are written for the model to act on, which is why they tell it what not to do next.
 */
#include "Core/WebsiteIcon/WebsiteIcon.h"

#include "Core/Application/AppNotifications.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Core/ToolResults/ToolArguments.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/Repositories/RepositoryProperty.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/Roadmap/ImageTools.h"
#include "Core/WebsiteIcon/WebsiteIconInstall.h"

namespace vosk::WebsiteIcon {
namespace {

using duzudevi::Json;

const char* const promptDescription
    = "Two or three sentences describing WHAT THE SITE IS, so the icon can stand for it: its subject or purpose, a "
      "central object or symbol, the mood, and a colour direction. Draw this from the user's request and the site "
      "itself. For a bakery's site: 'A neighbourhood bakery's website. A warm golden croissant. Soft creams and browns, "
      "cosy and inviting.' Describe the SUBJECT ONLY. Do NOT mention styling, art direction, image size, file format, "
      "corners, borders, framing, margins, shadows, or the words 'icon', 'favicon', 'logo' or 'square': all of that is "
      "applied automatically, and repeating or contradicting it makes the result worse.";

// The file names, the "public/" rule and the replaced links told here are what install() does, and
// the exception for a site without index.html matches the second message in installed(). A change
// to one of them has to be made in all three places, or the model is told of files that are not
// there.
const char* const toolDescription
    = "Generate and install this website's icon: its favicon, the small picture a browser shows on the site's tab and "
      "in bookmarks, and its Apple touch icon, for a phone's home screen. Tarnwick's project list shows it as the "
      "project's icon too. Call it when the user asks for an icon, a favicon or a logo for their site, and never more "
      "than once in a turn unless its result says you may. It writes favicon.png and apple-touch-icon.png (into public/ "
      "when the site has that folder, else at its top level) and links both from its index.html, in place of the icon "
      "links the page had: do not create, edit or reference icon files yourself afterwards, unless the result says "
      "there was no index.html to link them from, when you reference them as the site's framework does. If it fails, "
      "do NOT call it again this turn unless the result says you may, and do not make a substitute icon. Needs the "
      "Tarnwick account signed in.";

// The website the call names, when it is tagged as a web app; else the refusal.
std::variant<ScopedRepository, PackToolOutcome> websiteOf(const duzudevi::AgentTool& call,
                                                          const duzudevi::AgentScope& scope)
{
    // resolve() reports a call it cannot place by throwing ToolFailure. Turning that into an
    // outcome here leaves run() a single variant to check; other exceptions pass through to the
    // caller.
    ScopedRepository repository;
    try {
        repository = ScopedRepository::resolve(call.parameters, scope, QStringLiteral("a website"));
    } catch (const ToolFailure& failure) {
        return failure.outcome();
    }
    const QString folder = duzudevi::Paths::standardized(repository.url);
    for (const RepositoryProbe& probe : ProjectProbe::make(scope).repositories) {
        // Either the key or the folder is enough for a match. The folders are compared in
        // standardized form on both sides, so two spellings of one path can still meet. A match of
        // another type does not end the loop, but if no web app follows, the call is refused
        // below.
        const bool same = probe.key == repository.key || duzudevi::Paths::standardized(probe.url) == folder;
        if (same && probe.type == RepoType::webApp)
            return repository;
    }
    return PackToolOutcome::failure(duzudevi::Paths::lastComponent(repository.url)
                                    + QStringLiteral(" is not tagged as a web app."));
}

PackToolOutcome refusedByService(const std::exception& error)
{
    // The reason goes to the log here, while the model gets the outcome that ImageTools makes of
    // the same error for this tool's name.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info,
                                   QStringLiteral("generate_website_icon refused the call"),
                                   {{QStringLiteral("reason"), duzudevi::UserFacingError::descriptionOf(error)}});
    return ImageTools::failureOutcome(error, toolName);
}

// Builds the success outcome from what install() reports. With the prefix "public/" the message
// names "public/favicon.png and public/apple-touch-icon.png"; with an empty prefix it names the
// bare files. Without a linked page the model is asked to reference the files itself, so the ban
// on doing so appears just in the first message.
PackToolOutcome installed(const Installation& installation, const QByteArray& image, const QString& repository,
                          const duzudevi::AgentScope& scope)
{
    const QString& prefix = installation.folderPrefix;
    const QString files = prefix + QStringLiteral("favicon.png and ") + prefix + QStringLiteral("apple-touch-icon.png");
    const QString message = installation.linkedPage
        ? QStringLiteral("The site's icon was generated and installed as ") + files + QStringLiteral(", linked from ")
            + *installation.linkedPage
            + QStringLiteral(" in place of the icon links it had. Do not create, edit or reference icon files yourself.")
        : QStringLiteral("The site's icon was generated and installed as ") + files
            + QStringLiteral(". The site has no index.html with a </head> to link them from: reference them as its "
                             "framework does, and do not create other icon files.");
    PackToolOutcome outcome = PackToolOutcome::plain(true, message);
    outcome.affectedFilePath = scope.displayPath(repository + u'/' + prefix + QStringLiteral("favicon.png"));
    outcome.attachments = {duzudevi::ToolAttachment::image(image)};
    // install() sets the prefix to "public/" or to nothing, so a prefix that is not empty means
    // the icons went into the public folder.
    outcome.analytics = {{"linked", installation.linkedPage.has_value()}, {"into_public", !prefix.isEmpty()}};
    return outcome;
}

} // namespace

Json definition(const QStringList& repositories)
{
    Json properties = {{"prompt", {{"type", "string"}, {"description", promptDescription}}}};
    Json required = Json::array({"prompt"});
    // The call's result is not used: what it adds for the repository reaches the schema through
    // these two objects, so it has to come before they are copied into the returned definition.
    addRepositoryProperty(properties, required, repositories, QStringLiteral("The website's repository."));
    return {{"name", toolName},
            {"description", toolDescription},
            {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", required}}}};
}

// The arguments are taken by value because the coroutine suspends while the image is drawn: its
// frame then owns them, and the caller's objects may be gone by the time it resumes.
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation)
{
    const std::variant<ScopedRepository, PackToolOutcome> website = websiteOf(call, scope);
    if (const auto* refusal = std::get_if<PackToolOutcome>(&website))
        co_return *refusal;
    const QString repository = std::get<ScopedRepository>(website).url;
    const std::optional<QString> prompt = ToolArguments::text(call.parameters, "prompt");
    // Checked before the request, so a call without a prompt costs no drawing.
    if (!prompt)
        co_return PackToolOutcome::failure(QStringLiteral("prompt is required: two or three sentences on what the site is."));

    QByteArray image;
    // The handler below just stores its outcome, and the coroutine returns after the try block,
    // when the exception has been let go. Every error derived from std::exception ends this way as
    // a failed outcome rather than leaving the task.
    std::optional<PackToolOutcome> refusal;
    try {
        const Json body = {{"prompt", *prompt}};
        image = co_await ImageTools::postImageRequest(ImageTools::iconPath, body, std::move(cancellation));
    } catch (const std::exception& error) {
        refusal = refusedByService(error);
    }
    if (refusal)
        co_return *refusal;
    const std::optional<Installation> installation = install(image, repository);
    // None covers both an image that could not be decoded or resized and files that could not be
    // written. install() has logged which it was, so the outcome carries one common reason.
    if (!installation) {
        PackToolOutcome outcome = PackToolOutcome::failure(QStringLiteral(
            "The icon was generated but could not be written into the site. Do not create one yourself; tell the user."));
        outcome.analytics = {{"reason", "install_failed"}};
        co_return outcome;
    }
    // Posted after the files are in place, so that a listener that looks the icon up again finds
    // the new one. A failed call returns earlier and posts nothing.
    AppNotifications::shared().postProjectIconStoreDidChange(repository);
    co_return installed(*installation, image, repository, scope);
}

} // namespace vosk::WebsiteIcon
