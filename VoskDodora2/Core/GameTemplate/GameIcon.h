#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// generate_game_icon: the game's icon drawn by the image service, written to
// "assets/icon.png" and linked from the game's index.html as its favicon.
namespace vosk::GameIcon {

inline const QString toolName = QStringLiteral("generate_game_icon");

// The definition offered for the Game template repositories with these keys.
duzudevi::Json definition(const QStringList& templateRepositories);

// Draws and installs the icon of the game in the folder, which passed the
// template check; every failure is a failed outcome.
QCoro::Task<PackToolOutcome> generateIcon(duzudevi::Json parameters, QString repository, duzudevi::AgentScope scope,
                                          duzudevi::CancellationToken cancellation = {});

// Whether index.html links the icon after linkFavicon.
enum class FaviconLink { linked, notLinked };

// Writes the drawing as "assets/icon.png" and links it (as linkFavicon
// does) in one change (FileSetChange): a process killed midway leaves
// neither or both. None (logged) when the bytes are no image or the files
// cannot be written.
std::optional<FaviconLink> installIcon(const QByteArray& image, const QString& repository);

// Puts the icon's link right after the page's first "</title>", unless the
// page already names an icon (letter case ignored in both). "linked" when the
// page links assets/icon.png afterwards.
FaviconLink linkFavicon(const QString& repository);

} // namespace vosk::GameIcon
