/*
 * Sends the level manager's outgoing links through the application's openLink, and stores the
 * rated mark.
 */
#include "level/store_links.h"

#include "common/store_link.h"
#include "engine/engine.h"
#include "level/game_manager.h"
#include "level/saved_keys.h"

namespace carpark {

void StoreLinks::RateOK() {
    // The gift panel reads the same key and stops offering its rate gift once it is 1.
    saved::Rate.set(gm_.engine(), 1);
}

void StoreLinks::OpenURL(const std::string& url) {
    gm_.object().engine().application().openLink(url);
}

void StoreLinks::TaskOnClick(const std::string& targetAddress) {
    Application& app = gm_.object().engine().application();
    app.openLink(
        storeListingLink(app.settings().storeAddress, targetAddress, app.info().productName));
}

}  // namespace carpark
