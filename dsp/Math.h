#pragma once
// Note values at a tempo. Codes: 1 "4/1", 2 "2/1", 3 "1/1" (a whole note, four beats) ... 11 "1/256".

namespace DSP {
namespace Math {

// Duration of note value `type` at `bpm` in milliseconds; 0 when bpm is 0; unknown types count as 1/1.
float getBeatTime_ms(float bpm, int type);
// Label of a note value; empty for unknown types. The text is constant.
const char* getBeatTimeString(int type);

} // namespace Math
} // namespace DSP
