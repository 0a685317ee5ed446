#pragma once
// The plug-in's editor object as the shell drives it: it takes the effect panel at once, refreshes the
// level meters every 25 ms of processed audio while the window is open, mirrors the bypass state onto the
// window's button and is told after a state load. The window itself is built only when a host opens it.
//
// notifyProcessedSamples runs on the audio thread; it only stores values, the window's idle reads them.

#include <atomic>

namespace Zentil {
class ZentilOS;
}
namespace Ambri {
class CFXGenericEditor;
}
class CDiruvudev_ZentilPlugin;

class CFXEditorWrapper {
public:
    explicit CFXEditorWrapper(Zentil::ZentilOS* plugin);
    virtual ~CFXEditorWrapper();
    CFXEditorWrapper(const CFXEditorWrapper&) = delete;
    CFXEditorWrapper& operator=(const CFXEditorWrapper&) = delete;

    // True while a window shows the editor; the audio thread may ask.
    bool isOpen() const { return open_.load(std::memory_order_acquire); }
    void setOpen(bool open) { open_.store(open, std::memory_order_release); }

    // Audio thread, after every block while open.
    void notifyProcessedSamples(long n, float sampleRate);
    // Main thread, on every bypass change while open.
    void setBypassState(bool on);
    // After a host state was applied while open.
    void updateData() {}

    Ambri::CFXGenericEditor* getPanel() const { return panel_; }
    Zentil::ZentilOS* getPlugin() const { return plugin_; }

    // What the window's idle picks up: meter levels (input, output, left and right), limiter gain,
    // the bypass button (-1 until set) and whether either changed since the last take.
    float getInputLevel(int channel) const { return input_[channel & 1].load(std::memory_order_relaxed); }
    float getOutputLevel(int channel) const { return output_[channel & 1].load(std::memory_order_relaxed); }
    float getLimiterGain() const { return limiterGain_.load(std::memory_order_relaxed); }
    bool takeMetersDirty() { return metersDirty_.exchange(false, std::memory_order_acq_rel); }
    int getBypassButton() const { return bypassButton_.load(std::memory_order_relaxed); }
    bool takeBypassDirty() { return bypassDirty_.exchange(false, std::memory_order_acq_rel); }

private:
    Zentil::ZentilOS* plugin_;
    CDiruvudev_ZentilPlugin* shell_;
    Ambri::CFXGenericEditor* panel_ = nullptr;
    std::atomic<bool> open_{false};
    long samplesSinceRefresh_ = 0;
    std::atomic<float> input_[2];
    std::atomic<float> output_[2];
    std::atomic<float> limiterGain_{1.0f};
    std::atomic<bool> metersDirty_{false};
    std::atomic<int> bypassButton_{-1};
    std::atomic<bool> bypassDirty_{false};
};
