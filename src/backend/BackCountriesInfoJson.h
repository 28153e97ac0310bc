#pragma once

#include "backend/BackCountriesInfo.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core {

// The backend's country list entry is the record the save file keeps; the picture of a flag is
// fetched from `imgPath` and never travels.
PLATFORM_JSON_FIELDS(BackCountriesInfo, id, countryFlagArrayId, name, isoCode, imgPath)

} // namespace QuorvexAstronaut::NS_Core
