// What an open X11 editor costs per second while the user does nothing, on an Xvfb of the benchmark's own:
// the whole plug-in window in a host window, driven as a VST 3 host drives it (a 16 ms run-loop timer that
// runs the due editor timers, and a pump whenever the X connection is readable). One iteration is one
// second of wall time. Counters: ui% is the host's user-interface thread's CPU time over wall time, x% the
// X server's, audio% the audio thread's when audio plays. On a busy machine the wake-ups themselves dominate
// these figures (see RunLoopAlone); IdleTick times the editor's own part of one run-loop step exactly.
//   RunLoopAlone: the host's loop with no editor open, the floor the other two stand on.
//   Idle: nothing changes on screen and no audio plays.
//   Meters: audio plays on its own thread in real time (a tone swelling and fading twice a second), so the
//           meters and the displays move.
//   IdleTick: one 16 ms step of the run loop on a clock of the benchmark's own (the idle list's and the
//           update notifier's timers when due), with nothing to show; the CPU time of the step.
#include "editor/CFXEditorWrapper.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilPluginList.h"
#include "gui/views/CFrame.h"
#include "gui/x11/CFrameX11.h"
#include "gui/x11/XcbWindow.h"
#include "platform/eventloop/EventLoop.h"
#include "tests/gui_x11/XvfbServer.h"
#include "tests/support/PrivateHome.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TestSupport::PrivateHome gHome;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double processSeconds(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return 0;
    unsigned long user = 0;
    unsigned long system = 0;
    // Fields 14 and 15 (user and system clock ticks) follow the command name in parentheses.
    const int got = std::fscanf(f, "%*d (%*[^)]) %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system);
    std::fclose(f);
    return got == 2 ? double(user + system) / double(sysconf(_SC_CLK_TCK)) : 0;
}

// The audio side: blocks of 512 at 44.1 kHz in real time on a thread of its own.
class AudioThread {
public:
    explicit AudioThread(CDiruvudev_ZentilPlugin& plugin) : driver_(plugin)
    {
        driver_.setup(44100, 512);
        driver_.activate();
        thread_ = std::thread([this] { run(); });
    }
    ~AudioThread()
    {
        stop_.store(true);
        thread_.join();
        driver_.deactivate();
    }
    double cpuSeconds() const { return cpu_.load(); }

private:
    void run()
    {
        std::vector<float> inL(512), inR(512), outL(512), outR(512);
        float* ins[2] = {inL.data(), inR.data()};
        float* outs[2] = {outL.data(), outR.data()};
        double position = 0;
        auto next = std::chrono::steady_clock::now();
        while (!stop_.load()) {
            for (int i = 0; i < 512; ++i) {
                const double t = (position + i) / 44100.0;
                const double swell = 0.5 - 0.5 * std::cos(2 * M_PI * 2.0 * t);
                inL[size_t(i)] = inR[size_t(i)] = float(0.8 * swell * std::sin(2 * M_PI * 220 * t));
            }
            Zentil::AudioBusInformation bus(ins, 1, outs, 1, 512);
            bus.time.playing = true;
            bus.time.tempo = 120;
            bus.time.samplePosition = position;
            bus.time.ppqPosition = position / 44100.0 * 2.0;
            driver_.process(bus);
            position += 512;
            cpu_.store(threadSeconds());
            next += std::chrono::microseconds(11610);
            std::this_thread::sleep_until(next);
        }
    }

    Zentil::HostProcessDriver driver_;
    std::atomic<bool> stop_{false};
    std::atomic<double> cpu_{0};
    std::thread thread_;
};

// The plug-in with its editor open in a host window on the benchmark's Xvfb; closed when it goes.
class OpenEditor {
public:
    explicit OpenEditor(benchmark::State& state)
    {
        static XvfbServer server;
        if (server.display().empty()) {
            state.SkipWithError("Xvfb could not be started");
            return;
        }
        serverPid = server.pid();
        host_.reset(new Ambri::X11::XcbConnection(server.display().c_str()));
        parent_.reset(new Ambri::X11::XcbWindow(*host_, 0, 0, 0, 720, 560, XCB_EVENT_MASK_STRUCTURE_NOTIFY, false));
        parent_->map();
        host_->flush();
        plugin.reset(static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(nullptr, 0)));
        editor = static_cast<CFXEditorWrapper*>(plugin->getEditorWrapper());
        if (!editor->open(reinterpret_cast<void*>(uintptr_t(parent_->id())))) {
            state.SkipWithError("the editor did not open");
            editor = nullptr;
            return;
        }
        x11 = dynamic_cast<Ambri::CFrameX11*>(editor->getFrame()->getOSFrame());
    }
    ~OpenEditor() { close(); }
    void close()
    {
        if (editor)
            editor->close();
        x11 = nullptr;
    }

    pid_t serverPid = 0;
    std::unique_ptr<CDiruvudev_ZentilPlugin> plugin;
    CFXEditorWrapper* editor = nullptr;
    Ambri::CFrameX11* x11 = nullptr;

private:
    std::unique_ptr<Ambri::X11::XcbConnection> host_;
    std::unique_ptr<Ambri::X11::XcbWindow> parent_;
};

enum class Scene { kNoEditor, kIdle, kAudio };

void hostLoop(benchmark::State& state, Scene scene)
{
    const bool audio = scene == Scene::kAudio;
    OpenEditor open(state);
    if (!open.editor)
        return;
    if (scene == Scene::kNoEditor)
        open.close();
    Ambri::CFrameX11* x11 = open.x11;
    CDiruvudev_ZentilPlugin* plugin = open.plugin.get();
    Platform::EventLoop& loop = Platform::GetCurrentEventLoop();
    std::unique_ptr<AudioThread> player(audio ? new AudioThread(*plugin) : nullptr);

    // The run loop of a host: the editor's 16 ms timer and its X connection's descriptor.
    auto runFor = [&](std::chrono::milliseconds length) {
        const auto end = std::chrono::steady_clock::now() + length;
        auto tick = std::chrono::steady_clock::now();
        for (auto now = tick; now < end; now = std::chrono::steady_clock::now()) {
            if (now >= tick) {
                loop.runDue();
                tick += std::chrono::milliseconds(16);
            }
            // Rounded up: a wait of 0 ms would spin until the tick.
            const int wait = int((std::chrono::duration_cast<std::chrono::microseconds>(tick - now).count() + 999) / 1000);
            pollfd watch = {x11 ? x11->getFileDescriptor() : -1, POLLIN, 0};
            if (::poll(&watch, 1, wait > 0 ? wait : 0) > 0 && x11)
                x11->pump();
        }
    };
    runFor(std::chrono::milliseconds(1000)); // the first drawing, the meters' rise

    double ui = 0, xs = 0, au = 0, wall = 0;
    for (auto _ : state) {
        const double ui0 = threadSeconds();
        const double x0 = processSeconds(open.serverPid);
        const double a0 = player ? player->cpuSeconds() : 0;
        const auto w0 = std::chrono::steady_clock::now();
        runFor(std::chrono::milliseconds(1000));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        ui += threadSeconds() - ui0;
        xs += processSeconds(open.serverPid) - x0;
        au += player ? player->cpuSeconds() - a0 : 0;
    }
    state.counters["ui%"] = 100 * ui / wall;
    state.counters["x%"] = 100 * xs / wall;
    if (audio)
        state.counters["audio%"] = 100 * au / wall;
    player.reset();
}

void BM_X11HostRunLoopAlone(benchmark::State& state)
{
    hostLoop(state, Scene::kNoEditor);
}
BENCHMARK(BM_X11HostRunLoopAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_X11EditorIdle(benchmark::State& state)
{
    hostLoop(state, Scene::kIdle);
}
BENCHMARK(BM_X11EditorIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_X11EditorMetersMoving(benchmark::State& state)
{
    hostLoop(state, Scene::kAudio);
}
BENCHMARK(BM_X11EditorMetersMoving)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_X11EditorIdleTick(benchmark::State& state)
{
    OpenEditor open(state);
    if (!open.editor)
        return;
    Platform::EventLoop& loop = Platform::GetCurrentEventLoop();
    Platform::ManualClock clock(loop.nowMs());
    loop.setClock(&clock);
    for (int i = 0; i < 200; ++i) // the first drawing and the fades
        loop.advance(16);
    for (auto _ : state)
        loop.advance(16);
    loop.setClock(nullptr);
}
BENCHMARK(BM_X11EditorIdleTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
