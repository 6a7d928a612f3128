/*
 * Holds two mode maps, free and premium, behind one mutex; readers get a copy and writers swap in
 * a whole map, so a reader sees a listing entirely old or entirely new.
 */
#include "Models/HostedModels.h"

#include <mutex>

namespace vosk::HostedModels {

namespace {

struct Listings {
    std::mutex mutex;
    ModeMap free;
    ModeMap premium;
};

Listings& listings()
{
    static Listings shared;
    return shared;
}

} // namespace

ModeMap modeHeaders(bool premium)
{
    Listings& state = listings();
    std::scoped_lock lock(state.mutex);
    return premium ? state.premium : state.free;
}

void setModeHeaders(bool premium, ModeMap modes)
{
    Listings& state = listings();
    std::scoped_lock lock(state.mutex);
    (premium ? state.premium : state.free) = std::move(modes);
}

} // namespace vosk::HostedModels
