#pragma once
// The process-wide string preference store of the shell and the editor: one application domain,
// "com.<company>.plugins.<product>", values of at most 259 bytes of UTF-8, written through at once so that
// other instances and processes see them immediately. Safe from any thread. Refuses empty values.

class COSPreferences {
public:
    COSPreferences(const char* company, const char* product);
    ~COSPreferences();

    COSPreferences(const COSPreferences&) = delete;
    COSPreferences& operator=(const COSPreferences&) = delete;

    // Puts `defaultValue` (or "" when null) into `value` (at least 260 bytes), then the stored value when the
    // key exists and the value fits. True only when a stored value was read.
    bool getString(const char* key, char* value, const char* defaultValue);

    // Stores the value at once. False, storing nothing, for an empty value, a value of 260 bytes or more,
    // text that is not UTF-8, or when the store cannot be written.
    bool setString(const char* key, const char* value);

private:
    char mIdentifier[272];
};

// The store of "ORLIMAX" / "QUENTA Vorlane", built at load and synchronised at exit; the shell reaches it
// through gRegistryHandlerRef.
extern COSPreferences gRegistryHandler;
extern COSPreferences* gRegistryHandlerRef;
