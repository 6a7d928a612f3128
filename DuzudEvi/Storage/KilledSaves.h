#pragma once

#include <QString>

// What saves of the app's own state files left when the process was killed
// before their rename: StateFile::writeAtomically's temporary files.
namespace duzudevi::KilledSaves {

// Removes, beside every file "<name>.<extension>" the app saves, the regular
// files named as StateFile::writeAtomically names its temporary file
// ("<name>.<extension>." and six letters): at any depth of the
// project-metadata folder, which holds the app's state alone, and at the top
// of each chat's folder, whose attachments below are copies of the person's
// files and stay. The launch runs it before anything saves. Never throws;
// what cannot be removed is logged and tried again next time.
void removeLeftovers();

// The same beside one saved file that lies elsewhere (the settings file).
void removeLeftoversBeside(const QString& savedFile);

} // namespace duzudevi::KilledSaves
