/*
 * Implements the recording host: each interface call becomes one text line in a shared CallLog,
 * and whether that line was refused decides the result or returned object. Effects, components and
 * property maps live in deques owned by their parent, so pointers handed to the module stay valid
 * as more are made. Pointers passed back later are named by comparing addresses. Acquire and
 * release counters in mutable fields let tests check that the module released what it took.
 */
#include "AaxRecordingCollection.h"

#include <cstdio>

namespace aaxtest
{
// The call is logged and onCall runs before the refusal check, so a refused call still appears in
// calls. Clearing refuse makes only the first matching call fail: with refuse "c0.addAudioIn",
// "c0.addAudioIn 0" is refused and a later "c0.addAudioIn 1" succeeds. An empty refuse refuses
// nothing.
bool CallLog::record (const std::string& call)
{
    calls.push_back (call);

    if (onCall)
        onCall (call);

    if (refuse.empty() || call.rfind (refuse, 0) != 0)
        return true;

    refuse.clear();
    return false;
}

std::string hex (std::uint32_t value)
{
    // Sixteen bytes hold the longest result, "0xffffffff" and its terminator; 255 prints as
    // "0xff".
    char text[16];
    std::snprintf (text, sizeof (text), "0x%x", value);
    return text;
}

namespace
{
std::string number (std::int64_t value)
{
    return std::to_string (value);
}

// An exact int64 uses the overload above; any other argument type, enums and unsigned fields
// alike, matches this template and prints through an int64 cast.
template <typename Enum>
std::string number (Enum value)
{
    return std::to_string (static_cast<std::int64_t> (value));
}

std::string text (const char* s)
{
    return s == nullptr ? std::string ("(null)") : std::string (s);
}

// Procedures log only as "set" or "none", so recorded lines never depend on addresses.
std::string procedure (const void* p)
{
    return p == nullptr ? "none" : "set";
}
} // namespace

//==============================================================================
RecordingPropertyMap::RecordingPropertyMap (CallLog& l, std::string n)
    : name (std::move (n)), log (l)
{
}

bool RecordingPropertyMap::getProperty (PropertyId property, PropertyValue& value) const
{
    // Lookups are logged but cannot be refused, since the record result is ignored.
    log.record (name + ".get " + hex (static_cast<std::uint32_t> (property)));
    const auto found = values.find (property);

    // A missing property returns false and leaves value untouched.
    if (found == values.end())
        return false;

    value = found->second;
    return true;
}

Result RecordingPropertyMap::addProperty (PropertyId property, PropertyValue value)
{
    // A refused add stores nothing; otherwise a repeated id overwrites the earlier value.
    if (! log.record (name + ".add " + number (property) + " " + hex (static_cast<std::uint32_t> (value))))
        return refusalCode;

    values[property] = value;
    return result::success;
}

//==============================================================================
RecordingComponent::RecordingComponent (CallLog& l, std::string n)
    : name (std::move (n)), log (l)
{
}

Result RecordingComponent::recorded (const std::string& call)
{
    // Every component line carries its name as prefix, so addAudioIn 0 on c0 logs "c0.addAudioIn
    // 0".
    return log.record (name + "." + call) ? result::success : refusalCode;
}

Result RecordingComponent::addAudioIn (FieldIndex field)
{
    return recorded ("addAudioIn " + number (field));
}

Result RecordingComponent::addAudioOut (FieldIndex field)
{
    return recorded ("addAudioOut " + number (field));
}

Result RecordingComponent::addAudioBufferLength (FieldIndex field)
{
    return recorded ("addAudioBufferLength " + number (field));
}

Result RecordingComponent::addDataInPort (FieldIndex field, std::uint32_t sizeInBytes, DataPortType type)
{
    return recorded ("addDataInPort " + number (field) + " size " + number (sizeInBytes) + " type " + number (type));
}

Result RecordingComponent::addMidiNode (FieldIndex field, MidiNodeType type, const char* nodeName, std::uint32_t channelMask)
{
    return recorded ("addMidiNode " + number (field) + " type " + number (type) + " name " + text (nodeName)
                     + " mask " + hex (channelMask));
}

Result RecordingComponent::addPrivateData (FieldIndex field, std::uint32_t sizeInBytes, PrivateDataOptions options)
{
    return recorded ("addPrivateData " + number (field) + " size " + number (sizeInBytes) + " options "
                     + number (options));
}

IPropertyMap* RecordingComponent::newPropertyMap()
{
    if (! log.record (name + ".newPropertyMap"))
        return nullptr;

    // Maps are numbered by the count before insertion: the first from c0 is c0.p0, the next c0.p1.
    // A refused call adds none, so numbering does not skip.
    return &propertyMaps.emplace_back (log, name + ".p" + number ((std::int64_t) propertyMaps.size()));
}

Result RecordingComponent::addProcessProcedure (ProcessProcedure processProcedure, IPropertyMap* properties,
                                                InstanceInitProcedure instanceInit, BackgroundProcedure background)
{
    std::string mapName = "(unknown)";

    // The map is found by address among this component's own maps; a pointer from elsewhere stays
    // "(unknown)", and null becomes "(null)" below.
    for (auto& map : propertyMaps)
        if (&map == properties)
            mapName = map.name;

    if (properties == nullptr)
        mapName = "(null)";

    // Stored before recording, so the procedure is kept even when the call is refused.
    process = processProcedure;
    return recorded ("addProcessProcedure " + procedure (reinterpret_cast<const void*> (processProcedure)) + " "
                     + mapName + " init " + procedure (reinterpret_cast<const void*> (instanceInit))
                     + " background " + procedure (reinterpret_cast<const void*> (background)));
}

//==============================================================================
RecordingEffect::RecordingEffect (CallLog& l)
    : log (l)
{
}

Result RecordingEffect::addName (const char* name)
{
    return log.record ("effect.addName " + text (name)) ? result::success : refusalCode;
}

Result RecordingEffect::addCategory (std::uint32_t category)
{
    return log.record ("effect.addCategory " + hex (category)) ? result::success : refusalCode;
}

Result RecordingEffect::addProcedure (CreateProcedure createProcedure, ProcedureId id)
{
    // Stored before recording, so a refused call still keeps the procedure; a repeated id replaces
    // the earlier one.
    procedures[id] = createProcedure;
    return log.record ("effect.addProcedure " + number (id) + " " + procedure (reinterpret_cast<const void*> (createProcedure)))
               ? result::success
               : refusalCode;
}

IComponentDescriptor* RecordingEffect::newComponentDescriptor()
{
    // The name is taken before recording, so a refused call adds no component and the next attempt
    // reuses the same name.
    const auto name = "c" + number ((std::int64_t) components.size());

    if (! log.record ("effect.newComponentDescriptor " + name))
        return nullptr;

    return &components.emplace_back (log, name);
}

Result RecordingEffect::addComponent (IComponentDescriptor* component)
{
    std::string name = "(unknown)";

    for (auto& c : components)
        if (&c == component)
            name = c.name;

    return log.record ("effect.addComponent " + name) ? result::success : refusalCode;
}

//==============================================================================
RecordingFeatureInfo::RecordingFeatureInfo (CallLog& l, FeatureAnswers a)
    : log (l), answers (std::move (a))
{
}

Result RecordingFeatureInfo::supportLevel (SupportLevel& level) const
{
    log.record ("feature.supportLevel");
    // Refusal is ignored here; the configured level is always returned with success.
    level = answers.level;
    return result::success;
}

const IPropertyMap* RecordingFeatureInfo::acquireProperties() const
{
    log.record ("feature.acquireProperties");

    if (! answers.offersProperties)
        return nullptr;

    // Each acquire builds a fresh map holding each configured format's support property set to its
    // level; earlier maps stay valid in the deque.
    auto& map = maps.emplace_back (log, "featureProperties");

    for (const auto& [format, level] : answers.formats)
        map.values[supportPropertyFor (format)] = static_cast<PropertyValue> (level);

    // Rises per map handed out and falls per non-null release, so it returns to zero once every
    // acquired map is released.
    ++propertiesHeld;
    return &map;
}

void RecordingFeatureInfo::releaseProperties (const IPropertyMap* properties) const
{
    log.record ("feature.releaseProperties");

    if (properties != nullptr)
        --propertiesHeld;
}

//==============================================================================
RecordingDescriptionHost::RecordingDescriptionHost (CallLog& l, std::optional<FeatureAnswers> answers)
    : log (l)
{
    if (answers.has_value())
        featureInfo.emplace (l, *answers);
}

const IFeatureInfo* RecordingDescriptionHost::acquireFeatureProperties (FeatureId feature) const
{
    log.record ("host.acquireFeatureProperties " + number (feature));

    // The feature id is only logged: any id gets the same info object, or null when built without
    // answers.
    if (! featureInfo.has_value())
        return nullptr;

    ++featureInfoHeld;
    return &*featureInfo;
}

void RecordingDescriptionHost::releaseFeatureProperties (const IFeatureInfo* info) const
{
    log.record ("host.releaseFeatureProperties");

    if (info != nullptr)
        --featureInfoHeld;
}

//==============================================================================
RecordingCollection::RecordingCollection (CallLog& l, const RecordingDescriptionHost* h)
    : log (l), host (h)
{
}

Result RecordingCollection::recorded (const std::string& call)
{
    return log.record ("collection." + call) ? result::success : refusalCode;
}

const IDescriptionHost* RecordingCollection::descriptionHost() const
{
    // Refusal is ignored; the host may be null.
    log.record ("collection.descriptionHost");
    return host;
}

IEffectDescriptor* RecordingCollection::newDescriptor()
{
    if (! log.record ("collection.newDescriptor"))
        return nullptr;

    return &effects.emplace_back (log);
}

Result RecordingCollection::addEffect (const char* effectId, IEffectDescriptor* effect)
{
    // Only the most recently created descriptor counts as the collection's own; an earlier one, or
    // null, logs as "(another descriptor)".
    const auto known = ! effects.empty() && effect == &effects.back();
    return recorded ("addEffect " + text (effectId) + (known ? " (its descriptor)" : " (another descriptor)"));
}

Result RecordingCollection::setManufacturerName (const char* name)
{
    return recorded ("setManufacturerName " + text (name));
}

Result RecordingCollection::addPackageName (const char* name)
{
    return recorded ("addPackageName " + text (name));
}

Result RecordingCollection::setPackageVersion (std::uint32_t version)
{
    return recorded ("setPackageVersion " + hex (version));
}
} // namespace aaxtest
