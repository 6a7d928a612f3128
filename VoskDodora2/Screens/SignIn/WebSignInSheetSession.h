#pragma once

#include "Core/Integrations/SignIn/MCPOAuthWebSession.h"

#include <QPointer>

namespace vosk {

class WebSignInSheet;

// An integration's sign-in page shown through a screen's sheet: the
// browser and the sheet's waiting window. Does nothing once the sheet is gone.
class WebSignInSheetSession final : public MCPOAuthWebSession {
public:
    explicit WebSignInSheetSession(WebSignInSheet* sheet);

    [[nodiscard]] bool start(const QUrl& page, EndHandler onEnd) override;
    void cancel() override;

private:
    QPointer<WebSignInSheet> m_sheet;
};

} // namespace vosk
