#pragma once

#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// add_3d_model_animations and remove_3d_model_animations: which motions an
// animated character of the game can play.
namespace vosk::ModelTools {

struct AnimationRequest {
    QString model;
    QStringList ids;
};

// The model and its ids, or the refusal's text.
std::variant<AnimationRequest, QString> animationRequest(const duzudevi::Json& input, const QString& repositoryFolder);
// Never throw.
QCoro::Task<PackToolOutcome> addAnimations(duzudevi::Json input, QString repositoryFolder, duzudevi::AgentScope scope,
                                           std::optional<QString> mode, duzudevi::CancellationToken cancellation);
QCoro::Task<PackToolOutcome> removeAnimations(duzudevi::Json input, QString repositoryFolder, duzudevi::AgentScope scope);

} // namespace vosk::ModelTools
