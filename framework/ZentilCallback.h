#pragma once

namespace Zentil {

struct ZentilMidiEvent;

// What the plug-in object may ask of its host; each adapter implements what its host supports.
// Every operation has a do-nothing default.
//
// Threads: CB_getHostTempo may be called from any thread; CB_beginEdit, CB_performEdit and CB_endEdit come
// from the thread of the edit (the host's main thread for the editor); everything else, the two change
// reports below included, from the host's main thread.
class ZentilCallback {
public:
    // Hosted formats answered by CB_getHostedPluginType.
    enum HostedType { kNone = 0, kVST2 = 1, kVST3 = 2, kRTAS = 3, kAU = 4, kAAX = 5, kZentil = 6 };

    virtual void initCallback() {}
    virtual void CB_giveHostIdleTime() {}
    virtual bool CB_sendMidiEventToHost(ZentilMidiEvent*) { return false; }
    virtual bool CB_getHostVendorString(char*) { return false; }
    virtual bool CB_getHostProductString(char*) { return false; }
    virtual int CB_getHostVendorVersion() { return -1; }
    virtual bool CB_updateHostDisplay() { return false; }
    virtual bool CB_ioChanged() { return false; }
    virtual bool CB_setNumStereoInputs(int) { return false; }
    virtual bool CB_setNumStereoOutputs(int) { return false; }
    virtual bool CB_setOutputLatency(int) { return false; }
    virtual bool CB_beginEdit(int) { return false; }
    virtual bool CB_endEdit(int) { return false; }
    virtual void CB_performEdit(int, float) {}
    virtual float CB_getHostTempo() { return 10.0f; }
    virtual int CB_getHostedPluginType() const { return kNone; }
    virtual void CB_parameterInfoChanged(const char*) {}
    // Parameter values changed outside any call of the host's own (a preset or state loaded, the plug-in's
    // corrections after a load): the host should read them all again. Once per load.
    virtual void CB_parameterValuesChanged() {}
    // The saved state changed while no parameter did (a step of the pattern): the host should count its
    // project as modified.
    virtual void CB_setDirty() {}

protected:
    ~ZentilCallback() = default;
};

} // namespace Zentil
