#pragma once

#include <QString>

namespace vosk {

class EntryFolder;

// Removes what saves of a file killed before their rename left beside it:
// a ".<name>.tarnwick-" and six letters of this app's, and an earlier
// version's QSaveFile temporary, "<name>." and six letters of both cases,
// owner-only. A name of one case ("backup"), another mode, or a link is the
// folder's own and stays.
void removeKilledSaveLeftoversBeside(const EntryFolder& folder, const QString& relativePath);

} // namespace vosk
