// The app store listing link that store buttons, rating and cross-promotion open: the store's
// address, the listing path with the target application, and the referrer naming where the
// player came from, with every white-space character of that name removed.
#pragma once
#include <string>

namespace carpark {

// Removes the characters Unicode classes as white space (spaces, tabs, line breaks and the
// other space separators) from UTF-8 text; nothing else is changed, escaped or encoded.
std::string withoutWhiteSpace(const std::string& text);

std::string storeListingLink(const std::string& storeAddress, const std::string& application,
                             const std::string& referrer);

}  // namespace carpark
