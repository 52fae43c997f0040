// The JSON value type by name only, for headers that pass values along without looking inside:
// the full library is included by the codecs and by the .cpp files that read or write JSON.
// Objects keep their keys in order and find them in constant time (types/json_object.h).
#pragma once
#include <nlohmann/json_fwd.hpp>

#include "types/json_object.h"

namespace carpark {

using json = nlohmann::basic_json<JsonObject>;

}  // namespace carpark
