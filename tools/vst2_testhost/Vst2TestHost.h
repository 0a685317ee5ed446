#pragma once
// A small VST 2.4 host for tests: loads a module with dlopen (or takes an entry point linked in), creates the
// effect and drives it as hosts do, answering the plug-in's calls from settable fields and recording them.
//
// Threads: one host object is driven from one thread at a time, except setParameter/getParameter, which a
// test may call from any thread. The plug-in's calls are recorded under a lock.

#include "platform/vst2/Vst2Abi.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Vst2TestHost {
public:
    struct Automation {
        int32_t index;
        float value;
        std::thread::id thread;
    };
    // One call of the plug-in on its host, as it came.
    struct Call {
        int32_t opcode;
        int32_t index;
        intptr_t value;
        float opt;
        std::string text; // what canDo asked
    };

    Vst2TestHost();
    ~Vst2TestHost();
    Vst2TestHost(const Vst2TestHost&) = delete;
    Vst2TestHost& operator=(const Vst2TestHost&) = delete;

    // Opens the module at path and looks up VSTPluginMain (or, failing that, main). False with a message.
    bool loadModule(const std::string& path, std::string& error);
    // Uses an entry point linked into the test instead of a module.
    void useEntry(std::function<Vst2::AEffect*(Vst2::HostCallback)> entry) { entry_ = std::move(entry); }
    Vst2::EntryProc legacyEntry() const { return legacyEntry_; }

    // Calls the entry point; the effect, or null when the plug-in refused.
    Vst2::AEffect* create();
    // The usual start: open, rate, block size, resume.
    bool start(float rate, int32_t block);
    // Suspends and closes (the plug-in deletes itself). Harmless without an effect.
    void close();
    // After the test closed the effect itself with effClose.
    void forget() { effect_ = nullptr; }

    Vst2::AEffect* effect() const { return effect_; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    void setParameter(int32_t index, float value) { effect_->setParameter(effect_, index, value); }
    float getParameter(int32_t index) { return effect_->getParameter(effect_, index); }
    void process(float** inputs, float** outputs, int32_t frames)
    {
        effect_->processReplacing(effect_, inputs, outputs, frames);
    }
    // Sends raw MIDI messages at the given offsets in the next block.
    intptr_t sendMidi(const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& messages);
    std::string text(int32_t opcode, int32_t index = 0, size_t bufferSize = 256);

    // Answers to the plug-in.
    intptr_t version = 2400;
    intptr_t currentId = 0;
    std::string vendor = "Test Host Vendor";
    std::string product = "vst2 test host";
    intptr_t vendorVersion = 1000;
    // What canDo answers 1 to. Many hosts that give time information say so; some give it all the same.
    std::vector<std::string> canDo{"sendVstTimeInfo"};
    bool giveTime = true;
    Vst2::VstTimeInfo time{};
    // Called after an automate call is recorded, on the calling thread.
    std::function<void(int32_t index, float value)> onAutomate;

    // What the plug-in called.
    std::vector<Automation> automations() const;
    std::vector<Call> calls() const;
    int count(int32_t hostOpcode) const;
    // The calls as text, one a line ("automate 3 0.25", "idle", "opcode 42", ...), for a test's message.
    std::string callLog() const;
    void clearRecords();

    static intptr_t callback(Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float opt);

private:
    intptr_t answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    static constexpr size_t kRecordCapacity = 8192;

    void* module_ = nullptr;
    std::function<Vst2::AEffect*(Vst2::HostCallback)> entry_;
    Vst2::EntryProc legacyEntry_ = nullptr;
    Vst2::AEffect* effect_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<Automation> automations_;
    std::vector<Call> calls_;
    std::vector<uint8_t> eventStorage_;
};
