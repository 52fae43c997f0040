// The JSON value type by name only, for headers that pass values along without looking inside:
// the full library is included by the codecs and by the .cpp files that read or write JSON.
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace carpark {

using json = nlohmann::ordered_json;

}  // namespace carpark
