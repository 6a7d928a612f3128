#pragma once

#include "Core/Application/DeferredWork.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;

namespace vosk {

class SpringAnimation;

// What every accessory bar slot does whatever its model: it places the bar
// (at most 560 wide, centred, 16 below the slot's top), keeps the bar's
// measured height, and moves the slot's height, the bar's opacity and its
// drop on the common spring as the bar is shown or hidden.
class AccessoryBarSlotBase : public QWidget {
    Q_OBJECT

public:
    // Runs the work once the delay has passed, on the main thread; the slot
    // checks itself that it still exists.
    using Schedule = DeferredWork::Schedule;

    static constexpr int maximumBarWidth = 560;
    static constexpr int barTopPadding = 16;
    static constexpr double hiddenDrop = 24;
    // How long a slot keeps drawing a model that went away.
    static constexpr std::chrono::milliseconds forgetDelay{600};

    // Shown and holding a model.
    bool isBarVisible() const { return m_isBarVisible; }
    // The bar's last measured height with its top padding; 0 before any.
    double naturalHeight() const { return m_naturalHeight; }
    QWidget* bar() const { return m_bar; }
    // The values as drawn now, on their way to the shown or hidden ones.
    double slotHeight() const { return m_height; }
    double barOpacity() const { return m_opacity; }
    double barDrop() const { return m_drop; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A bar that comes and goes at once, without its spring, while the
    // person asks the desktop for less motion.
    void setStillUnderReducedMotion(bool still) { m_stillUnderReducedMotion = still; }

protected:
    AccessoryBarSlotBase(Schedule schedule, QWidget* parent);

    // Puts the bar in the slot in place of the former one, which is deleted;
    // none leaves the slot empty.
    void setBar(QWidget* bar);
    void setBarVisible(bool visible, bool animated);
    // Work bound to the slot: it never runs once the slot is gone.
    void after(std::chrono::milliseconds delay, std::function<void()> work);

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Motion {
        double* value;
        double target;
        QPointer<SpringAnimation> animation;
    };

    int barWidth() const;
    void measure(bool animated);
    double targetHeight() const;
    void retarget(bool animated);
    void move(Motion& motion, double target, bool animated);
    void apply();
    void layOutBar();

    Schedule m_schedule;
    QPointer<QWidget> m_bar;
    QPointer<QGraphicsOpacityEffect> m_opacityEffect;
    bool m_isBarVisible = false;
    bool m_stillUnderReducedMotion = false;
    double m_naturalHeight = 0;
    double m_height = 0;
    double m_opacity = 0;
    double m_drop = hiddenDrop;
    int m_hintedHeight = -1;
    Motion m_heightMotion{&m_height, 0, {}};
    Motion m_opacityMotion{&m_opacity, 0, {}};
    Motion m_dropMotion{&m_drop, hiddenDrop, {}};
};

// One bar above the composer: visible while the caller wants it shown and
// has a model for it. A bar that goes away slides out still showing the
// model it had when it last appeared; 0.6 s after that the slot forgets the
// model and drops the bar. The bar is built by `content` for the model it
// shows, anew whenever that model changes. Models compare with ==; a slot
// whose bar needs no data of its own takes a flag.
template <class Model>
class AccessoryBarSlot final : public AccessoryBarSlotBase {
public:
    using Content = std::function<QWidget*(const Model& model)>;

    AccessoryBarSlot(bool isShown, std::optional<Model> model, Content content, QWidget* parent = nullptr,
                     Schedule schedule = {})
        : AccessoryBarSlotBase(std::move(schedule), parent)
        , m_isShown(isShown)
        , m_model(std::move(model))
        , m_content(std::move(content))
    {
        modelPresenceChanged();
        refresh(false);
    }

    bool isShown() const { return m_isShown; }
    void setShown(bool shown)
    {
        if (shown == m_isShown)
            return;
        m_isShown = shown;
        refresh(true);
    }

    const std::optional<Model>& model() const { return m_model; }
    void setModel(std::optional<Model> model)
    {
        const bool presenceChanged = model.has_value() != m_model.has_value();
        m_model = std::move(model);
        if (presenceChanged)
            modelPresenceChanged();
        refresh(true);
    }

    // The model the bar keeps showing while it slides out.
    const std::optional<Model>& lastModel() const { return m_lastModel; }
    // The model the bar is built for: the current one, else the kept one.
    std::optional<Model> displayedModel() const { return m_model ? m_model : m_lastModel; }

private:
    // Only a model's coming or going counts here, not a change of value.
    void modelPresenceChanged()
    {
        if (m_model)
            m_lastModel = m_model;
        after(forgetDelay, [this] {
            if (m_model)
                return;
            m_lastModel.reset();
            refresh(true);
        });
    }

    void refresh(bool animated)
    {
        const std::optional<Model> shown = displayedModel();
        if (shown != m_barModel) {
            m_barModel = shown;
            setBar(shown ? m_content(*shown) : nullptr);
        }
        setBarVisible(m_isShown && m_model.has_value(), animated);
    }

    bool m_isShown;
    std::optional<Model> m_model;
    Content m_content;
    std::optional<Model> m_lastModel;
    // The model the current bar was built for.
    std::optional<Model> m_barModel;
};

} // namespace vosk
