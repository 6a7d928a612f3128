#pragma once

#include "Json/Json.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// The five 3D model tools as the agent is offered them.
namespace vosk::ModelTools {

inline const QString generateToolName = QStringLiteral("generate_3d_models");
inline const QString listToolName = QStringLiteral("list_3d_models");
inline const QString searchToolName = QStringLiteral("search_3d_model_animations");
inline const QString addAnimationsToolName = QStringLiteral("add_3d_model_animations");
inline const QString removeAnimationsToolName = QStringLiteral("remove_3d_model_animations");

const QSet<QString>& toolNames();
// The definitions for the Three.js games of the template with these keys.
std::vector<duzudevi::Json> definitions(const QStringList& repositoryKeys);

} // namespace vosk::ModelTools
