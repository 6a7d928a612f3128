#pragma once

#include "Json/Json.h"

#include "ServiceWire/SharedSurface.h"

#include <QList>

#include <memory>

// A surface argument of a service message: {"surface": k} names descriptor
// k of the datagram, and its doorbell follows it. Every descriptor of the
// datagram is taken: the surface's are kept, the others closed.
namespace vosk::ServiceSurface {

// None for null, or for a descriptor that is no well-formed surface.
std::shared_ptr<const servicewire::SharedSurface> take(const duzudevi::Json& argument, const QList<int>& descriptors);
// Closes descriptors nobody takes.
void closeAll(const QList<int>& descriptors);

} // namespace vosk::ServiceSurface
