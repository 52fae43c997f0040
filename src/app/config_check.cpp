#include "config_check.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "startup/remote_data.h"
#include "types/document_check.h"

namespace carpark {

int checkConfigDocument(const std::string& file, const std::string& target, std::ostream& out) {
    RemoteData kind{};
    if (!remoteDataNamed(target, kind)) throw std::runtime_error("no document kind " + target);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::stringstream text;
    text << in.rdbuf();

    int errors = 0, warnings = 0;
    for (const auto& finding : checkDocument(targetTypeOf(kind), text.str())) {
        out << file << ": " << (finding.error ? "error: " : "warning: ") << finding.message << "\n";
        ++(finding.error ? errors : warnings);
    }
    out << file << ": " << errors << " errors, " << warnings << " warnings (" << target << ")\n";
    return errors > 0 ? 1 : 0;
}

}  // namespace carpark
