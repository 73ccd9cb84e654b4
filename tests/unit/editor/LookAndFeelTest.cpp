/*
 * Renders controls into images to check that OverlayLookAndFeel paints nothing for buttons,
 * sliders and combo bodies and shows combo text centred over the whole box. It also checks that
 * MenuComboLookAndFeel, which the tests treat as an OverlayLookAndFeel, paints the full combo body
 * with its text beside the arrow. Further tests pin the colours both share, the combo font height
 * (0.62 of the box height capped at 15, with a floor of 7 for the menu combo) and the clamp on the
 * popup menu font. Each helper paints a component with its children into a transparent image and
 * takes the box around every non-transparent pixel, so "draws nothing" means that box is empty.
 */
#include "MenuComboLookAndFeel.h"
#include "OverlayLookAndFeel.h"
#include "SliderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using pyrelith::ui::MenuComboLookAndFeel;
using pyrelith::ui::OverlayLookAndFeel;

// Paints a component (and its children) into a transparent image of its own size.
juce::Image render (juce::Component& component)
{
    // The image starts fully transparent, so any pixel with alpha above zero was painted by the
    // component.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// The smallest rectangle holding every pixel that is not fully transparent; empty when none is.
juce::Rectangle<int> drawnArea (const juce::Image& image)
{
    // The first visible pixel seeds a 1 by 1 rectangle and each later one widens it by union, so
    // an image with no visible pixel gives an empty rectangle.
    juce::Rectangle<int> area;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                      : area.getUnion ({ x, y, 1, 1 });

    return area;
}

// Returns the combo box's first Label child, which holds its text. It throws instead of returning
// null, so a box without a label fails the test at once.
juce::Label& textLabelOf (juce::ComboBox& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return *label;

    throw std::logic_error ("combo box without a text label");
}

struct ControlCase
{
    const char* name;
    std::function<std::unique_ptr<juce::Component>()> make;
};

std::unique_ptr<juce::Component> makeSlider (juce::Slider::SliderStyle style)
{
    return slidertest::makeSlider (style, 0.6);
}

std::unique_ptr<juce::Component> makeButton (bool down)
{
    auto button = std::make_unique<juce::TextButton> ("Save");
    // The red colour and the highlighted or pressed state mean that any drawn button background
    // would leave visible pixels.
    button->setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    button->setState (down ? juce::Button::buttonDown : juce::Button::buttonOver);
    return button;
}

// The box has an item but none is selected, so it has no text and only its body could paint
// anything.
std::unique_ptr<juce::Component> makeEmptyComboBox()
{
    auto box = std::make_unique<juce::ComboBox>();
    box->addItem ("Tube", 1);
    return box;
}

const ControlCase invisibleControls[] = {
    { "text button, highlighted", [] { return makeButton (false); } },
    { "text button, pressed", [] { return makeButton (true); } },
    { "rotary knob", [] { return makeSlider (juce::Slider::RotaryHorizontalVerticalDrag); } },
    { "linear slider", [] { return makeSlider (juce::Slider::LinearHorizontal); } },
    { "band slider", [] { return makeSlider (juce::Slider::TwoValueHorizontal); } },
    { "combo box body", makeEmptyComboBox },
};
} // namespace

// That they still take the mouse is shown with real mouse events on a screen, in the display tests.
TEST (OverlayLookAndFeel, ButtonsSlidersAndComboBodiesDrawNothing)
{
    // Every control is tried under both look-and-feels. The static_cast gives both branches of the
    // conditional the base type.
    for (const auto& lookAndFeelIsMenuCombo : { false, true })
    {
        OverlayLookAndFeel overlay;
        MenuComboLookAndFeel menuCombo;
        auto& lookAndFeel = lookAndFeelIsMenuCombo ? static_cast<OverlayLookAndFeel&> (menuCombo) : overlay;

        for (const auto& control : invisibleControls)
        {
            // The menu-combo look-and-feel draws combo bodies on purpose; its own test covers them.
            if (lookAndFeelIsMenuCombo && juce::String (control.name).startsWith ("combo"))
                continue;

            auto component = control.make();
            component->setBounds (0, 0, 120, 40);
            component->setLookAndFeel (&lookAndFeel);

            EXPECT_TRUE (drawnArea (render (*component)).isEmpty()) << control.name;

            // Detaches the look-and-feel so the component no longer refers to it before either is
            // destroyed.
            component->setLookAndFeel (nullptr);
        }
    }
}

TEST (OverlayLookAndFeel, ComboBoxShowsOnlyItsTextCentredOverTheWholeBox)
{
    OverlayLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.addItem ("Warm", 1);
    box.setSelectedId (1, juce::dontSendNotification);

    struct Case { int width, height; float fontHeight; };
    // The expected height is min(15, 0.62 × height): 20 gives 12.4, 24 gives 14.88, and 25 gives
    // 15.5, which is capped to 15.
    const Case cases[] = { { 216, 29, 15.0f }, { 216, 20, 20 * 0.62f }, { 126, 17, 17 * 0.62f }, { 300, 40, 15.0f }, { 200, 24, 24 * 0.62f }, { 200, 25, 15.0f } };

    for (const auto& c : cases)
    {
        box.setBounds (0, 0, c.width, c.height);
        auto& label = textLabelOf (box);

        // The label covers the whole box, including where an arrow would sit, so centred text is
        // centred over the full box.
        EXPECT_EQ (label.getBounds(), box.getLocalBounds()) << c.height;
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), c.fontHeight) << c.height;
        EXPECT_FALSE (label.getFont().isBold() || label.getFont().isItalic());
        EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), c.fontHeight);

        // Only the text is drawn, and it lies in the middle of the box.
        const auto drawn = drawnArea (render (box));
        ASSERT_FALSE (drawn.isEmpty()) << c.height;
        // The left gap matches the right gap to within 2 pixels, so the text is centred. The check
        // below rules out text pushed against the left edge.
        EXPECT_NEAR (drawn.getX(), c.width - drawn.getRight(), 2) << c.height;
        EXPECT_GT (drawn.getX(), 10);
    }

    box.setLookAndFeel (nullptr);
}

TEST (OverlayLookAndFeel, ComboTextUsesTheLookAndFeelColourUnlessTheBoxHasItsOwn)
{
    OverlayLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);

    // With no colour of the box's own, the label takes the look-and-feel's combo text colour.
    // Setting one on the box overrides it.
    EXPECT_EQ (textLabelOf (box).findColour (juce::Label::textColourId).getARGB(), 0xff222226u);

    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xff00ff00));
    EXPECT_EQ (textLabelOf (box).findColour (juce::Label::textColourId).getARGB(), 0xff00ff00u);

    box.setLookAndFeel (nullptr);
}

TEST (OverlayLookAndFeel, ColoursOfComboBoxesAndPopupMenus)
{
    // Both look-and-feels must give these same values.
    const std::pair<int, juce::uint32> colours[] = {
        { juce::ComboBox::backgroundColourId, 0x00000000 },
        { juce::ComboBox::outlineColourId, 0x00000000 },
        { juce::ComboBox::textColourId, 0xff222226 },
        { juce::PopupMenu::backgroundColourId, 0xfff2f2f5 },
        { juce::PopupMenu::textColourId, 0xff222226 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff3aa0ff },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
    };

    OverlayLookAndFeel overlay;
    MenuComboLookAndFeel menuCombo;

    for (const auto& [id, argb] : colours)
    {
        EXPECT_EQ (overlay.findColour (id).getARGB(), argb) << std::hex << id;
        EXPECT_EQ (menuCombo.findColour (id).getARGB(), argb) << std::hex << id;
    }
}

TEST (OverlayLookAndFeel, PopupMenuFontFollowsTheScaleWithinNineToTwentyFour)
{
    // The height is 16 × scale held within 9 to 24. For example, 0.75 gives 12, 0.5625 gives
    // exactly 9, 0.5 gives 8 raised to 9, and 3 gives 48 cut to 24.
    const std::pair<float, float> cases[] = {
        { 1.0f, 16.0f }, { 0.75f, 12.0f }, { 0.5625f, 9.0f }, { 0.5f, 9.0f }, { 0.1f, 9.0f },
        { 0.0f, 9.0f }, { 1.25f, 20.0f }, { 1.5f, 24.0f }, { 3.0f, 24.0f },
    };

    OverlayLookAndFeel overlay;
    MenuComboLookAndFeel menuCombo;
    EXPECT_EQ (overlay.scale, 1.0f);
    EXPECT_EQ (menuCombo.scale, 1.0f);

    for (const auto& [scale, height] : cases)
    {
        // The menu combo is set through a base pointer, which shows it uses the inherited scale
        // and getPopupMenuFont.
        for (auto* lookAndFeel : { static_cast<OverlayLookAndFeel*> (&overlay), static_cast<OverlayLookAndFeel*> (&menuCombo) })
        {
            lookAndFeel->scale = scale;
            const auto font = lookAndFeel->getPopupMenuFont();
            EXPECT_FLOAT_EQ (font.getHeight(), height) << scale;
            EXPECT_FALSE (font.isBold() || font.isItalic());
        }
    }
}

TEST (MenuComboLookAndFeel, DrawsTheFullComboBodyWithTextBesideTheArrow)
{
    MenuComboLookAndFeel lookAndFeel;
    juce::ComboBox box;
    // The justification is set before the look-and-feel is attached and must still reach the text
    // label.
    box.setJustificationType (juce::Justification::centredRight);
    box.setLookAndFeel (&lookAndFeel);
    box.setBounds (0, 0, 100, 20);

    auto& label = textLabelOf (box);
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredRight);

    // With a colour of its own the body shows; the arrow lies in the right-hand 30 pixels.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::darkgrey);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    const auto image = render (box);
    // The body fills the whole box, and pixel (5, 10) shows the box's own background colour.
    EXPECT_EQ (drawnArea (image), box.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (5, 10).getARGB(), juce::Colours::darkgrey.getARGB());

    bool arrowDrawn = false;

    // Searches the middle row of the rightmost 30 columns for a bright pixel from the white arrow.
    for (int x = 70; x < 100; ++x)
        arrowDrawn = arrowDrawn || image.getPixelAt (x, 10).getBrightness() > 0.8f;

    EXPECT_TRUE (arrowDrawn);
    box.setLookAndFeel (nullptr);
}

// The type selectors are 8 pixels high in the smallest editor. A label centres its font's full
// height on the room inside its border and cuts off what lies outside its own bounds, so that
// room has to hold the font; the text also stays clear of the arrow.
TEST (MenuComboLookAndFeel, TextIsAtLeastSevenPixelsHighAndWhollyInsideTheBox)
{
    MenuComboLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.addItem ("Magnetic Tape", 1);
    box.setSelectedId (1, juce::dontSendNotification);

    struct Case { int width, height; float fontHeight; };
    // The expected height is 0.62 × height held within 7 to 15: 12 gives 7.44, 9 gives 5.58 raised
    // to 7, and 8 gives 4.96 raised to 7.
    const Case cases[] = { { 180, 30, 15.0f }, { 100, 20, 20 * 0.62f }, { 118, 12, 12 * 0.62f },
                           { 81, 9, 7.0f }, { 72, 8, 7.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        box.setBounds (0, 0, c.width, c.height);
        auto& label = textLabelOf (box);
        // The room a label's text gets is its bounds minus its border, and the check below makes
        // sure the font's full height fits in it.
        const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());

        EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), c.fontHeight);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), c.fontHeight);
        EXPECT_GE ((float) textArea.getHeight(), label.getFont().getHeight());
        EXPECT_TRUE (box.getLocalBounds().contains (label.getBounds()));
        EXPECT_LT (label.getRight(), c.width - 27); // where the arrow's stroke begins
    }

    box.setLookAndFeel (nullptr);
}
