// The controls that the overlay look-and-feels draw invisibly still answer a user's mouse: real
// presses and drags, sent to a desktop window as the X server would send them and passed on by
// JUCE through the component tree, reach them and change them.

#include "DesktopWindow.h"
#include "MenuComboLookAndFeel.h"
#include "OverlayLookAndFeel.h"
#include "unit/SliderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using pyrelith::test::pumpUntil;
using pyrelith::ui::MenuComboLookAndFeel;
using pyrelith::ui::OverlayLookAndFeel;

// The left button through a window's peer, with the time moving on by 20 ms per event.
class Mouse
{
public:
    // Events go straight into the peer's handleMouseEvent, the same entry a native event takes
    // before JUCE passes it through the component tree.
    explicit Mouse (juce::ComponentPeer& windowPeer) : peer (windowPeer) {}

    // The first event moves the pointer there with no button held, so the press that follows
    // starts at the point clicked.
    void click (juce::Point<float> at)
    {
        send (at, false);
        send (at, true);
        send (at, false);
    }

    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        send (from, false);
        send (from, true);

        // Ten steps along the line; for a drag from (100, 30) to (100, 0), step 3 is at (100, 30 +
        // (-30) * 0.3) = (100, 21). The dispatch loop gets a turn after each step, so messages a
        // move queued are handled before the next one.
        for (int step = 1; step <= 10; ++step)
        {
            send (from + (to - from) * ((float) step / 10.0f), true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }

        send (to, false);
    }

private:
    void send (juce::Point<float> position, bool buttonDown)
    {
        // Time is advanced before sending, so the first event is 20 ms after construction and each
        // later one is 20 ms after the one before.
        time += 20;
        // The left-button flag is set only while the button is held, so a change from no flag to
        // the flag is a press and the change back is a release.
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                               buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// A window with the control inside it at (20, 10, 160, 40).
struct Window
{
    explicit Window (juce::Component& control)
    {
        // The control fills (20, 10) to (180, 50) of a 200 by 60 window, so its centre in window
        // coordinates is (100, 30), which the gestures below use.
        content.setSize (200, 60);
        content.addAndMakeVisible (control);
        control.setBounds (20, 10, 160, 40);
    }

    // Taking the content off the desktop removes its peer, so each case starts with its own
    // window.
    ~Window() { content.removeFromDesktop(); }

    Window (const Window&) = delete;
    Window& operator= (const Window&) = delete;

    juce::Component content;
};

// One row of the table: make builds a fresh control, gesture drives the mouse at it, and reached
// reads the control's state afterwards.
struct MouseCase
{
    const char* name;
    std::function<std::unique_ptr<juce::Component>()> make;
    std::function<void (Mouse&, juce::Component&)> gesture; // in the window's coordinates
    std::function<bool (juce::Component&)> reached;
};

std::unique_ptr<juce::Component> makeSlider (juce::Slider::SliderStyle style)
{
    // Every slider starts at 0.5, which the rotary check (above 0.55) and the band check are
    // measured against.
    return slidertest::makeSlider (style, 0.5);
}

std::unique_ptr<juce::Component> makeToggleButton()
{
    auto button = std::make_unique<juce::TextButton> ("Save");
    // A toggling button keeps a state after the click, which the case can read once the release
    // has passed.
    button->setClickingTogglesState (true);
    return button;
}

std::unique_ptr<juce::Component> makeComboBox()
{
    auto box = std::make_unique<juce::ComboBox>();
    box->addItem ("Tube", 1);
    box->addItem ("Tape", 2);
    return box;
}

juce::Slider& asSlider (juce::Component& c)
{
    return dynamic_cast<juce::Slider&> (c);
}

// Where the slider shows a value, in the window's coordinates.
juce::Point<float> pointOf (juce::Component& c, double value)
{
    auto& slider = asSlider (c);
    // getPositionOfValue is measured from the slider's left edge, so the slider's x is added. With
    // the slider at x = 20, y is 10 + 40 / 2 = 30.
    return { (float) slider.getX() + slider.getPositionOfValue (value), (float) slider.getBounds().getCentreY() };
}

const MouseCase mouseCases[] = {
    { "text button: a click presses it", makeToggleButton,
      [] (Mouse& mouse, juce::Component&) { mouse.click ({ 100.0f, 30.0f }); },
      [] (juce::Component& c) { return dynamic_cast<juce::Button&> (c).getToggleState(); } },
    { "rotary knob: dragging up turns it up", [] { return makeSlider (juce::Slider::RotaryHorizontalVerticalDrag); },
      [] (Mouse& mouse, juce::Component&) { mouse.drag ({ 100.0f, 30.0f }, { 100.0f, 0.0f }); },
      [] (juce::Component& c) { return asSlider (c).getValue() > 0.55; } },
    { "linear slider: a click moves it there", [] { return makeSlider (juce::Slider::LinearHorizontal); },
      [] (Mouse& mouse, juce::Component& c) { mouse.click (pointOf (c, 0.2)); },
      [] (juce::Component& c) { return std::abs (asSlider (c).getValue() - 0.2) < 0.05; } },
    { "band slider: dragging the low thumb moves the low edge", [] { return makeSlider (juce::Slider::TwoValueHorizontal); },
      [] (Mouse& mouse, juce::Component& c) { mouse.drag (pointOf (c, 0.2), pointOf (c, 0.5)); },
      [] (juce::Component& c) { return std::abs (asSlider (c).getMinValue() - 0.5) < 0.05 && asSlider (c).getMaxValue() == 0.8; } },
    { "combo box: a click opens its menu", makeComboBox,
      [] (Mouse& mouse, juce::Component&) { mouse.click ({ 60.0f, 30.0f }); },
      [] (juce::Component& c) { return dynamic_cast<juce::ComboBox&> (c).isPopupActive(); } },
};

// The popup menu is a desktop window of its own, so the count goes above the number taken before
// the gesture.
bool menuWindowShows (int desktopWindowsWithoutMenu)
{
    return pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > desktopWindowsWithoutMenu; });
}

bool menuWindowGone (int desktopWindowsWithoutMenu)
{
    return pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == desktopWindowsWithoutMenu; });
}
} // namespace

TEST (OverlayLookAndFeelOnScreen, InvisibleControlsStillTakeTheMouse)
{
    OverlayLookAndFeel overlay;
    MenuComboLookAndFeel menuCombo;

    // A common pointer type lets one list hold both look-and-feels, and every case runs under each
    // of them.
    for (auto* lookAndFeel : { static_cast<OverlayLookAndFeel*> (&overlay), static_cast<OverlayLookAndFeel*> (&menuCombo) })
    {
        for (const auto& c : mouseCases)
        {
            SCOPED_TRACE (testing::Message() << (lookAndFeel == &overlay ? "overlay, " : "menu combo, ") << c.name);

            auto control = c.make();
            control->setLookAndFeel (lookAndFeel);

            Window window (*control);
            ASSERT_TRUE (displaytest::showOnDesktop (window.content));
            ASSERT_NE (window.content.getPeer(), nullptr);
            // Counted after the window is shown, so the window itself is included and only a menu
            // can raise the count.
            const auto windowsWithoutMenu = juce::Desktop::getInstance().getNumComponents();

            Mouse mouse (*window.content.getPeer());
            c.gesture (mouse, *control);
            // Gives the messages the gesture queued time to be handled before the control's state
            // is read.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            EXPECT_TRUE (c.reached (*control));

            // Only the combo box opens a menu. It is closed here so that the next case starts with
            // the same desktop count.
            if (auto* box = dynamic_cast<juce::ComboBox*> (control.get()))
            {
                EXPECT_TRUE (menuWindowShows (windowsWithoutMenu));
                box->hidePopup();
                EXPECT_TRUE (menuWindowGone (windowsWithoutMenu));
            }

            // Detaches the look-and-feel before the control is destroyed at the end of the
            // iteration.
            control->setLookAndFeel (nullptr);
        }
    }
}
