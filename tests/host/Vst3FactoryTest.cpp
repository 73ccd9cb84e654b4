// Reads the module's VST3 factory exactly as a host does before it creates anything: through the
// exported entry points of the built shared object and the SDK's factory interfaces.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

// Warnings are silenced only around the SDK includes; the test code below still gets them.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wunused-parameter",
                                     "-Wzero-as-null-pointer-constant", "-Wextra-semi")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/vsttypes.h>
#include <public.sdk/source/common/memorystream.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cstring>

// The plug-in compatibility interface, as the public VST3 API defines it. It must not live in an
// anonymous namespace: with no implementation in this program, the optimiser would otherwise
// conclude that no object of it can exist.
class IPluginCompatibility : public Steinberg::FUnknown
{
public:
    // Only the method slot is declared; calls through the plug-in's object rely on it coming right
    // after FUnknown's three methods in the vtable.
    virtual Steinberg::tresult PLUGIN_API getCompatibilityJSON (Steinberg::IBStream* stream) = 0;
};

namespace
{
using namespace Steinberg;

constexpr uint32 manufacturerCode = 0x516E7A6C; // "Qnzl"
constexpr uint32 pluginCode = 0x50726C74;       // "Prlt"

const FUID pluginCompatibilityIid (0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

// Every class id here shares its last two words, so only the first two tell them apart.
FUID identifier (uint32 w1, uint32 w2) { return FUID (w1, w2, manufacturerCode, pluginCode); }

const FUID componentClass = identifier (0xABCDEF01, 0x9182FAEB);
const FUID controllerClass = identifier (0xABCDEF01, 0x1234ABCD);
const FUID compatibilityClass = identifier (0xABCDEF01, 0xC0DEF00D);
// This id is queried on the component; it is never created from the factory.
const FUID sharedProcessorInterface = identifier (0x0101ABAB, 0xABCDEF01);

std::string toString (const char16* text)
{
    // The pointer is reinterpreted in place and read as UTF-16 up to a zero terminator, which must
    // lie inside the struct's field.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text))).toStdString();
}

class Vst3FactoryTest : public ::testing::Test
{
protected:
    // SetUp fills the module handle first and then the factory; TearDown releases them in reverse
    // order, because the factory's code lives in the module.
    void* module = nullptr;
    IPluginFactory* factory = nullptr;

    template <typename Function>
    Function entryPoint (const char* name) const
    {
        // A missing symbol gives null, which every caller checks before calling.
        return reinterpret_cast<Function> (dlsym (module, name));
    }

    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at load, so a missing dependency fails here with
        // dlerror's text; RTLD_LOCAL keeps the module's symbols out of the global namespace.
        module = dlopen (PYRELITH_VST3_BINARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (module, nullptr) << dlerror();

        auto moduleEntry = entryPoint<bool (*) (void*)> ("ModuleEntry");
        ASSERT_NE (moduleEntry, nullptr);
        // ModuleEntry gets the dlopen handle and must succeed before the factory is requested.
        ASSERT_TRUE (moduleEntry (module));

        auto getFactory = entryPoint<IPluginFactory* (*)()> ("GetPluginFactory");
        ASSERT_NE (getFactory, nullptr);
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override
    {
        // The factory arrives with one reference and is released exactly once, so the count must
        // reach zero.
        if (factory != nullptr)
            EXPECT_EQ (factory->release(), 0u);

        if (module != nullptr)
        {
            // A module without ModuleExit skips this check but is still closed.
            if (auto moduleExit = entryPoint<bool (*)()> ("ModuleExit"))
                EXPECT_TRUE (moduleExit());

            dlclose (module);
        }
    }

    template <typename Interface>
    Interface* query (FUnknown* object, const TUID iid)
    {
        void* result = nullptr;
        // A successful queryInterface adds a reference, so every caller of query releases what it
        // returns.
        return object->queryInterface (iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
    }
};
} // namespace

TEST_F (Vst3FactoryTest, EveryCallCreatesAFactoryOfItsOwn)
{
    auto getFactory = entryPoint<IPluginFactory* (*)()> ("GetPluginFactory");
    auto* second = getFactory();
    ASSERT_NE (second, nullptr);
    // Each call must give a separate object; the counts below hold only if second starts with its
    // own single reference.
    EXPECT_NE (second, factory);

    EXPECT_EQ (second->addRef(), 2u); // each arrives with one reference, the caller's
    EXPECT_EQ (second->release(), 1u);
    EXPECT_EQ (second->countClasses(), factory->countClasses());
    // Reaching zero frees the second factory, while the fixture's own factory stays alive until
    // TearDown.
    EXPECT_EQ (second->release(), 0u);
}

TEST_F (Vst3FactoryTest, FactoryInformationNamesTheMaker)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Quenzel");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, 16);
}

TEST_F (Vst3FactoryTest, OffersTheThreeClassesInOrder)
{
    auto* factory3 = query<IPluginFactory3> (factory, IPluginFactory3::iid);
    ASSERT_NE (factory3, nullptr);
    ASSERT_EQ (factory3->countClasses(), 3);

    struct Expected { FUID cid; const char* category; const char* subCategories; };
    const Expected expected[] = {
        { componentClass, "Audio Module Class", "Fx" },
        { controllerClass, "Component Controller Class", "Fx" },
        { compatibilityClass, "Plugin Compatibility Class", "" },
    };

    // Each index is read through all three info calls, the short one, the extended one and the
    // UTF-16 one, so they must agree on id, category and name.
    for (int32 index = 0; index < 3; ++index)
    {
        SCOPED_TRACE (index);
        const auto& e = expected[index];

        PClassInfo2 info;
        ASSERT_EQ (factory3->getClassInfo2 (index, &info), kResultOk);
        EXPECT_TRUE (FUID::fromTUID (info.cid) == e.cid);
        EXPECT_STREQ (info.category, e.category);
        EXPECT_STREQ (info.name, "Pyrelith Distortion FX Suite");
        EXPECT_STREQ (info.subCategories, e.subCategories);
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ (info.vendor, "Quenzel");
        EXPECT_STREQ (info.version, "1.2.2");
        EXPECT_STREQ (info.sdkVersion, kVstVersionString);

        PClassInfo shortInfo;
        ASSERT_EQ (factory3->getClassInfo (index, &shortInfo), kResultOk);
        EXPECT_TRUE (FUID::fromTUID (shortInfo.cid) == e.cid);
        EXPECT_STREQ (shortInfo.category, e.category);
        EXPECT_STREQ (shortInfo.name, "Pyrelith Distortion FX Suite");

        PClassInfoW wide;
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &wide), kResultOk);
        EXPECT_TRUE (FUID::fromTUID (wide.cid) == e.cid);
        EXPECT_EQ (toString (wide.name), "Pyrelith Distortion FX Suite");
        EXPECT_EQ (toString (wide.vendor), "Quenzel");
        EXPECT_STREQ (wide.subCategories, e.subCategories);
    }

    PClassInfo2 outOfRange;
    // Index 3 is one past the last class; any result other than kResultOk passes.
    EXPECT_NE (factory3->getClassInfo2 (3, &outOfRange), kResultOk);
    factory3->release();
}

TEST_F (Vst3FactoryTest, IdentifiersAreBuiltFromTheMakerAndPluginCodes)
{
    const std::tuple<FUID, uint32, uint32> identifiers[] = {
        { componentClass, 0xABCDEF01, 0x9182FAEB },
        { controllerClass, 0xABCDEF01, 0x1234ABCD },
        { compatibilityClass, 0xABCDEF01, 0xC0DEF00D },
        { sharedProcessorInterface, 0x0101ABAB, 0xABCDEF01 },
    };

    for (const auto& [id, w1, w2] : identifiers)
    {
        EXPECT_EQ (id.getLong1(), w1);
        EXPECT_EQ (id.getLong2(), w2);
        EXPECT_EQ (id.getLong3(), manufacturerCode);
        EXPECT_EQ (id.getLong4(), pluginCode);
    }
}

TEST_F (Vst3FactoryTest, ComponentNamesTheControllerClassAndSharesItsProcessor)
{
    void* object = nullptr;
    // The created component holds one reference, which the final release brings to zero.
    ASSERT_EQ (factory->createInstance (componentClass.toTUID(), Vst::IComponent::iid, &object), kResultOk);
    auto* component = static_cast<Vst::IComponent*> (object);

    TUID controllerId;
    ASSERT_EQ (component->getControllerClassId (controllerId), kResultOk);
    EXPECT_TRUE (FUID::fromTUID (controllerId) == controllerClass);

    void* holder = nullptr;
    // A successful query adds a reference, which is given back at once so the count at the end
    // stays exact.
    EXPECT_EQ (component->queryInterface (sharedProcessorInterface.toTUID(), &holder), kResultOk);
    if (holder != nullptr)
        static_cast<FUnknown*> (holder)->release();

    EXPECT_EQ (component->release(), 0u);
}

TEST_F (Vst3FactoryTest, CompatibilityObjectNamesNoOlderClasses)
{
    void* object = nullptr;
    ASSERT_EQ (factory->createInstance (compatibilityClass.toTUID(), pluginCompatibilityIid.toTUID(), &object), kResultOk);
    auto* compatibility = static_cast<IPluginCompatibility*> (object);

    MemoryStream stream;
    ASSERT_EQ (compatibility->getCompatibilityJSON (&stream), kResultOk);
    // The stream's bytes are taken as they are, with no terminator, and must spell an empty JSON
    // array.
    const std::string json (stream.getData(), (size_t) stream.getSize());
    EXPECT_EQ (json, "[]");

    // A null stream must be refused with kInvalidArgument.
    EXPECT_EQ (compatibility->getCompatibilityJSON (nullptr), kInvalidArgument);
    EXPECT_EQ (compatibility->release(), 0u);

    void* wrongInterface = nullptr;
    // Asking the compatibility class for IComponent must fail and leave the out pointer null.
    EXPECT_NE (factory->createInstance (compatibilityClass.toTUID(), Vst::IComponent::iid, &wrongInterface), kResultOk);
    EXPECT_EQ (wrongInterface, nullptr);
}

TEST_F (Vst3FactoryTest, WindowsStyleEntryPointsAnswerTrue)
{
    // Both Windows-named entry points must exist in this module and return true.
    for (auto* name : { "InitDll", "ExitDll" })
    {
        auto function = entryPoint<bool (*)()> (name);
        ASSERT_NE (function, nullptr) << name;
        EXPECT_TRUE (function()) << name;
    }
}
