#pragma once
// String preference store of one application domain, "com.<company>.plugins.<product>", for short-lived use
// (the update checker builds one around each read or write). Same rules as COSPreferences, except that an
// empty value is stored like any other.

namespace Core {

class CRegistryHandler {
public:
    CRegistryHandler(const char* company, const char* product);
    ~CRegistryHandler();

    CRegistryHandler(const CRegistryHandler&) = delete;
    CRegistryHandler& operator=(const CRegistryHandler&) = delete;

    // Puts `defaultValue` (or "" when null) into `value` (at least 260 bytes), then the stored value when the
    // key exists and the value fits. True only when a stored value was read.
    bool getString(const char* key, char* value, const char* defaultValue);

    // Stores the value (also an empty one) at once. False for a value of 260 bytes or more, text that is not
    // UTF-8, or when the store cannot be written.
    bool setString(const char* key, const char* value);

private:
    char mIdentifier[272];
};

} // namespace Core
