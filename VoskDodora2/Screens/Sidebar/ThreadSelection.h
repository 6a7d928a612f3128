#pragma once

#include "Screens/Sidebar/SidebarListing.h"

#include <QString>

#include <vector>

namespace vosk {

class SidebarState;

// Ticking projects and chats in the sidebar's list and taking them away in
// one go: ticked projects leave the list (their folders and chats stay),
// ticked chats are deleted. Works on the sidebar's state; main thread.
namespace ThreadSelection {

// Selection mode on or off; either way it starts from nothing ticked.
void setSelecting(SidebarState& state, bool selecting);
void toggleProject(SidebarState& state, const QString& projectID);
void toggleChat(SidebarState& state, const QString& chatID);

// The listed projects that are ticked, in the list's order.
duzudevi::ProjectsManager::ProjectList selectedProjects(const SidebarState& state, const SidebarListing& listing);
// The listed chats that are ticked, in the list's order, leaving out the
// chats of ticked projects: those go with their project and stay on disk.
std::vector<duzudevi::ChatThread> selectedChats(const SidebarState& state, const SidebarListing& listing);

// Whether the selection may be taken away: something is ticked, no ticked
// chat is running, and no running chat reaches a ticked project's folder.
bool canRemove(const duzudevi::ProjectsManager::ProjectList& projects, const std::vector<duzudevi::ChatThread>& chats);

// Removes the ticked projects first, then deletes the ticked chats that are
// not running, and leaves selection mode. Does nothing at all when the
// selection may not be removed (a chat may have started since it was asked).
void removeSelection(SidebarState& state, const SidebarListing& listing, const duzudevi::ProjectsManager* manager);

} // namespace ThreadSelection

} // namespace vosk
