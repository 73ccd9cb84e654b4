// The build step that brings the VST3 bundle's resources into the AAX bundle runs on every build,
// so it must write nothing when nothing changed, and still never keep what the source dropped.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <map>

#if ! defined (PYRELITH_CMAKE_COMMAND) || ! defined (PYRELITH_COPY_SKIN_SCRIPT)
 #error "PYRELITH_CMAKE_COMMAND and PYRELITH_COPY_SKIN_SCRIPT must name cmake and the copy script"
#endif

namespace
{
struct CopySkinScript : ::testing::Test
{
    const juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("pyrelith-copy-" + juce::Uuid().toString()) };
    const juce::File from = root.getChildFile ("from");
    const juce::File to = root.getChildFile ("to");

    ~CopySkinScript() override { root.deleteRecursively(); }

    void run() const
    {
        juce::ChildProcess cmake;
        ASSERT_TRUE (cmake.start (juce::StringArray { PYRELITH_CMAKE_COMMAND, "-DFROM=" + from.getFullPathName(),
                                                      "-DTO=" + to.getFullPathName(), "-P", PYRELITH_COPY_SKIN_SCRIPT }));
        const auto output = cmake.readAllProcessOutput();
        ASSERT_EQ (cmake.getExitCode(), 0u) << output;
    }

    void write (const juce::String& name, const juce::String& text) const
    {
        const auto file = from.getChildFile (name);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    // Every folder (with a trailing '/') and every file's text below a folder.
    static std::map<juce::String, juce::String> contents (const juce::File& folder)
    {
        std::map<juce::String, juce::String> found;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        {
            const auto name = entry.getFile().getRelativePathFrom (folder);
            found[entry.isDirectory() ? name + "/" : name] = entry.isDirectory() ? juce::String() : entry.getFile().loadFileAsString();
        }

        return found;
    }

    // Dates every copy back, so that any later write shows whatever the clock's resolution.
    void backdateCopies() const
    {
        for (const auto& entry : juce::RangedDirectoryIterator (to, true, "*", juce::File::findFiles))
            ASSERT_TRUE (entry.getFile().setLastModificationTime (longAgo));
    }

    bool keptItsDate (const juce::String& name) const { return to.getChildFile (name).getLastModificationTime() == longAgo; }

    const juce::Time longAgo { 2001, 0, 1, 12, 0 };
};
} // namespace

TEST_F (CopySkinScript, WritesOnlyWhatChangedAndKeepsNothingTheSourceLacks)
{
    write ("Pyrelith_Base.png", "base");
    write ("Filmstrips/Knob_q1.png", "knob");
    write ("Filmstrips/Knob_q2.png", "knob 2");
    write ("Shadows/Shadow.png", "shadow");
    write ("Manual.html", "manual");
    run();
    EXPECT_EQ (contents (to), contents (from));

    // Nothing new: nothing is written.
    backdateCopies();
    run();
    for (const auto* name : { "Pyrelith_Base.png", "Filmstrips/Knob_q1.png", "Filmstrips/Knob_q2.png", "Shadows/Shadow.png", "Manual.html" })
        EXPECT_TRUE (keptItsDate (name)) << name;

    // A changed file, a new one, a dropped file and a dropped folder, and a name that turned from
    // a file into a folder.
    write ("Manual.html", "manual, second edition");
    write ("Filmstrips/Knob_q3.png", "knob 3");
    ASSERT_TRUE (from.getChildFile ("Filmstrips/Knob_q2.png").deleteFile());
    ASSERT_TRUE (from.getChildFile ("Shadows").deleteRecursively());
    ASSERT_TRUE (from.getChildFile ("Pyrelith_Base.png").deleteFile());
    write ("Pyrelith_Base.png/inside.png", "inside");
    run();

    EXPECT_EQ (contents (to), contents (from));
    EXPECT_TRUE (keptItsDate ("Filmstrips/Knob_q1.png"));
    EXPECT_FALSE (keptItsDate ("Manual.html"));

    // No source at all: no copy either.
    ASSERT_TRUE (from.deleteRecursively());
    run();
    EXPECT_FALSE (to.exists());
}
