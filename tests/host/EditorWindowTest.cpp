// The plug-in's editor in a real window on an X server, as a user sees it in a DAW: its sizes,
// its life while audio runs and the host moves parameters, and pictures of it taken from the
// server itself.

#include "AudioRunner.h"
#include "HostedEditorWindow.h"
#include "PictureChecks.h"
#include "PluginHost.h"
#include "X11Windows.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <regex>

using namespace pyrelith::host;

namespace juce
{
// Sizes in failure messages as numbers, not bytes.
inline void PrintTo (const Rectangle<int>& r, std::ostream* os)
{
    *os << r.toString();
}
} // namespace juce

namespace
{
juce::AudioProcessorParameter* parameterWithId (juce::AudioPluginInstance& instance, const juce::String& id)
{
    // The host sees each parameter under the hash of its string ID.
    const auto hostId = juce::String (id.hashCode() & 0x7fffffff);

    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == hostId)
                return parameter;

    return nullptr;
}

// What a DAW's automation may move: the plug-in's own automatable parameters.
std::vector<juce::AudioProcessorParameter*> automatableParameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* parameter : instance.getParameters())
        if (parameter->isAutomatable() && ! parameter->getName (64).startsWithIgnoreCase ("MIDI CC"))
            result.push_back (parameter);
    return result;
}

juce::File shotsFolder()
{
    return juce::File (PYRELITH_SHOTS_FOLDER);
}

bool writePng (const juce::Image& picture, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (picture, stream);
}

// What the host hears of one parameter, in order: 'b' a gesture's begin, 'v' a new value, 'e' a
// gesture's end. The plug-in reports edits on the message thread and may report values from the
// audio thread, so the record is locked.
class HostedParameterRecord : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostedParameterRecord (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostedParameterRecord() override { parameter.removeListener (this); }

    HostedParameterRecord (const HostedParameterRecord&) = delete;
    HostedParameterRecord& operator= (const HostedParameterRecord&) = delete;

    std::string sequence() const
    {
        const std::scoped_lock lock (mutex);
        return events;
    }

private:
    void parameterValueChanged (int, float) override { add ('v'); }
    void parameterGestureChanged (int, bool starting) override { add (starting ? 'b' : 'e'); }

    void add (char event)
    {
        const std::scoped_lock lock (mutex);
        events += event;
    }

    juce::AudioProcessorParameter& parameter;
    mutable std::mutex mutex;
    std::string events;
};

class EditorWindow : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Before the plug-in is loaded: its JUCE opens the display named by DISPLAY once.
        XvfbServer::shared (serverError);
    }

    void SetUp() override
    {
        ASSERT_TRUE (serverError.empty()) << serverError;
        ASSERT_TRUE (server.isOpen());
        instance = host.createInstance();
        ASSERT_NE (instance, nullptr);
    }

    void TearDown() override
    {
        PluginHost::pumpMessages (20);
    }

    static inline std::string serverError;
    X11Windows server;
    PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (EditorWindow, OpensAt1120x630AndResizesWithinItsLimitsAt16To9)
{
    HostedEditorWindow window (*instance, server);
    ASSERT_TRUE (window.isOpen());
    EXPECT_EQ (window.hostBounds(), juce::Rectangle<int> (1120, 630));
    EXPECT_EQ (window.pluginWindowBounds(), juce::Rectangle<int> (1120, 630));

    struct Request
    {
        int width, height;
        int expectedWidth, expectedHeight; // 0 where the size only has to keep 16:9 within the limits
    };

    const Request requests[] = {
        { 1920, 1080, 1920, 1080 },
        { 2600, 1500, 1920, 1080 },
        { 500, 300, 768, 432 },
        { 960, 540, 960, 540 },
        { 1400, 600, 0, 600 },   // too wide: the height stays, the width follows it
        { 900, 900, 900, 0 },    // too tall: the width stays, the height follows it
        { 1120, 630, 1120, 630 },
    };

    for (const auto& request : requests)
    {
        const auto size = window.requestSize (request.width, request.height);
        const auto label = std::to_string (request.width) + " x " + std::to_string (request.height) + " gave "
                         + std::to_string (size.getWidth()) + " x " + std::to_string (size.getHeight());

        EXPECT_EQ (window.pluginWindowBounds(), size) << label;
        EXPECT_GE (size.getWidth(), 768) << label;
        EXPECT_LE (size.getWidth(), 1920) << label;
        EXPECT_GE (size.getHeight(), 432) << label;
        EXPECT_LE (size.getHeight(), 1080) << label;
        EXPECT_LE (std::abs (size.getWidth() * 9 - size.getHeight() * 16), 16) << label;

        if (request.expectedWidth != 0)
            EXPECT_EQ (size.getWidth(), request.expectedWidth) << label;

        if (request.expectedHeight != 0)
            EXPECT_EQ (size.getHeight(), request.expectedHeight) << label;
    }
}

TEST_F (EditorWindow, HostMovesParametersAndReopensTheEditorTenTimesWhileAudioRuns)
{
    AudioRunner audio (*instance, 0.5f);
    const auto parameters = automatableParameters (*instance);
    ASSERT_FALSE (parameters.empty());
    juce::Random random (7);

    const auto moveSomeParameters = [&] {
        for (int i = 0; i < 8; ++i)
            parameters[(size_t) random.nextInt ((int) parameters.size())]->setValueNotifyingHost (random.nextFloat());
    };

    const auto moveParametersFor = [&] (int milliseconds) {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
        {
            moveSomeParameters();
            PluginHost::pumpMessages (5);
        }
    };

    {
        HostedEditorWindow window (*instance, server);
        ASSERT_TRUE (window.isOpen());
        moveParametersFor (1500);
        window.requestSize (1920, 1080);
        moveParametersFor (500);
        EXPECT_EQ (window.pluginWindowBounds(), juce::Rectangle<int> (1920, 1080));
    }

    for (int opening = 0; opening < 10; ++opening)
    {
        HostedEditorWindow window (*instance, server);
        ASSERT_TRUE (window.isOpen()) << "opening " << opening;
        EXPECT_EQ (window.pluginWindowBounds(), juce::Rectangle<int> (1120, 630)) << "opening " << opening;
        moveParametersFor (100 + 20 * opening);

        // Closed with the editor's refreshes for these moves still queued.
        window.settleEmbedding();
        moveSomeParameters();
        window.closeRightAway();
    }

    const auto blocksBefore = audio.blocksProcessed();
    PluginHost::pumpMessages (200);
    EXPECT_GT (audio.blocksProcessed(), blocksBefore) << "the audio thread stalled";
    EXPECT_TRUE (audio.outputStayedFinite());

    // The instance is still whole: a new editor opens and shows the skin, with the meter lit.
    HostedEditorWindow last (*instance, server);
    ASSERT_TRUE (last.isOpen());
    PluginHost::pumpMessages (500);
    const auto playing = last.capture();
    EXPECT_LT (PictureChecks::largestColourShare (playing), 0.5);
    EXPECT_TRUE (writePng (playing, shotsFolder().getChildFile ("editor-1120x630-playing.png")));
}

TEST_F (EditorWindow, PicturesShowTheSkinAndTheKnobsWhereTheHostMovedThem)
{
    // Silence keeps the meter dark, so two pictures differ only where a control moved.
    AudioRunner audio (*instance, 0.0f);
    HostedEditorWindow window (*instance, server);
    ASSERT_TRUE (window.isOpen());

    const auto base = juce::ImageFileFormat::loadFrom (PluginHost::bundle().getChildFile ("Contents/Resources/Pyrelith_Base.png"));
    EXPECT_TRUE (base.isValid()) << "the bundle holds no skin";

    struct Knob
    {
        const char* id;
        juce::Rectangle<float> design;
    };

    const Knob moved[] = { { "m1drive", { 255, 247, 75, 69 } },
                           { "m5mix", { 1488, 568, 92, 84 } },
                           { "tone", { 888, 525, 144, 144 } } };
    const Knob still { "m3out", { 526, 886, 72, 71 } };

    const auto setMovedKnobs = [&] (float value) {
        for (const auto& knob : moved)
        {
            auto* parameter = parameterWithId (*instance, knob.id);
            ASSERT_NE (parameter, nullptr) << knob.id;
            parameter->setValueNotifyingHost (value);
        }
    };

    for (const auto& [width, height] : { std::pair { 768, 432 }, std::pair { 1120, 630 }, std::pair { 1920, 1080 } })
    {
        const auto size = std::to_string (width) + "x" + std::to_string (height);
        EXPECT_EQ (window.requestSize (width, height), juce::Rectangle<int> (width, height));

        std::vector<juce::Rectangle<int>> knobAreas;
        for (const auto& knob : moved)
            knobAreas.push_back (PictureChecks::fromDesign (knob.design, width, height));

        setMovedKnobs (0.0f);
        const auto atMinimum = window.captureWhenSteady (knobAreas);
        setMovedKnobs (1.0f);

        // The first picture that shows the move, then the one once the knobs stopped turning. A
        // knob that never leaves its minimum frame only makes this wait end at its timeout.
        PluginHost::pumpUntil ([&] {
            const auto now = window.capture();
            return std::any_of (knobAreas.begin(), knobAreas.end(),
                                [&] (auto area) { return PictureChecks::changedShare (atMinimum, now, area) > 0.0; });
        });
        const auto atMaximum = window.captureWhenSteady (knobAreas);
        ASSERT_TRUE (atMinimum.isValid() && atMaximum.isValid()) << size << ": the window never stopped changing";
        EXPECT_EQ (atMaximum.getBounds(), juce::Rectangle<int> (width, height));

        EXPECT_TRUE (writePng (atMaximum, shotsFolder().getChildFile ("editor-" + size + ".png")));
        EXPECT_TRUE (writePng (atMinimum, shotsFolder().getChildFile ("editor-" + size + "-knobs-at-minimum.png")));

        // A window without its skin is a plain fill behind a few displays.
        EXPECT_LT (PictureChecks::largestColourShare (atMaximum), 0.5) << size;
        if (base.isValid())
            EXPECT_GT (PictureChecks::brightnessCorrelation (atMaximum, base.rescaled (width, height)), 0.5) << size;

        for (const auto& knob : moved)
            EXPECT_GT (PictureChecks::changedShare (atMinimum, atMaximum, PictureChecks::fromDesign (knob.design, width, height)), 0.05)
                << size << ": " << knob.id << " still shows its minimum";

        EXPECT_LT (PictureChecks::changedShare (atMinimum, atMaximum, PictureChecks::fromDesign (still.design, width, height)), 0.01)
            << size << ": " << still.id << " changed though the host left it alone";
    }
}

TEST_F (EditorWindow, ABandSliderDragReachesTheHostAsOneEditOnEachEdge)
{
    AudioRunner audio (*instance, 0.5f);
    HostedEditorWindow window (*instance, server);
    ASSERT_TRUE (window.isOpen());

    auto* lo = parameterWithId (*instance, "m1lo");
    auto* hi = parameterWithId (*instance, "m1hi");
    ASSERT_NE (lo, nullptr);
    ASSERT_NE (hi, nullptr);
    const auto loBefore = lo->getValue();

    // The host window sits at the screen's origin with the plug-in's window filling it. Stage 1's
    // band slider lies at (302, 193, 250, 11) in design units; its low thumb starts at 20 Hz, the
    // slider's left end, and is dragged a third of the way along.
    const auto track = PictureChecks::fromDesign ({ 302, 193, 250, 11 }, 1120, 630);
    const juce::Point<int> from { track.getX() + 9, track.getCentreY() };
    const juce::Point<int> to { track.getX() + track.getWidth() / 3, track.getCentreY() };

    HostedParameterRecord loRecord (*lo);
    HostedParameterRecord hiRecord (*hi);
    ASSERT_TRUE (server.drag (from, to, 10, [] { PluginHost::pumpMessages (20); })) << "the X server has no XTEST";
    PluginHost::pumpMessages (300);

    EXPECT_GT (lo->getValue(), loBefore) << "the drag did not move the low edge";
    EXPECT_TRUE (std::regex_match (loRecord.sequence(), std::regex ("bv+e"))) << loRecord.sequence();
    EXPECT_EQ (hiRecord.sequence(), "be");
}
