/*
 * Loads the built AAX module with dlopen once for the whole suite, resolves its exported entry
 * points by name and drives them as a host would. The loaded module is static and shared by every
 * test, so each test must leave it not started; TearDown checks this and TearDownTestSuite asks
 * whether it can be unloaded before closing it. The tests cover the start-up and shut-down states,
 * a full registration compared with the expected call list, null arguments, a collection that
 * refuses, and the busy answer given while a registration is still running. A last test compares
 * the AAX bundle's resources with the VST3 bundle's, file by file.
 */
#include "AaxExpectedCalls.h"
#include "FilmstripStore.h"
#include "ModuleEntryPoints.h"
#include "TaskbarComponent.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <thread>

using namespace aaxtest;

namespace
{
// The built AAX module, loaded and resolved by name exactly as a host loads it.
struct LoadedModule
{
    // Each pointer is filled by resolve from the symbol of the same name; null means the symbol
    // was not found.
    void* handle = nullptr;
    entry::Startup startup = nullptr;
    entry::Shutdown shutdown = nullptr;
    entry::RegisterPlugin registerPlugin = nullptr;
    entry::RegisterComponent registerComponent = nullptr;
    entry::GetClassFactory getClassFactory = nullptr;
    entry::CanUnloadNow canUnloadNow = nullptr;
    entry::GetSdkVersion getSdkVersion = nullptr;

    // dlsym returns void*, so the result is cast to the function-pointer type. EXPECT rather than
    // ASSERT, so every missing name is reported, not only the first.
    template <typename Function>
    void resolve (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (dlsym (handle, name));
        EXPECT_NE (function, nullptr) << name;
    }

    // Resolves all seven before checking, then gives true only if every one was found.
    bool resolveAll()
    {
        resolve (startup, startupName);
        resolve (shutdown, shutdownName);
        resolve (registerPlugin, registerPluginName);
        resolve (registerComponent, registerComponentName);
        resolve (getClassFactory, getClassFactoryName);
        resolve (canUnloadNow, canUnloadNowName);
        resolve (getSdkVersion, getSdkVersionName);
        return startup && shutdown && registerPlugin && registerComponent && getClassFactory && canUnloadNow
               && getSdkVersion;
    }
};

// Any non-null address serves as the host's identity.
const auto* const host = reinterpret_cast<const HostContext*> (&mono);

class AaxModule : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW resolves all of the module's symbols at load, so a missing dependency fails
        // here rather than at a later call; RTLD_LOCAL keeps its symbols from serving later loads.
        module.handle = dlopen (PYRELITH_AAX_BINARY, RTLD_NOW | RTLD_LOCAL);
        // An ASSERT here returns only from this function, leaving the handle null; SetUp then
        // skips each test instead of calling through null pointers.
        ASSERT_NE (module.handle, nullptr) << dlerror();
        ASSERT_TRUE (module.resolveAll());
    }

    // A host unloads a module once it says it can be unloaded.
    static void TearDownTestSuite()
    {
        if (module.handle == nullptr)
            return;

        // Only after canUnloadNow answers success is the module closed, as a host does.
        EXPECT_EQ (module.canUnloadNow (host), result::success);
        EXPECT_EQ (dlclose (module.handle), 0);
        // Cleared, so no stale handle or pointer survives the close.
        module = {};
    }

    void SetUp() override
    {
        if (module.handle == nullptr || ! module.resolveAll())
            GTEST_SKIP() << "the module did not load";
    }

    // Every test leaves the module as it found it: not started.
    void TearDown() override
    {
        // A module that is not started answers notStarted; one left started would answer success,
        // failing here while also being shut down before the next test.
        EXPECT_EQ (module.shutdown (host), result::notStarted);
    }

    // One instance for the whole suite, loaded in SetUpTestSuite and shared by every test.
    static inline LoadedModule module;
};

// The calls that need a started module, each answering result::notStarted before start-up and
// after shut-down without touching the collection or the objects given.
void expectNotStarted (const LoadedModule& m)
{
    CallLog log;
    RecordingCollection collection (log);
    // The out-parameters start non-null, so seeing them null afterwards proves the call cleared
    // them.
    void* component = &log;
    void* factory = &log;
    const ClassId id {};

    EXPECT_EQ (m.registerPlugin (host, &collection), result::notStarted);
    // Checked at once: a refused registration must not reach the collection at all.
    EXPECT_TRUE (log.calls.empty());
    EXPECT_EQ (m.registerComponent (host, 0, &component), result::notStarted);
    EXPECT_EQ (component, nullptr);
    EXPECT_EQ (m.getClassFactory (host, &id, &id, &factory), result::notStarted);
    EXPECT_EQ (factory, nullptr);
    EXPECT_EQ (m.shutdown (host), result::notStarted);
}
} // namespace

TEST_F (AaxModule, RegistersThePluginThroughItsExports)
{
    std::uint64_t version = 0;
    EXPECT_EQ (module.getSdkVersion (&version), result::success);
    // Answered before start-up; the version needs no started module.
    EXPECT_EQ (version, interfaceVersion);

    ASSERT_EQ (module.startup (host), result::success);

    CallLog log;
    RecordingCollection collection (log);
    EXPECT_EQ (module.registerPlugin (host, &collection), result::success);
    // false, because the module's own processor is not watched and logs nothing.
    EXPECT_EQ (log.calls, expectedRegistration (false));

    // The procedures it registered can be called; without the platform library they make nothing.
    const auto& effect = collection.effects.at (0);
    EXPECT_EQ (effect.procedures.at (ProcedureId::createEffectGui)(), nullptr);
    EXPECT_EQ (effect.procedures.at (ProcedureId::createEffectParameters)(), nullptr);

    // A second registration describes the same again: nothing of the first stayed behind.
    CallLog again;
    RecordingCollection secondCollection (again);
    // Compared with the first log, so any state the first registration left behind would show as a
    // difference.
    EXPECT_EQ (module.registerPlugin (host, &secondCollection), result::success);
    EXPECT_EQ (again.calls, log.calls);

    void* component = &log;
    void* factory = &log;
    const ClassId id {};
    // Started, but with no such objects to give: noSuchObject, with the out-parameters cleared.
    EXPECT_EQ (module.registerComponent (host, 0, &component), result::noSuchObject);
    EXPECT_EQ (component, nullptr);
    EXPECT_EQ (module.getClassFactory (host, &id, &id, &factory), result::noSuchObject);
    EXPECT_EQ (factory, nullptr);
    EXPECT_EQ (module.canUnloadNow (host), result::success);

    EXPECT_EQ (module.shutdown (host), result::success);
}

TEST_F (AaxModule, RefusesCallsOutsideStartupAndShutdown)
{
    expectNotStarted (module);

    ASSERT_EQ (module.startup (host), result::success);
    // A second start is refused, and the first one still holds, since the shut-down that follows
    // succeeds.
    EXPECT_EQ (module.startup (host), result::alreadyStarted);
    ASSERT_EQ (module.shutdown (host), result::success);

    expectNotStarted (module);

    // Answers that do not depend on the module being started.
    std::uint64_t version = 0;
    EXPECT_EQ (module.getSdkVersion (&version), result::success);
    EXPECT_EQ (module.canUnloadNow (host), result::success);

    // Started again, it registers again.
    ASSERT_EQ (module.startup (host), result::success);
    CallLog log;
    RecordingCollection collection (log);
    EXPECT_EQ (module.registerPlugin (host, &collection), result::success);
    EXPECT_EQ (module.shutdown (host), result::success);
}

TEST_F (AaxModule, NullPointersGetAnError)
{
    CallLog log;
    RecordingCollection collection (log);
    void* out = &log;
    const ClassId id {};
    const auto& m = module;

    // Each entry passes exactly one null pointer, and each must be rejected with nullArgument.
    const std::pair<const char*, std::function<Result()>> calls[] = {
        { "startup", [&] { return m.startup (nullptr); } },
        { "shutdown", [&] { return m.shutdown (nullptr); } },
        { "registerPlugin host", [&] { return m.registerPlugin (nullptr, &collection); } },
        { "registerPlugin collection", [&] { return m.registerPlugin (host, nullptr); } },
        { "registerComponent host", [&] { return m.registerComponent (nullptr, 0, &out); } },
        { "registerComponent out", [&] { return m.registerComponent (host, 0, nullptr); } },
        { "getClassFactory host", [&] { return m.getClassFactory (nullptr, &id, &id, &out); } },
        { "getClassFactory class", [&] { return m.getClassFactory (host, nullptr, &id, &out); } },
        { "getClassFactory interface", [&] { return m.getClassFactory (host, &id, nullptr, &out); } },
        { "getClassFactory out", [&] { return m.getClassFactory (host, &id, &id, nullptr); } },
        { "canUnloadNow", [&] { return m.canUnloadNow (nullptr); } },
        { "getSdkVersion", [&] { return m.getSdkVersion (nullptr); } },
    };

    // Before start-up and while started alike.
    for (const auto started : { false, true })
    {
        // The second pass starts the module, so the same calls are checked while it is started.
        if (started)
        {
            ASSERT_EQ (m.startup (host), result::success);
        }

        for (const auto& [name, call] : calls)
            EXPECT_EQ (call(), result::nullArgument) << name << (started ? " (started)" : "");
    }

    // No null-argument call may reach the collection.
    EXPECT_TRUE (log.calls.empty());
    // The started pass left the module running, so it is shut down here.
    EXPECT_EQ (m.shutdown (host), result::success);
}

TEST_F (AaxModule, ACollectionThatRefusesTheDescriptorGetsAnError)
{
    ASSERT_EQ (module.startup (host), result::success);

    for (const auto* refused : { "collection.newDescriptor", "collection.addEffect" })
    {
        CallLog log;
        log.refuse = refused;
        RecordingCollection collection (log);
        EXPECT_NE (module.registerPlugin (host, &collection), result::success) << refused;
        // The registration stopped before its last step, the package version.
        EXPECT_NE (log.calls.back().rfind ("collection.setPackageVersion", 0), 0u) << refused;
    }

    EXPECT_EQ (module.shutdown (host), result::success);
}

// While a registration runs, the module is busy: a host calling back into it from inside the
// registration, or asking from another thread whether it can unload, is told so and the
// registration goes on undisturbed.
TEST_F (AaxModule, IsBusyWhileARegistrationRuns)
{
    ASSERT_EQ (module.startup (host), result::success);

    std::vector<std::pair<const char*, Result>> answers;
    CallLog inner;
    RecordingCollection innerCollection (inner);
    const auto& m = module;

    CallLog log;
    // The hook runs for every logged call; reacting only to the descriptor request re-enters the
    // module partway through the registration.
    log.onCall = [&] (const std::string& call)
    {
        if (call != "collection.newDescriptor")
            return;

        // All must answer busy. Because shut-down and start-up are refused, the outer registration
        // still finds the module started.
        answers = { { "shutdown", m.shutdown (host) },
                    { "startup", m.startup (host) },
                    { "registerPlugin", m.registerPlugin (host, &innerCollection) },
                    { "canUnloadNow", m.canUnloadNow (host) } };

        // Asked from another thread as well, so the busy state holds for every thread, not only
        // the one running the registration. The join keeps answers from being touched by two
        // threads at once.
        std::thread other ([&] { answers.emplace_back ("canUnloadNow elsewhere", m.canUnloadNow (host)); });
        other.join();
    };

    RecordingCollection collection (log);
    EXPECT_EQ (module.registerPlugin (host, &collection), result::success);
    // Cleared so that later logging cannot re-enter the module.
    log.onCall = nullptr;
    EXPECT_EQ (log.calls, expectedRegistration (false));
    // The nested registration was refused before it made any call on its collection.
    EXPECT_TRUE (inner.calls.empty());

    // Four answers from inside the registration plus the one from the other thread.
    ASSERT_EQ (answers.size(), 5u);

    for (const auto& [name, answer] : answers)
        EXPECT_EQ (answer, result::busy) << name;

    // Once the registration returns, the module is no longer busy.
    EXPECT_EQ (module.canUnloadNow (host), result::success);
    EXPECT_EQ (module.shutdown (host), result::success);
}

//==============================================================================
// Beside its module the AAX bundle carries exactly what the VST3 bundle does: skin and manual.
TEST (AaxBundle, HoldsTheVst3BundlesSkinAndManual)
{
#if ! defined (PYRELITH_VST3_BINARY)
    GTEST_SKIP() << "this build has no VST3 bundle";
#else
    // Both resource folders are found the way the plug-in finds them at run time, from the module
    // binary's path.
    const auto vst3 = findResourcesFolderFor (juce::File (PYRELITH_VST3_BINARY));
    const auto aax = findResourcesFolderFor (juce::File (PYRELITH_AAX_BINARY));

    // The AAX resources sit in a Resources folder next to the parent of the module's own folder.
    ASSERT_EQ (aax, juce::File (PYRELITH_AAX_BINARY).getParentDirectory().getSiblingFile ("Resources"));
    EXPECT_TRUE (aax.getChildFile (TaskbarComponent::manualFileName).existsAsFile());

    // Relative paths, sorted case-sensitively, so the two lists compare the same whatever order
    // the directory iterator returns.
    const auto filesBelow = [] (const juce::File& root)
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles))
            names.add (entry.getFile().getRelativePathFrom (root));

        names.sort (false);
        return names;
    };

    const auto names = filesBelow (vst3);
    ASSERT_EQ (filesBelow (aax), names);

    // The same names are not enough: every file must also match its VST3 twin byte for byte.
    for (const auto& name : names)
        EXPECT_TRUE (aax.getChildFile (name).hasIdenticalContentTo (vst3.getChildFile (name))) << name;
#endif
}
