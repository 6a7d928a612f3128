#pragma once

#include "Core/Integrations/WebAPI/HTTPIntegrationsAnswer.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "WebAPI/HTTPIntegrationsPrepared.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vosk::HTTPIntegrations {

// The answer as the agent reads it: the request line, the status, the
// headers by name (never set-cookie), an empty line and the body: as text,
// as a picture attached to the result, or summarised by its size. Succeeds
// for a status from 200 to 399 (a redirect that was not followed included).
PackToolOutcome outcome(const duzudevi::HTTPIntegrations::Prepared& prepared, const Answer& answer);

// The body as text, or none when it is not to be shown as text.
// contentType is lower-cased, empty when there is none.
std::optional<QString> bodyText(const QByteArray& body, const QString& contentType);

// "(body over N bytes, not read)", N being the largest body read.
QString bodyOverLimitLine();

} // namespace vosk::HTTPIntegrations
