/*
 * Turns exceptions from the model service into what the tools need from them: a sentence for the
 * agent, a short reason code, and whether to give up. The three functions each look for a
 * ProxyModelError first and treat other exceptions as a general, possibly passing failure. Callers
 * must hand over the caught object by reference, since a copy made as std::exception would lose
 * the kind. The two job wrappers keep bookkeeping errors from ending the call that made them.
 */
#include "Core/GameModelTools/ModelToolFailures.h"

#include "Configuration/Vidiv.h"
#include "Core/GameModelTools/ProxyModelError.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Foundation/UserFacingError.h"

namespace vosk::ModelTools {

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would be local to this file and other files could not link to it.
const QString usageNote = QStringLiteral(
    "Use them through src/models.js (import from './models.js' in src/main.js, '../models.js' in src/scenes/). In "
    "src/main.js, before the first scene starts: await preloadModels(['name', ...]). Then createModel('name', { height "
    "}) returns a THREE.Group standing on y = 0 and centred on x and z, sized by ONE of height, width (x), length (z) or "
    "size (longest side); position, rotate and add it like any object, and copy it freely (copies share geometry). A "
    "model is textured and has no moving parts: give it no color and no repainting, animate the whole group, and add "
    "separate primitives for anything that has to move on its own. Only a model that came back untextured takes a "
    "color. An animated character plays a clip: createModel('name', { height, animation: 'running' }), "
    "model.userData.play('walking') or play(null) to switch or stop, play('running', { speed }) for its pace, "
    "play('regular-jump', { once: true }) to play a clip once and hold its last frame (userData.clipDuration(name) is "
    "its length); it comes with running and walking, and any other motion is added with add_3d_model_animations "
    "(search_3d_model_animations finds it); call updateModels(dt) once in every scene's update(dt), or it stands "
    "frozen. Which way a model faces is not fixed: a vehicle or an animal runs front to back along the longer of its "
    "width (x) and length (z), so turn it with rotation.y to point where it moves (Math.PI / 2 swaps x and z). For "
    "collisions use the size you asked for and the proportions above, not a Box3 of the group.");

QString failureText(const std::exception& error)
{
    if (const auto* service = dynamic_cast<const ProxyModelError*>(&error)) {
        switch (service->kind()) {
        case ProxyModelError::Kind::httpStatus:
            // The service's own message is preferred. ProxyModelClient passes an empty one when
            // the answer's body has none, and the general description at the end is used then.
            if (!service->text().isEmpty())
                return service->text();
            break;
        case ProxyModelError::Kind::signedOut: return service->message();
        case ProxyModelError::Kind::notInThisBuild:
            return QStringLiteral("this build has no Tarnwick backend, which the 3D model service needs.");
        case ProxyModelError::Kind::outOfCredits: return QStringLiteral("the user has no credits left.");
        case ProxyModelError::Kind::invalidResponse: break;
        }
    }
    return duzudevi::UserFacingError::descriptionOf(error);
}

// Gives a fixed code instead of a sentence, so that failures can be grouped by kind: status 422
// becomes "http_422". An invalid response and an exception that is not a ProxyModelError share
// "unavailable".
QString failureReason(const std::exception& error)
{
    if (const auto* service = dynamic_cast<const ProxyModelError*>(&error)) {
        switch (service->kind()) {
        case ProxyModelError::Kind::httpStatus: return QStringLiteral("http_") + QString::number(service->status());
        case ProxyModelError::Kind::signedOut: return QStringLiteral("signed_out");
        case ProxyModelError::Kind::notInThisBuild: return QStringLiteral("not_configured");
        case ProxyModelError::Kind::outOfCredits: return QStringLiteral("out_of_credits");
        case ProxyModelError::Kind::invalidResponse: break;
        }
    }
    return QStringLiteral("unavailable");
}

bool isFinalFailure(const std::exception& error)
{
    const auto* service = dynamic_cast<const ProxyModelError*>(&error);
    // Another kind of exception, such as a dropped connection, may pass, so it is not final.
    if (!service)
        return false;
    switch (service->kind()) {
    case ProxyModelError::Kind::httpStatus: {
        const int status = service->status();
        // These statuses refuse the request itself, so repeating it unchanged should get the same
        // refusal; 429 and 503 are not listed and may be tried again. 402 does not come here from
        // ProxyModelClient, which reports it as outOfCredits, final below.
        return status == 400 || status == 403 || status == 404 || status == 422;
    }
    case ProxyModelError::Kind::signedOut:
    case ProxyModelError::Kind::notInThisBuild:
    case ProxyModelError::Kind::outOfCredits: return true;
    case ProxyModelError::Kind::invalidResponse: return false;
    }
    // Reached only if kind holds a value outside the listed ones, since the cases above all
    // return.
    return false;
}

void recordJob(const GameModelLibrary::Job& job, const QString& repositoryFolder)
{
    try {
        GameModelLibrary::recordJob(job, repositoryFolder);
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("A 3D model job could not be recorded"),
                                       {{QStringLiteral("action"), QStringLiteral("generate_3d_models")},
                                        {QStringLiteral("stage"), job.stage},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
}

void clearJob(const QString& name, const QString& repositoryFolder)
{
    try {
        // The qualified name matters: without it this wrapper would call itself.
        GameModelLibrary::clearJob(name, repositoryFolder);
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("A 3D model job could not be cleared"),
                                       {{QStringLiteral("action"), QStringLiteral("generate_3d_models")},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
}

} // namespace vosk::ModelTools
