// The level manager's links out of the game: a plain address, an app's store listing, and the
// record that the player went to rate.
#pragma once
#include <string>

namespace carpark {

class GameManager;

class StoreLinks {
public:
    explicit StoreLinks(GameManager& manager) : gm_(manager) {}

    void RateOK();
    void OpenURL(const std::string& url);
    void TaskOnClick(const std::string& targetAddress);

private:
    GameManager& gm_;
};

}  // namespace carpark
