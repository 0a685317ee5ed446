/*
 * Builds one AAX effect description for each plug-in in the Zentil list. Each description gets its
 * names, a category, auxiliary output stems and one algorithm component per supported stem layout,
 * and each component is tied to the matching native process procedure. describeAlgorithmComponent
 * declares every field of ZENTIL_AAX_PROCESS_CONTEXT and a property map with the product ID and
 * native plug-in ID. The parameters object comes from a per-index factory, so each instance knows
 * which description it serves, and the GUI comes from the editor wrapper.
 */
#include "adapters/aax/ZentilAAXDescriptions.h"

#include "adapters/aax/ZentilAAXContext.h"
#include "adapters/aax/Zentil_AAX_Editor_Wrapper.h"
#include "adapters/aax/Zentil_AAX_Wrapper.h"
#include "SDKs/CORE/WubrinString.h"
#include "framework/ZentilPluginList.h"

#include <algorithm>
#include <cstdio>

namespace {

using Field = ZENTIL_AAX_PROCESS_CONTEXT::Field;

// Set as the collection's manufacturer name once every effect has been described.
constexpr const char* kManufacturerName = "gundlar Audio";
// Given as the manufacturer property of every component.
constexpr AAX::CTypeID kManufacturerID = AAX::fourCC("wUbr");

// Entry i is create_i, which builds the wrapper for list index i; the host's factory takes no
// argument, so the index has to live in the function itself.
AAX::IEffectParameters* (*const kFactories[10])() = {
    Zentil_AAX_Wrapper::create_0, Zentil_AAX_Wrapper::create_1, Zentil_AAX_Wrapper::create_2,
    Zentil_AAX_Wrapper::create_3, Zentil_AAX_Wrapper::create_4, Zentil_AAX_Wrapper::create_5,
    Zentil_AAX_Wrapper::create_6, Zentil_AAX_Wrapper::create_7, Zentil_AAX_Wrapper::create_8,
    Zentil_AAX_Wrapper::create_9,
};

// Gives "com.<vendor>.<name>" in lower case with spaces as underscores: vendor "Ab Cd" and name
// "My Fx" give "com.ab_cd.my_fx".
Wubrin::String effectID(const Zentil::ZentilFX_Description& d)
{
    Wubrin::String id("com.%s.%s", d.vendor, d.name);
    id.toLower();
    std::replace(id.begin(), id.end(), ' ', '_');
    return id;
}

// Declares all nine context fields. Side chain and MIDI-in are still declared, as 4-byte private
// data, when a plug-in does not use them, so every field index exists in every component.
void describeAlgorithmComponent(AAX::IComponentDescriptor& component, const Zentil::ZentilFX_Description& d,
                                uint32_t inputStem, uint32_t outputStem)
{
    component.AddAudioIn(Field::kAudioIn);
    component.AddAudioOut(Field::kAudioOut);
    if (d.hasSideChain)
        component.AddSideChainIn(Field::kSideChain);
    else
        component.AddPrivateData(Field::kSideChain, 4, 0);
    if (d.pluginType == Zentil::kPluginTypeMidiEffect || d.pluginType == Zentil::kPluginTypeInstrument) {
        const Wubrin::String node("%sMidi In", d.name);
        component.AddMIDINode(Field::kMidiIn, AAX::kMIDINodeLocalInput, node.c_str(), 0xFFFF);
    } else {
        component.AddPrivateData(Field::kMidiIn, 4, 0);
    }
    component.AddMIDINode(Field::kTransport, AAX::kMIDINodeTransport, "Transport", 0xFFFF);
    component.AddAudioBufferLength(Field::kBufferLength);
    component.AddSampleRate(Field::kSampleRate);
    component.AddDataInPort(Field::kBypassPort, 4, AAX::kDataInPortUnbuffered);
    // Eight bytes hold the wrapper pointer that the parameters object writes in ResetFieldData and
    // processBatch reads.
    component.AddPrivateData(Field::kWrapper, 8, 0);

    AAX::IPropertyMap* properties = component.NewPropertyMap();
    // Without a property map no process procedure is registered for this layout.
    if (!properties)
        return;
    const int64_t id = d.pluginId;
    properties->AddProperty(AAX::kPropertyManufacturerID, kManufacturerID);
    properties->AddProperty(AAX::kPropertyProductID, id);
    properties->AddProperty(AAX::kPropertyCanBypass, 1);
    if (d.hasSideChain)
        properties->AddProperty(AAX::kPropertySupportsSideChainInput, 1);
    properties->AddProperty(AAX::kPropertyInputStemFormat, inputStem);
    properties->AddProperty(AAX::kPropertyOutputStemFormat, outputStem);
    // The native ID is the product ID plus 0 for mono-mono, 1 for mono-stereo and 2 for
    // stereo-stereo, so pluginId 100 gives 100, 101 and 102.
    if (inputStem == AAX::kStemFormatStereo && outputStem == AAX::kStemFormatStereo) {
        properties->AddProperty(AAX::kPropertyPlugInIDNative, id + 2);
        component.AddProcessProc_Native(Zentil_AAX_Wrapper::static_process, properties);
    } else if (inputStem == AAX::kStemFormatMono && outputStem == AAX::kStemFormatStereo) {
        properties->AddProperty(AAX::kPropertyPlugInIDNative, id + 1);
        component.AddProcessProc_Native(Zentil_AAX_Wrapper::static_process_mono_to_stereo, properties);
    } else if (inputStem == AAX::kStemFormatMono && outputStem == AAX::kStemFormatMono) {
        properties->AddProperty(AAX::kPropertyPlugInIDNative, id);
        component.AddProcessProc_Native(Zentil_AAX_Wrapper::static_process_mono_to_mono, properties);
    }
}

} // namespace

// Returns the null-object error for a missing collection; otherwise result holds the last
// AddEffect's result, or the null-object error when a descriptor could not be made.
AAX::Result describeZentilAAXEffects(AAX::ICollection* collection)
{
    if (!collection)
        return AAX::kErrorNullObject;
    // Stays "Zentil_AAX" only when the list is empty; otherwise it becomes the first plug-in's
    // name.
    Wubrin::String packageName = Wubrin::String::fromText("Zentil_AAX");
    AAX::Result result = AAX::kSuccess;
    const Zentil::ZentilPluginList list = getZentilPluginList();
    for (int i = 0; i < list.getCount(); ++i) {
        const Zentil::ZentilFX_Description d = list[i];
        if (i == 0)
            packageName = Wubrin::String::fromText(d.name);
        const Wubrin::String id = effectID(d);
        AAX::IEffectDescriptor* effect = collection->NewDescriptor();
        if (!effect) {
            result = AAX::kErrorNullObject;
            break;
        }
        AAX::IComponentDescriptor* component = effect->NewComponentDescriptor();
        if (!component) {
            result = AAX::kErrorNullObject;
            continue;
        }
        Wubrin::String name("%s (AAX)", d.name);
        effect->AddName(name.c_str());
        // Names are added longest first: "<name> (AAX)", then that name shortened to 24, 16, 12, 8
        // and 4 characters, so the host can pick one that fits.
        for (int limit : {24, 16, 12, 8, 4}) {
            Wubrin::shortenString(name, limit);
            effect->AddName(name.c_str());
        }
        effect->AddCategory(d.pluginType == Zentil::kPluginTypeInstrument ? AAX::kCategorySWGenerators
                                                                          : AAX::kCategoryNone);
        // Adds one stereo aux stem per output after the first: stereoOutputs 3 adds "<name> Out2"
        // and "<name> Out3".
        for (int k = 2; k <= d.stereoOutputs; ++k) {
            char text[128];
            std::snprintf(text, sizeof text, "%s Out%i", d.name, k);
            component->AddAuxOutputStem(Field::kBypassPort, AAX::kStemFormatStereo, text);
        }
        // Instruments get no mono-to-mono component; every plug-in gets mono-to-stereo and
        // stereo-to-stereo.
        if (d.pluginType != Zentil::kPluginTypeInstrument) {
            describeAlgorithmComponent(*component, d, AAX::kStemFormatMono, AAX::kStemFormatMono);
            effect->AddComponent(component);
            // One component descriptor is reused for each layout, so it is cleared before the next
            // layout is described into it.
            component->Clear();
        }
        describeAlgorithmComponent(*component, d, AAX::kStemFormatMono, AAX::kStemFormatStereo);
        effect->AddComponent(component);
        component->Clear();
        describeAlgorithmComponent(*component, d, AAX::kStemFormatStereo, AAX::kStemFormatStereo);
        effect->AddComponent(component);

        // Plug-ins past index 9 all share create_9.
        effect->AddProcPtr(reinterpret_cast<void*>(kFactories[std::min(i, 9)]), AAX::kProcPtrEffectParameters);
        effect->AddProcPtr(reinterpret_cast<void*>(&Zentil_AAX_Editor_Wrapper::Create), AAX::kProcPtrEffectGUI);
        result = collection->AddEffect(id.c_str(), effect);
    }
    collection->SetManufacturerName(kManufacturerName);
    collection->AddPackageName(packageName.c_str());
    collection->SetPackageVersion(1);
    return result;
}
