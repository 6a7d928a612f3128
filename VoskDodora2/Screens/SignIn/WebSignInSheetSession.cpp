/*
 * Forwards the session calls to the sheet through a guarded pointer; once the sheet is gone, start
 * returns false and drops the end handler uncalled.
 */
#include "Screens/SignIn/WebSignInSheetSession.h"

#include "Screens/SignIn/WebSignInSheet.h"

namespace vosk {

WebSignInSheetSession::WebSignInSheetSession(WebSignInSheet* sheet)
    : m_sheet(sheet)
{
}

bool WebSignInSheetSession::start(const QUrl& page, EndHandler onEnd)
{
    return m_sheet && m_sheet->start(page, std::move(onEnd));
}

void WebSignInSheetSession::cancel()
{
    if (m_sheet)
        m_sheet->cancel();
}

} // namespace vosk
