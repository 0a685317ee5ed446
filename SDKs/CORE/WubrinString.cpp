#include "SDKs/CORE/WubrinString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace Wubrin {

std::string formatV(const char* format, va_list args)
{
    if (!format)
        return std::string();
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0)
        return std::string();
    if (static_cast<size_t>(needed) < sizeof small)
        return std::string(small, static_cast<size_t>(needed));
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(needed));
    return text;
}

String::String(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    assign(formatV(format, args));
    va_end(args);
}

void String::append_formated(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    append(formatV(format, args));
    va_end(args);
}

void String::toUpper()
{
    for (size_t i = size(); i-- > 0;)
        (*this)[i] = static_cast<char>(std::toupper(static_cast<unsigned char>((*this)[i])));
}

void String::toLower()
{
    for (size_t i = size(); i-- > 0;)
        (*this)[i] = static_cast<char>(std::tolower(static_cast<unsigned char>((*this)[i])));
}

void String::removeChars(char c)
{
    erase(std::remove(begin(), end(), c), end());
}

void shortenString(String& s, int maxLength)
{
    static const unsigned char kRemovable[] = {' ', 'a', 'e', 'i', 'o', 'u', 0xE4, 0xFC, 0xF6};
    if (s.empty())
        return;
    const size_t limit = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
    for (size_t i = 0; s.size() > limit && i < s.size(); ++i) {
        for (unsigned char c : kRemovable) {
            if (s.size() <= limit)
                break;
            // A byte that moves into position i is only tested against the table entries after this one.
            if (i < s.size() && static_cast<unsigned char>(s[i]) == c)
                s.erase(i, 1);
        }
    }
}

void replaceString(String& s, const char* from, const char* to)
{
    if (!from || !to || !*from || std::strcmp(from, to) == 0)
        return;
    const size_t fromLength = std::strlen(from);
    const size_t toLength = std::strlen(to);
    // Restarting at the beginning finds occurrences that a replacement forms with the text before it;
    // it ends only while every replacement shortens the string. Otherwise continue after the
    // replacement, so a replacement that contains from still terminates.
    const bool restart = toLength < fromLength;
    size_t position = s.find(from);
    while (position != std::string::npos) {
        s.replace(position, fromLength, to);
        position = s.find(from, restart ? 0 : position + toLength);
    }
}

} // namespace Wubrin
