#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

// The words of the sidebar's questions before it removes projects or deletes
// chats. Names and titles go in as given: whoever shows them shows them as
// plain text.
namespace vosk::SidebarAlertTexts {

// A chat the selection question names: its title and whether it belongs to
// a project.
struct NamedChat {
    QString title;
    bool hasProject = false;
};

// What "Remove Project?" says of the one project.
QString removeProjectMessage(const QString& projectName);
// What "Delete Chat?" says of the one chat.
QString deleteChatMessage(const NamedChat& chat);
// The selection question's title, by the counts of projects and chats it removes.
QString selectionTitle(qsizetype projectCount, qsizetype chatCount, const QLocale& locale = QLocale());
// The selection question's text: the projects that leave the list, the chats
// whose transcripts go, and whether project files are touched.
QString selectionMessage(
    const QStringList& projectNames, const std::vector<NamedChat>& chats, const QLocale& locale = QLocale());

} // namespace vosk::SidebarAlertTexts
