/*
 * Keeps the screen, the size asked for and the running change in step with the account. The calls
 * come as begin, proceed and finish, and proceed comes again when finish finds the account
 * changed.
 */
#include "Screens/Home/WindowChange.h"

namespace vosk {

WindowChange::Content WindowChange::content() const
{
    if (m_isSignedIn)
        return Content::sidebar;
    return m_isChanging ? Content::nothing : Content::welcome;
}

bool WindowChange::begin(bool hasAccount)
{
    if (m_isChanging)
        return false;
    if (m_isSignedIn == hasAccount && m_showsWelcome == !hasAccount)
        return false;
    m_isChanging = true;
    return true;
}

WindowChange::Next WindowChange::proceed(bool hasAccount)
{
    if (!hasAccount)
        m_isSignedIn = false;
    if (m_showsWelcome == !hasAccount)
        return Next::finish;
    m_showsWelcome = !hasAccount;
    return Next::awaitResize;
}

WindowChange::Ending WindowChange::finish(bool hasAccount)
{
    if (!m_isChanging)
        return Ending::nothing;
    if (m_showsWelcome != !hasAccount)
        return Ending::proceedAgain;
    // A sign-in takes effect only here, whereas proceed already applies a sign-out.
    m_isSignedIn = hasAccount;
    m_isChanging = false;
    return Ending::coverOut;
}

} // namespace vosk
