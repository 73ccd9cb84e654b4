#pragma once

#include "IPropertyMap.h"

namespace pyrelith::aax
{
// One processing component of an effect: the fields of its algorithm context, its properties
// and its process procedure. Owned by the effect descriptor that made it.
class IComponentDescriptor
{
public:
    virtual Result addAudioIn (FieldIndex field) = 0;
    virtual Result addAudioOut (FieldIndex field) = 0;
    virtual Result addAudioBufferLength (FieldIndex field) = 0;
    virtual Result addDataInPort (FieldIndex field, std::uint32_t sizeInBytes, DataPortType type) = 0;
    virtual Result addMidiNode (FieldIndex field, MidiNodeType type, const char* name, std::uint32_t channelMask) = 0;
    virtual Result addPrivateData (FieldIndex field, std::uint32_t sizeInBytes, PrivateDataOptions options) = 0;

    // A new, empty map owned by this descriptor; null when the host refuses.
    virtual IPropertyMap* newPropertyMap() = 0;

    // Registers the process procedure for the components the properties describe; a null
    // instance-initialisation or background procedure means none.
    virtual Result addProcessProcedure (ProcessProcedure process,
                                        IPropertyMap* properties,
                                        InstanceInitProcedure instanceInit,
                                        BackgroundProcedure background) = 0;

protected:
    ~IComponentDescriptor() = default;
};
} // namespace pyrelith::aax
