#pragma once

namespace vosk {

// The change of a whole window between the home screen and the welcome
// screen when a person signs in or out: a black cover fades in, the window
// is resized for the new screen, the cover fades out. Each step reads
// whether there is an account afresh, so an account that changes again
// during a change makes it run on until the window agrees with it. The
// widget runs the fades and the resize; this holds the decisions.
class WindowChange {
public:
    // A window starts on the screen of the account it finds, without a change.
    explicit WindowChange(bool hasAccount)
        : m_isSignedIn(hasAccount)
        , m_showsWelcome(!hasAccount)
    {
    }

    bool isSignedIn() const { return m_isSignedIn; }
    bool showsWelcome() const { return m_showsWelcome; }
    bool isChanging() const { return m_isChanging; }

    // What the window shows below the cover.
    enum class Content { sidebar, welcome, nothing };
    Content content() const;

    // True when a change starts: the cover is to fade in. Nothing starts
    // while a change runs or when the window already agrees with the account.
    bool begin(bool hasAccount);

    enum class Next { finish, awaitResize };
    // Once the cover is in: a sign-out takes the home screen away at once;
    // then the window is resized unless it already has the screen's size.
    Next proceed(bool hasAccount);

    enum class Ending { nothing, proceedAgain, coverOut };
    // Once the window has its size: the account changed meanwhile runs the
    // change on; otherwise the final screen is set and the cover is to fade
    // out. Nothing unless a change runs.
    Ending finish(bool hasAccount);

    friend bool operator==(const WindowChange&, const WindowChange&) = default;

private:
    bool m_isSignedIn;
    bool m_showsWelcome;
    bool m_isChanging = false;
};

} // namespace vosk
