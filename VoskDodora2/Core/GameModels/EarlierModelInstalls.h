#pragma once

// The model installs' own journals of earlier versions ("ModelInstalls"):
// each new file staged as ".<name>.installing" beside its place (the rig in
// the model state folder, the others in the game), then switched in, the
// manifest last. Finished once at an upgrade's first launch as those
// versions would have: an install killed while staging is undone, one
// killed while switching is completed. Installs of this version go through
// the one journal of several files instead.
namespace vosk::GameModelLibrary::EarlierModelInstalls {

// Never throws; a record that cannot be finished is logged and kept.
void finish();

} // namespace vosk::GameModelLibrary::EarlierModelInstalls
