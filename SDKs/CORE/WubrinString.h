#pragma once
// The general string class for text built at leisure (names, identifiers, file types): a standard string
// with printf-style construction and a few byte-wise helpers. Text is bytes; no encoding is assumed.

#include <cstdarg>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define WUBRIN_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define WUBRIN_PRINTF(fmt, args)
#endif

namespace Wubrin {

class String : public std::string {
public:
    String() = default;
    String(const std::string& text) : std::string(text) {}
    // printf-style; the text may grow past any fixed buffer.
    explicit String(const char* format, ...) WUBRIN_PRINTF(2, 3);
    ~String() = default;

    String(const String&) = default;
    String(String&&) = default;
    String& operator=(const String&) = default;
    String& operator=(String&&) = default;

    // Literal text, never interpreted as a format.
    static String fromText(const char* text) { return String(std::string(text ? text : "")); }

    void append_formated(const char* format, ...) WUBRIN_PRINTF(2, 3);

    bool operator==(const char* text) const { return text && compare(text) == 0; }
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator==(const String& other) const
    {
        return static_cast<const std::string&>(*this) == static_cast<const std::string&>(other);
    }
    bool operator!=(const String& other) const { return !(*this == other); }

    void toUpper();
    void toLower();
    bool endsWidth(char c) const { return !empty() && back() == c; }
    void removeChars(char c);
};

class StringList : public std::vector<String> {
public:
    StringList() = default;
};

// Shortens towards maxLength by deleting blanks and lower-case vowels (host short names).
void shortenString(String& s, int maxLength);
// Replaces every occurrence of from by to, left to right; an empty from does nothing.
void replaceString(String& s, const char* from, const char* to);

// printf-style formatting into a std::string of any length.
std::string formatV(const char* format, va_list args);

} // namespace Wubrin
