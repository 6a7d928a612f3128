#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vosk {

class InstallLinkStore;
class WorkspaceBarStack;

// A chat's install link among the workspace's bars.
namespace InstallLinkWiring {

// The chat while it has an unexpired link: one bar stands for every link
// the chat is offered in turn.
std::function<std::optional<QString>()> linkedChat(QString chatID, InstallLinkStore& store);
// The bar of the chat's link, which follows the chat's next links.
std::function<QWidget*(const QString& chatID)> bar(QString chatID, InstallLinkStore& store);
// The bars follow the chat's link from now on.
void follow(WorkspaceBarStack& bars, QString chatID, InstallLinkStore& store);

} // namespace InstallLinkWiring

} // namespace vosk
