/*
 * Reads the preset source text line by line into FactoryPreset records and gives up at the first
 * fault with a "line N: " message. parse() drives the loop: a bracketed line goes to parseHeader,
 * which checks the names against every earlier preset and then appends a new preset; the "key =
 * value" lines after it go to parseValue or parsePattern, and both fill the last preset appended.
 * Parameter IDs are matched against the ID suffixes of the gVorlaneParams rows, and each value is
 * checked against its row's range and unit. A text without a top-level "Default Preset" block
 * fails once the loop ends.
 */
#include "tools/presetgen/FactoryPresetSource.h"

#include "effect/VorlaneParams.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace PresetGen {

namespace {

constexpr char kExtension[] = ".fxPreset";
constexpr char kEntryPrefix[] = "presets/";
constexpr char kDefaultPresetName[] = "Default Preset";
// Unit types whose values parseValue accepts only as whole numbers.
constexpr int kUnitOnOff = 8;
constexpr int kUnitSteps = 13;

// Strips only blanks and tabs at both ends, so "  a b\t" gives "a b", and a line of blanks gives
// the empty string that parse skips.
std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Changes only ASCII letters; other bytes, UTF-8 included, stay as they are, so the
// case-insensitive name checks fold ASCII case alone.
std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string at(int line)
{
    return "line " + std::to_string(line) + ": ";
}

// The ID suffix of a table row: what follows the slot placeholders of its template.
const char* suffixOf(const Zentil::ParameterPropertySetup& row)
{
    // Walks to the last "%i_", so a template with several slot placeholders gives only the text
    // after the final one, e.g. "%i_%i_Gain" gives "Gain"; a template without one is its own
    // suffix.
    const char* placeholder = std::strstr(row.idTemplate, "%i_");
    const char* last = nullptr;
    while (placeholder) {
        last = placeholder;
        placeholder = std::strstr(placeholder + 1, "%i_");
    }
    return last ? last + 3 : row.idTemplate;
}

// A plain decimal number, nothing else on the line.
bool parseNumber(const std::string& text, double& value)
{
    // The character filter refuses blanks, hex, "inf" and "nan" before strtod sees them; strtod
    // must then use up the whole text, so "1.5.2" stops at its second dot and fails, and isfinite
    // refuses an overflow such as "1e999".
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// Default stream formatting with six significant digits: 0.5 prints "0.5", 1000000 prints "1e+06".
std::string formatValue(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

// Case-sensitive linear scan; the index of the first matching row is the number the writer passes
// to getParameterProperty.
int FactoryPresetSource::parameterNumber(const std::string& suffix)
{
    for (int i = 0; i < kVorlaneParamCount; ++i)
        if (suffix == suffixOf(gVorlaneParams[i]))
            return i;
    return -1;
}

bool FactoryPresetSource::isPortableName(const std::string& name)
{
    // The length counts bytes, so a UTF-8 name reaches the limit with fewer than 127 characters.
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    // Dot-names are hidden from folder listings; blanks or a dot at either end do not survive every disk.
    if (name.front() == '.' || name.front() == ' ' || name.back() == ' ' || name.back() == '.')
        return false;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 names are allowed; a NUL byte is refused here before
        // strchr could match the string's terminator.
        if (u < 0x20 || u == 0x7F)
            return false;
        // Path separators of any disk, wildcards and quotes, and what build lists and shells give meaning to.
        if (std::strchr("/\\:*?\"<>|;[]$`", c) != nullptr)
            return false;
    }
    return true;
}

// Opens in binary so "\r\n" line ends reach parse unchanged, where the '\r' is dropped; an empty
// file reads as empty text and parse reports that it holds no presets.
bool FactoryPresetSource::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return parse(text.str(), error);
}

// Results of an earlier call are cleared first; after a failure mPresets holds the presets read up
// to the fault.
bool FactoryPresetSource::parse(const std::string& text, std::string& error)
{
    mPresets.clear();
    error.clear();
    int line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        // On a last line without '\n', end equals the text size and pos goes one past it, which
        // ends the loop; a trailing '\n' likewise adds no empty line.
        pos = end + 1;
        ++line;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::string content = trim(raw);
        // '#' starts a comment only as the first non-blank character; a '#' after a value stays in
        // the value, and parseNumber refuses it.
        if (content.empty() || content[0] == '#')
            continue;

        // "[Bass/Deep]" hands "Bass/Deep" to parseHeader; "[" alone fails the closing check, and
        // "[]" hands over an empty name that isPortableName refuses.
        if (content[0] == '[') {
            if (content.back() != ']') {
                error = at(line) + "a preset header needs a closing ']'";
                return false;
            }
            if (!parseHeader(content.substr(1, content.size() - 2), line, error))
                return false;
            continue;
        }
        if (mPresets.empty()) {
            error = at(line) + "'" + content + "' comes before the first [Category/Name] header";
            return false;
        }
        const size_t equals = content.find('=');
        if (equals == std::string::npos) {
            error = at(line) + "expected 'ID = value', found '" + content + "'";
            return false;
        }
        const std::string key = trim(content.substr(0, equals));
        const std::string value = trim(content.substr(equals + 1));
        // The key "pattern" is matched exactly, so "Pattern" goes to parseValue and is reported as
        // an unknown ID.
        const bool ok = key == "pattern" ? parsePattern(value, line, error) : parseValue(key, value, line, error);
        if (!ok)
            return false;
    }

    if (mPresets.empty()) {
        error = "no presets in the source";
        return false;
    }
    // Only a preset outside every category counts: "[Misc/Default Preset]" does not satisfy this
    // check.
    for (const FactoryPreset& preset : mPresets)
        if (preset.category.empty() && preset.name == kDefaultPresetName)
            return true;
    error = std::string("no [") + kDefaultPresetName + "] block: the plug-in starts from that preset";
    return false;
}

// Checks run in order: at most one slash, portable names, no extension ending, entry length, the
// exact default name, then collisions; the preset is appended only when all pass. "[/Name]" and
// "[Name/]" fail because of the empty category or name.
bool FactoryPresetSource::parseHeader(const std::string& inner, int line, std::string& error)
{
    FactoryPreset preset;
    preset.line = line;
    const size_t slash = inner.find('/');
    if (slash == std::string::npos) {
        preset.name = inner;
    } else {
        if (inner.find('/', slash + 1) != std::string::npos) {
            error = at(line) + "'[" + inner + "]' nests categories; one category level at most";
            return false;
        }
        preset.category = inner.substr(0, slash);
        preset.name = inner.substr(slash + 1);
        if (!isPortableName(preset.category)) {
            error = at(line) + "unsafe category name '" + preset.category + "'";
            return false;
        }
    }
    if (!isPortableName(preset.name)) {
        error = at(line) + "unsafe preset name '" + preset.name + "'";
        return false;
    }
    // Compared without case, so "Lead.FXPRESET" is refused as well as "Lead.fxPreset".
    const std::string lowerName = lower(preset.name);
    const std::string lowerExtension = lower(kExtension);
    if (lowerName.size() >= lowerExtension.size() &&
        lowerName.compare(lowerName.size() - lowerExtension.size(), lowerExtension.size(), lowerExtension) == 0) {
        error = at(line) + "preset name '" + preset.name + "' already ends in the file extension";
        return false;
    }
    // "presets/" (8) plus the path plus ".fxPreset" (9) must fit in 255: a 127-byte category with
    // a 127-byte name gives 8 + 255 + 9 = 272 and is refused.
    if (std::strlen(kEntryPrefix) + preset.relativePath().size() + std::strlen(kExtension) > kMaxEntryLength) {
        error = at(line) + "'" + preset.relativePath() + "' is too long for a container entry";
        return false;
    }
    // The plug-in looks for its start-up preset by this exact name.
    if (preset.category.empty() && lowerName == lower(kDefaultPresetName) && preset.name != kDefaultPresetName) {
        error = at(line) + "the start-up preset must be named exactly '" + kDefaultPresetName + "'";
        return false;
    }

    // Names are compared without case across all categories, so "Bass/Lead" and "Keys/lead"
    // collide.
    for (const FactoryPreset& other : mPresets) {
        // Presets are found by name alone (the render host, the preset bar's name field), whatever their category.
        if (lower(other.name) == lowerName) {
            error = at(line) + "preset '" + preset.relativePath() + "' repeats the name of '" + other.relativePath() +
                    "' of line " + std::to_string(other.line);
            return false;
        }
        // The same category written identically twice is fine; only spellings such as "Bass" and
        // "BASS" fail.
        if (!preset.category.empty() && lower(other.category) == lower(preset.category) &&
            other.category != preset.category) {
            error = at(line) + "category '" + preset.category + "' differs from '" + other.category + "' of line " +
                    std::to_string(other.line) + " only in letter case";
            return false;
        }
    }
    mPresets.push_back(std::move(preset));
    return true;
}

// parse calls this only after a header, so mPresets.back() always exists.
bool FactoryPresetSource::parseValue(const std::string& key, const std::string& value, int line, std::string& error)
{
    FactoryPreset& preset = mPresets.back();
    const int number = parameterNumber(key);
    if (number < 0) {
        if (key == "kBypass" || (!key.empty() && key[0] == '_'))
            error = at(line) + "'" + key + "' belongs to the plug-in, not to the effect; presets leave it alone";
        else
            error = at(line) + "unknown parameter ID '" + key + "'";
        return false;
    }
    // Repeats are found by parameter number, so the same ID written twice is caught.
    for (const auto& set : preset.values) {
        if (set.first == number) {
            error = at(line) + "'" + key + "' is set twice in '" + preset.relativePath() + "'";
            return false;
        }
    }
    double v = 0.0;
    if (!parseNumber(value, v)) {
        error = at(line) + "'" + key + "' needs a plain number, found '" + value + "'";
        return false;
    }
    const Zentil::ParameterPropertySetup& row = gVorlaneParams[number];
    const float stored = static_cast<float>(v);
    // Both the parsed double and its float rounding must lie in range, so a value that the float
    // rounding moves past a bound is refused too.
    if (v < row.minimum || v > row.maximum || stored < row.minimum || stored > row.maximum) {
        error = at(line) + "'" + key + "' = " + value + " lies outside " + formatValue(row.minimum) + " ... " +
                formatValue(row.maximum);
        return false;
    }
    // "2.0" passes as a whole number, "2.5" fails.
    if ((row.unitType == kUnitOnOff || row.unitType == kUnitSteps) && v != std::floor(v)) {
        error = at(line) + "'" + key + "' takes whole numbers, found '" + value + "'";
        return false;
    }
    if (number == kVorStop && v != 0.0) {
        error = at(line) + "a factory preset must not start stopped ('" + key + "' = " + value + ")";
        return false;
    }
    // The float rounding is stored, and the writer later compares the effect's value to it
    // exactly.
    preset.values.emplace_back(number, stored);
    return true;
}

// Blanks and tabs inside the value are skipped, so "XXXX ...." style groups are allowed.
bool FactoryPresetSource::parsePattern(const std::string& value, int line, std::string& error)
{
    FactoryPreset& preset = mPresets.back();
    if (preset.hasPattern) {
        error = at(line) + "a second pattern for '" + preset.relativePath() + "'";
        return false;
    }
    int steps = 0;
    for (const char c : value) {
        if (c == ' ' || c == '\t')
            continue;
        if (c != 'X' && c != '.') {
            error = at(line) + "a pattern holds only 'X' (stop) and '.' (play), found '" + std::string(1, c) + "'";
            return false;
        }
        // Characters past 64 are still counted but not stored, so a 65-step line fails with "found
        // 65" without writing past the array.
        if (steps < FactoryPreset::kSteps)
            preset.pattern[steps] = c == 'X' ? 1 : 0;
        ++steps;
    }
    if (steps != FactoryPreset::kSteps) {
        error = at(line) + "a pattern needs " + std::to_string(FactoryPreset::kSteps) + " steps, found " +
                std::to_string(steps);
        return false;
    }
    preset.hasPattern = true;
    return true;
}

} // namespace PresetGen
