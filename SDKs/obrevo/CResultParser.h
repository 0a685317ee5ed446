#pragma once
// Reads settings out of the update server's reply: each is a key, a run of blanks and/or '=', and a value up
// to the end of the line. The text is not owned; nothing is read past `length` or past a zero byte.
// One thread at a time.

#include <string>

namespace Obrevo {

class CResultParser {
public:
    CResultParser(const void* text, int length);
    CResultParser(const CResultParser&) = delete;
    CResultParser& operator=(const CResultParser&) = delete;

    // The value after the first occurrence of the key (case-sensitive substring); empty when absent.
    // The answer stays valid until the next lookup.
    const char* getValueForKey_string(const char* key);
    // True exactly when the value is "1".
    bool getValueForKey_bool(const char* key);

private:
    std::string resultValue_;
    const char* resultText_;
    int resultLength_;
};

} // namespace Obrevo
