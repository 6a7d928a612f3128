#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

// The calls the app makes on its stream page, as script text. Every text
// from outside (the stream address, its token, a command's arguments)
// reaches the page as a quoted literal, never as script.
namespace vosk::StreamPageScript {

// `text` as a single-quoted JavaScript string literal that the page reads
// back unchanged: backslashes, quotes, line terminators (U+2028 and U+2029
// among them) and other control characters are escaped.
QString quoted(const QString& text);

// The address the page connects to: every "https://" becomes "wss://", then
// every "http://" becomes "ws://", wherever they occur in the text.
QString rewrittenStreamAddress(const QString& url);

// The page gives up on an instance that names no relays within readyWithin
// of its socket's opening.
QString startStream(const QString& rewrittenURL, const QString& token, std::chrono::milliseconds readyWithin);
QString stopStream();
// "cover" only for exactly that text, else "contain".
QString setVideoFillMode(const QString& mode);
// The page sends the command with this id to the instance.
QString runRemoteCommand(const QString& id, const QStringList& arguments);

} // namespace vosk::StreamPageScript
