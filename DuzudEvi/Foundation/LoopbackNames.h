#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// The names of this computer that no resolver is asked about: "localhost" and
// every name under it ("app.localhost"), in any case, with or without the
// final dot. They stand for loopback alone, as browsers take them, so that a
// name server cannot place them elsewhere, nor fail to find them.
namespace duzudevi::LoopbackNames {

bool contains(const QString& host);
// What such a name stands for: 127.0.0.1 and ::1.
QList<QHostAddress> addresses();

} // namespace duzudevi::LoopbackNames
