#pragma once

#include "Screens/HomeGreeting/HomeGreeting.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

class AppState;
class GreetingTextView;
class HomeGreetingCover;

// The words layer of the home greeting: one line of greeting under an
// empty box the size of the bottle, which the bottle layer draws over the
// same area. It chooses a greeting when first on screen and again on a
// return after half an hour away, follows the signed-in name, and blurs
// and fades as the list covers it. It takes no clicks. Main thread.
class HomeGreetingView : public QWidget {
    Q_OBJECT

public:
    static constexpr double coveredBlurRadius = 18;
    static constexpr double coveredFade = 0.88;

    struct Environment {
        std::function<QDateTime()> now;
        // The signed-in account's full name; none when signed out or unnamed.
        std::function<std::optional<QString>()> accountName;
        // An index below the given count, uniformly at random.
        std::function<int(int)> randomIndex;
        AppState* appState = nullptr;
        // Asks the allowance to be read again when its last reading is stale.
        std::function<void()> refreshAllowanceIfStale;
    };
    static Environment systemEnvironment();

    explicit HomeGreetingView(HomeGreetingCover& cover, Environment environment = systemEnvironment(),
                              QWidget* parent = nullptr);

    const std::optional<HomeGreeting>& greeting() const { return m_greeting; }
    const std::optional<QString>& name() const { return m_name; }
    bool isOnScreen() const { return m_isOnScreen; }
    GreetingTextView* line() const { return m_line; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void pickGreeting();
    void showGreeting();
    void enterBackground();
    void becomeActive();
    void followAccount();
    void applyCover();
    void layOut();

    HomeGreetingCover& m_cover;
    Environment m_environment;
    GreetingTextView* m_line;
    std::optional<HomeGreeting> m_greeting;
    std::optional<QString> m_name;
    bool m_isOnScreen = false;
};

} // namespace vosk
