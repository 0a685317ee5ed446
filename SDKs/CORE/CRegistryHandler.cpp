/*
 * Forwards as COSPreferences does: the identifier is built once in the constructor, and the
 * destructor synchronises the domain, so a handler built around one read or write synchronises as
 * it leaves scope.
 */
#include "SDKs/CORE/CRegistryHandler.h"

#include "SDKs/CORE/PreferenceDomain.h"

namespace Core {

CRegistryHandler::CRegistryHandler(const char* company, const char* product)
{
    Preferences::makeIdentifier(mIdentifier, company, product);
}

CRegistryHandler::~CRegistryHandler()
{
    Preferences::synchronize(mIdentifier);
}

bool CRegistryHandler::getString(const char* key, char* value, const char* defaultValue)
{
    return Preferences::getString(mIdentifier, key, value, defaultValue);
}

bool CRegistryHandler::setString(const char* key, const char* value)
{
    // Passes true where COSPreferences passes false.
    return Preferences::setString(mIdentifier, key, value, true);
}

} // namespace Core
