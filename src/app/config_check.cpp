#include "config_check.h"

#include <stdexcept>

#include "core/document_check.h"
#include "device/regular_file.h"
#include "startup/remote_data.h"
#include "types/json_text.h"

namespace carpark {

namespace {
// The document's findings; one that is too large is not read any further, as the game's
// download refuses it.
std::vector<DocumentFinding> findingsOf(const std::string& file, RemoteData kind) {
    try {
        return checkDocument(targetTypeOf(kind), readRegularFile(file, kMaxDocumentBytes));
    } catch (const FileTooLarge& e) {
        return {{true, e.reason + " for a document"}};
    }
}
}  // namespace

int checkConfigDocument(const std::string& file, const std::string& target, std::ostream& out) {
    RemoteData kind{};
    if (!remoteDataNamed(target, kind)) throw std::runtime_error("no document kind " + target);
    int errors = 0, warnings = 0;
    for (const auto& finding : findingsOf(file, kind)) {
        out << file << ": " << (finding.error ? "error: " : "warning: ") << finding.message << "\n";
        ++(finding.error ? errors : warnings);
    }
    out << file << ": " << errors << " errors, " << warnings << " warnings (" << target << ")\n";
    return errors > 0 ? 1 : 0;
}

}  // namespace carpark
