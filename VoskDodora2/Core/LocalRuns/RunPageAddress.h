#pragma once

#include <QUrl>

// A run's page is a page of this computer's own server: a launch file may
// name the page, never send the hidden page or the chat's browser elsewhere.
namespace vosk::RunPageAddress {

// An http or https address of this computer by one of its loopback names
// (localhost, a name under .localhost, 127.0.0.0/8, ::1), with no user.
bool isThisComputers(const QUrl& url);
// The same, and the port it reaches (its scheme's when it names none) is the one.
bool isServedOn(const QUrl& url, quint16 port);

} // namespace vosk::RunPageAddress
