// The cheap on-screen check gives JUCE's isShowing answer in every state a window and its
// children can be in.

#include "OnScreen.h"
#include "ShowingEditor.h"

using namespace editortest;

// Each state is checked on the editor and on a component inside it, and both isOnScreen and
// isShowing must give the expected answer for each.
TEST_F (ShowingEditor, OnScreenAnswersAsIsShowingDoes)
{
    // A child of the editor, so each state is checked both on a window and on a component inside
    // it.
    auto& display = Access::moduleScreens (*editor)[2];

    const auto expectSameAnswer = [&] (const char* state, bool expected)
    {
        SCOPED_TRACE (state);

        for (const juce::Component* c : { (juce::Component*) editor.get(), (juce::Component*) &display })
        {
            EXPECT_EQ (c->isShowing(), expected);
            EXPECT_EQ (pyrelith::ui::isOnScreen (*c), expected);
        }
    };

    expectSameAnswer ("on the desktop", true);

    // Hiding only the child takes it off screen while its parent stays on, so the two expect
    // different answers and the shared check cannot be used.
    display.setVisible (false);
    EXPECT_FALSE (pyrelith::ui::isOnScreen (display));
    EXPECT_TRUE (pyrelith::ui::isOnScreen (*editor));
    display.setVisible (true);

    editor->setVisible (false);
    expectSameAnswer ("hidden", false);
    editor->setVisible (true);
    expectSameAnswer ("shown again", true);

    // The editor leaves the desktop while it is still set visible.
    hide();
    expectSameAnswer ("off the desktop", false);
}
