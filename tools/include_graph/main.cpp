// include_graph SOURCE_ROOT: prints every breach of the folders' layering, exit 1 if any.
#include <iostream>

#include "include_graph.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: include_graph SOURCE_ROOT\n";
        return 2;
    }
    const auto breaches = carpark::tools::includeGraphBreaches(argv[1]);
    for (const auto& breach : breaches) std::cout << breach << '\n';
    std::cout << breaches.size() << " breaches\n";
    return breaches.empty() ? 0 : 1;
}
