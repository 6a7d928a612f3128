#pragma once

#include <functional>

class QWidget;

namespace vosk {

class SimulatorStreamClient;

// Where a remote simulator's stream is placed: the view that shows a
// stream client's picture inside a given parent. The application sets the
// maker at launch, beside the stream clients' factory whose clients it
// knows. Main thread only.
namespace RemoteStreamHosts {

using Maker = std::function<QWidget*(SimulatorStreamClient& client, QWidget* parent)>;

void setMaker(Maker maker);
// None while no maker is set, or when it shows none for this client.
QWidget* make(SimulatorStreamClient& client, QWidget* parent);

} // namespace RemoteStreamHosts

} // namespace vosk
