// `carpark config --check FILE --target KIND`: a remote configuration document checked against
// the field table of the object it overwrites, before it goes on a server.
#pragma once
#include <ostream>
#include <string>

namespace carpark {

// Writes one line per finding, "FILE: error: ..." or "FILE: warning: ...", then a summary.
// Returns 1 when there is an error, else 0; throws std::runtime_error when the file cannot be
// read or the kind is unknown.
int checkConfigDocument(const std::string& file, const std::string& target, std::ostream& out);

}  // namespace carpark
