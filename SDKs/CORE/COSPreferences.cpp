/*
 * Each store forwards to the preference domain functions under an identifier built once from
 * company and product, and its destructor synchronises that domain.
 */
#include "SDKs/CORE/COSPreferences.h"

#include "SDKs/CORE/PreferenceDomain.h"

COSPreferences::COSPreferences(const char* company, const char* product)
{
    Core::Preferences::makeIdentifier(mIdentifier, company, product);
}

COSPreferences::~COSPreferences()
{
    Core::Preferences::synchronize(mIdentifier);
}

bool COSPreferences::getString(const char* key, char* value, const char* defaultValue)
{
    return Core::Preferences::getString(mIdentifier, key, value, defaultValue);
}

bool COSPreferences::setString(const char* key, const char* value)
{
    // The false flag is the only difference from CRegistryHandler::setString, which passes true.
    return Core::Preferences::setString(mIdentifier, key, value, false);
}

COSPreferences gRegistryHandler("ORLIMAX", "QUENTA Vorlane");
COSPreferences* gRegistryHandlerRef = &gRegistryHandler;
