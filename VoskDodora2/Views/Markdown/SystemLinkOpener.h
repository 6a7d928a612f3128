#pragma once

#include <QUrl>

#include <functional>

namespace vosk {

// Hands a link to the desktop (the person's browser or mail program).
// Tests put a recording one in its place to see what would open.
class SystemLinkOpener {
public:
    using Open = std::function<void(const QUrl&)>;

    // The desktop's own handler.
    SystemLinkOpener();
    explicit SystemLinkOpener(Open open);

    void open(const QUrl& link) const { m_open(link); }

private:
    Open m_open;
};

} // namespace vosk
