#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

// The screens a files screen opens, pushed onto the navigation stack that
// holds it: no files screen makes a stack of its own.
namespace ProjectFileDestinations {

// Pushes the page onto the stack holding from, when from's page is on top
// (one tap that clicks and activates pushes once); otherwise the page is
// deleted. Whether it was pushed.
bool push(QWidget* from, QWidget* page);

// A folder below the root: its own listing, titled, with a search of its
// own that covers only that folder.
QWidget* folder(const QString& projectID, const QString& rootURL, const QString& folderURL);
// A file's detail page.
QWidget* file(const QString& rootURL, const QString& fileURL);
// Another project this one uses: its folder as the root of its own
// listing, or "Folder Unavailable" when it has no folder.
QWidget* usedProject(const duzudevi::ProjectModel& project);

} // namespace ProjectFileDestinations

} // namespace vosk
