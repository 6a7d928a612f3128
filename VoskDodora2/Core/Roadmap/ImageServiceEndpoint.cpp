/*
 * Keeps one endpoint source for the whole process behind a mutex. Readers get a copy, so the
 * source itself runs after the lock is released.
 */
#include "Core/Roadmap/ImageServiceEndpoint.h"

#include <mutex>

namespace vosk::ImageTools {
namespace {

std::mutex sourceMutex;
ImageServiceEndpointSource currentSource;

} // namespace

void setImageServiceEndpointSource(ImageServiceEndpointSource source)
{
    const std::lock_guard guard(sourceMutex);
    currentSource = std::move(source);
}

ImageServiceEndpointSource imageServiceEndpointSource()
{
    const std::lock_guard guard(sourceMutex);
    return currentSource;
}

} // namespace vosk::ImageTools
