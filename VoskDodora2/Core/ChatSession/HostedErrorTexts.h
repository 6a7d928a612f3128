#pragma once

#include <QString>

#include <optional>

// The closed list of failure sentences a hosted-model chat may show as they
// come: those of the model gateway and those the agent library raises itself.
namespace vosk::HostedErrorTexts {

// The message trimmed of white space and new lines, when it is one of the
// known sentences exactly (letter case counts); otherwise none.
std::optional<QString> known(const QString& message);

} // namespace vosk::HostedErrorTexts
