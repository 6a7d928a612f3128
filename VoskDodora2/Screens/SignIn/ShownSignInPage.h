#pragma once

#include "Screens/SignIn/WebSignInSheet.h"

#include <QPointer>

namespace vosk {

// A sign-in's page in a sheet, closed however the sign-in ends (harmless
// when the person already closed it, or the sheet is gone).
class ShownSignInPage {
public:
    explicit ShownSignInPage(WebSignInSheet* sheet)
        : m_sheet(sheet)
    {
    }
    ~ShownSignInPage() { close(); }
    ShownSignInPage(const ShownSignInPage&) = delete;
    ShownSignInPage& operator=(const ShownSignInPage&) = delete;

    void close()
    {
        if (m_sheet)
            m_sheet->cancel();
    }

private:
    QPointer<WebSignInSheet> m_sheet;
};

} // namespace vosk
