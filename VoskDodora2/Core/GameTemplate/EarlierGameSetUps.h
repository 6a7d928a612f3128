#pragma once

// The set-ups' own journals of earlier versions ("GameSetUps"): the
// template staged in the hidden folder ".tarnwick-template" of the
// repository, each top-level entry renamed into place, then the first
// commit. Finished once at an upgrade's first launch as those versions
// would have: a set-up killed while staging leaves the repository empty
// again, one killed later has the rest placed and the commit made, past the
// lock files a killed commit left. Set-ups of this version go through the
// one journal of several files instead.
namespace vosk::EarlierGameSetUps {

// Never throws; a record that cannot be finished is logged and kept.
void finish();

} // namespace vosk::EarlierGameSetUps
