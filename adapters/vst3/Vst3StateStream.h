#pragma once
// The stored VST 3 state: chunk size N (int32, little-endian), current program (int32), then N bytes of the
// plug-in object's data chunk. Reading checks every count against what the stream really delivers and
// never reads past the N bytes. Main thread.

#include <cstdint>
#include <vector>

class Vst3ByteSource {
public:
    // Reads up to n bytes into to; answers how many arrived (0 at the end), or -1 on an error.
    virtual int32_t read(void* to, int32_t n) = 0;

protected:
    ~Vst3ByteSource() = default;
};

class Vst3ByteSink {
public:
    // Writes n bytes; answers how many were taken, or -1 on an error.
    virtual int32_t write(const void* from, int32_t n) = 0;

protected:
    ~Vst3ByteSink() = default;
};

enum class Vst3StateResult { kOk, kNoHeader, kBadSize, kShortData };

struct Vst3State {
    int32_t program = 0;
    std::vector<char> chunk;
};

// A chunk larger than this is refused before anything is read (no plug-in state comes near it).
constexpr int32_t kMaxVst3StateChunk = 64 * 1024 * 1024;

// On any result but kOk, `state` is left empty.
Vst3StateResult readVst3State(Vst3ByteSource& source, Vst3State& state);
// False when the sink took less than everything.
bool writeVst3State(Vst3ByteSink& sink, int32_t program, const char* chunk, int32_t size);
