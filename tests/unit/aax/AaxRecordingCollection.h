#pragma once

#include "ICollection.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A host's side of an AAX registration that records every call the module makes, in order, as
// one line of text each ("c0.addAudioIn 0"). Any call can be made to fail: the first call whose
// line starts with the refusal text is refused (a null object or refusalCode).
namespace aaxtest
{
using namespace pyrelith::aax;

inline constexpr Result refusalCode = -100;

struct CallLog
{
    std::vector<std::string> calls;
    std::string refuse;
    // Called with each call as it is recorded, for hosts that act in the middle of a registration.
    std::function<void (const std::string&)> onCall;

    // Records the call; false when it is the one to refuse.
    bool record (const std::string& call);
};

std::string hex (std::uint32_t value);

class RecordingPropertyMap final : public IPropertyMap
{
public:
    RecordingPropertyMap (CallLog& log, std::string name);

    bool getProperty (PropertyId property, PropertyValue& value) const override;
    Result addProperty (PropertyId property, PropertyValue value) override;

    const std::string name;
    std::map<PropertyId, PropertyValue> values;

private:
    CallLog& log;
};

class RecordingComponent final : public IComponentDescriptor
{
public:
    RecordingComponent (CallLog& log, std::string name);

    Result addAudioIn (FieldIndex field) override;
    Result addAudioOut (FieldIndex field) override;
    Result addAudioBufferLength (FieldIndex field) override;
    Result addDataInPort (FieldIndex field, std::uint32_t sizeInBytes, DataPortType type) override;
    Result addMidiNode (FieldIndex field, MidiNodeType type, const char* name, std::uint32_t channelMask) override;
    Result addPrivateData (FieldIndex field, std::uint32_t sizeInBytes, PrivateDataOptions options) override;
    IPropertyMap* newPropertyMap() override;
    Result addProcessProcedure (ProcessProcedure process, IPropertyMap* properties,
                                InstanceInitProcedure instanceInit, BackgroundProcedure background) override;

    const std::string name;
    std::deque<RecordingPropertyMap> propertyMaps;
    ProcessProcedure process = nullptr;

private:
    Result recorded (const std::string& call);

    CallLog& log;
};

class RecordingEffect final : public IEffectDescriptor
{
public:
    explicit RecordingEffect (CallLog& log);

    Result addName (const char* name) override;
    Result addCategory (std::uint32_t category) override;
    Result addProcedure (CreateProcedure procedure, ProcedureId id) override;
    IComponentDescriptor* newComponentDescriptor() override;
    Result addComponent (IComponentDescriptor* component) override;

    std::deque<RecordingComponent> components;
    std::map<ProcedureId, CreateProcedure> procedures;

private:
    CallLog& log;
};

// What the host answers about stem formats.
struct FeatureAnswers
{
    SupportLevel level = SupportLevel::byProperty;
    bool offersProperties = true;
    std::map<StemFormat, SupportLevel> formats;
};

class RecordingFeatureInfo final : public IFeatureInfo
{
public:
    RecordingFeatureInfo (CallLog& log, FeatureAnswers answers);

    Result supportLevel (SupportLevel& level) const override;
    const IPropertyMap* acquireProperties() const override;
    void releaseProperties (const IPropertyMap* properties) const override;

    mutable int propertiesHeld = 0;

private:
    CallLog& log;
    const FeatureAnswers answers;
    mutable std::deque<RecordingPropertyMap> maps;
};

class RecordingDescriptionHost final : public IDescriptionHost
{
public:
    // Without answers the host has no stem-format feature information.
    RecordingDescriptionHost (CallLog& log, std::optional<FeatureAnswers> answers);

    const IFeatureInfo* acquireFeatureProperties (FeatureId feature) const override;
    void releaseFeatureProperties (const IFeatureInfo* info) const override;

    mutable int featureInfoHeld = 0;
    std::optional<RecordingFeatureInfo> featureInfo;

private:
    CallLog& log;
};

class RecordingCollection final : public ICollection
{
public:
    // Without a description host the collection offers none.
    explicit RecordingCollection (CallLog& log, const RecordingDescriptionHost* host = nullptr);

    const IDescriptionHost* descriptionHost() const override;
    IEffectDescriptor* newDescriptor() override;
    Result addEffect (const char* effectId, IEffectDescriptor* effect) override;
    Result setManufacturerName (const char* name) override;
    Result addPackageName (const char* name) override;
    Result setPackageVersion (std::uint32_t version) override;

    std::deque<RecordingEffect> effects;

private:
    Result recorded (const std::string& call);

    CallLog& log;
    const RecordingDescriptionHost* host;
};
} // namespace aaxtest
