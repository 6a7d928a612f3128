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

// The id of the chat's unexpired link.
std::function<std::optional<QString>()> linkID(QString chatID, InstallLinkStore& store);
// The bar of the link with the id, while it is the chat's.
std::function<QWidget*(const QString& linkID)> bar(QString chatID, InstallLinkStore& store);
// The bars follow the chat's link from now on.
void follow(WorkspaceBarStack& bars, QString chatID, InstallLinkStore& store);

} // namespace InstallLinkWiring

} // namespace vosk
