// Every stage display's text at the editor's smallest, half, opening and largest sizes: the
// title stays clear of the type selector laid over the display's top right, and no title,
// selector or band text is smaller than 7 pixels or cut off by its box.

#include "CurveVariants.h"
#include "EditorTestSupport.h"

#include <utility>

using namespace editortest;
using pyrelith::ui::ModuleScreen;

namespace
{
constexpr float smallestTextHeight = 7.0f;

juce::Label& textLabelOf (juce::ComboBox& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return *label;

    throw std::logic_error ("combo box without a text label");
}

// Below this a label's text gives way to an ellipsis instead of being squeezed further.
float minimumSqueeze (const juce::Label& label)
{
    const auto scale = label.getMinimumHorizontalScale();
    return scale > 0.0f ? scale : juce::Font::getDefaultMinimumHorizontalScaleFactor();
}
} // namespace

using StageText = EditorFixture;

TEST_F (StageText, TitlesEndLeftOfTheirSelectorsAndNoTextIsSmallerThanSevenPixels)
{
    openEditor();

    for (const auto& [width, height] : { std::pair { 768, 432 }, std::pair { 960, 540 }, std::pair { 1120, 630 },
                                         std::pair { 1920, 1080 } })
    {
        editor->setSize (width, height);

        for (int stage = 0; stage < numStages; ++stage)
        {
            SCOPED_TRACE (testing::Message() << width << " x " << height << ", stage " << stage);
            const auto i = (size_t) stage;
            auto& screen = Access::moduleScreens (*editor)[i];
            auto& selector = Access::typeSelectors (*editor)[i];
            auto& [lowLabel, highLabel] = Access::bandLabels (*editor)[i];

            ASSERT_EQ (screen.title, distortionTypeNames[i]);
            ASSERT_TRUE (selector.getText().isNotEmpty());

            const auto titleFont = screen.getTitleFont();
            const auto titleEnd = (float) screen.getX() + ModuleScreen::titleLeft
                                + titleFont.getStringWidthFloat (screen.title.toUpperCase());
            EXPECT_LE (titleEnd + 2.0f, (float) selector.getX());
            EXPECT_GE (titleFont.getHeight(), smallestTextHeight);

            // The selector's label holds its whole font height inside the box, and every type
            // name fits it without an ellipsis.
            auto& text = textLabelOf (selector);
            const auto textArea = text.getBorderSize().subtractedFrom (text.getLocalBounds());
            EXPECT_GE (text.getFont().getHeight(), smallestTextHeight);
            EXPECT_GE ((float) textArea.getHeight(), text.getFont().getHeight());
            EXPECT_TRUE (selector.getLocalBounds().contains (text.getBounds()));

            for (int variant = 0; variant < getNumVariants (stage); ++variant)
                EXPECT_LE (text.getFont().getStringWidthFloat (getVariantName (stage, variant)) * minimumSqueeze (text),
                           (float) textArea.getWidth())
                    << getVariantName (stage, variant);

            EXPECT_GE (lowLabel.getFont().getHeight(), smallestTextHeight);
            EXPECT_GE (highLabel.getFont().getHeight(), smallestTextHeight);
        }
    }
}

// The knobs' and band edges' value labels keep their text whole at every size, although their
// design rectangles are shorter than the smallest text height at the smallest sizes.
TEST_F (StageText, ValueLabelsHoldTheirWholeTextHeight)
{
    openEditor();

    std::vector<pyrelith::ui::ParamValueLabel*> labels;
    for (auto& label : Access::valueLabels (*editor))
        labels.push_back (&label);
    for (auto& [lowLabel, highLabel] : Access::bandLabels (*editor))
        labels.insert (labels.end(), { &lowLabel, &highLabel });

    for (const auto& [width, height] : { std::pair { 768, 432 }, std::pair { 960, 540 }, std::pair { 1120, 630 },
                                         std::pair { 1920, 1080 } })
    {
        editor->setSize (width, height);

        for (size_t i = 0; i < labels.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << width << " x " << height << ", label " << i);
            // The label centres a line of its font's height on its text area and clips what
            // leaves its bounds.
            const auto& label = *labels[i];
            const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
            const auto lineHeight = label.getFont().getHeight();
            EXPECT_GE (lineHeight, smallestTextHeight);
            EXPECT_GE (textArea.getCentreY() - 0.5f * lineHeight, 0.0f) << label.getBounds().toString();
            EXPECT_LE (textArea.getCentreY() + 0.5f * lineHeight, (float) label.getHeight()) << label.getBounds().toString();
        }
    }
}
