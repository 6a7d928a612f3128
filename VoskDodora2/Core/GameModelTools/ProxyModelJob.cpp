#include "Core/GameModelTools/ProxyModelJob.h"

#include "Core/GameModelTools/ProxyModelError.h"
#include "Json/JsonNumber.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"

namespace vosk {

namespace ProxyModelJobParts {
namespace {

std::optional<ProxyModelJob::Status> statusOf(const QString& text)
{
    if (text == u"pending")
        return ProxyModelJob::Status::pending;
    if (text == u"running")
        return ProxyModelJob::Status::running;
    if (text == u"succeeded")
        return ProxyModelJob::Status::succeeded;
    if (text == u"failed")
        return ProxyModelJob::Status::failed;
    return std::nullopt;
}

} // namespace
} // namespace ProxyModelJobParts

ProxyModelJob ProxyModelJob::fromBody(const QByteArray& body)
{
    using duzudevi::UntypedJson::nonEmptyStringMember;
    using duzudevi::UntypedJson::stringMember;
    const std::optional<duzudevi::Json> answer = duzudevi::JsonText::parseObject(body);
    if (!answer)
        throw ProxyModelError::invalidResponse();
    const std::optional<QString> id = nonEmptyStringMember(*answer, "id");
    const std::optional<QString> statusText = stringMember(*answer, "status");
    const std::optional<Status> status = statusText ? ProxyModelJobParts::statusOf(*statusText) : std::nullopt;
    if (!id || !status)
        throw ProxyModelError::invalidResponse();
    ProxyModelJob job;
    job.id = *id;
    job.status = *status;
    const QString stage = stringMember(*answer, "stage").value_or(QString());
    job.stage = stage == u"texture" ? Stage::texture : stage == u"rig" ? Stage::rig : Stage::preview;
    job.error = nonEmptyStringMember(*answer, "error");
    const duzudevi::Json* progress = duzudevi::UntypedJson::member(*answer, "progress");
    if (progress && progress->is_number())
        job.progress = duzudevi::JsonNumber::integer(*progress).value_or(0);
    return job;
}

QString ProxyModelJob::stageName(Stage stage)
{
    switch (stage) {
    case Stage::preview: return QStringLiteral("preview");
    case Stage::texture: return QStringLiteral("texture");
    case Stage::rig: return QStringLiteral("rig");
    }
    return QStringLiteral("preview");
}

} // namespace vosk
