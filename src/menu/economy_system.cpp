/*
 * Resets the stored energy, then shows it as icons after a delay. The first run stores the
 * starting value, prepares the gain routine and schedules EnergyChecker, which copies the stored
 * value into the per-engine counter, lights the icons and starts the routine if energy is below
 * full. The routine has to be prepared before the check runs, because the check takes it from the
 * member.
 */
#include "menu/economy_system.h"

#include <cstdio>
#include <ctime>

#include "core/type_registry.h"
#include "level/saved_keys.h"
#include "log/log.h"

namespace carpark {

PerEngine<int32_t> EconomySystem::coinsValue{0};
PerEngine<int32_t> EconomySystem::cashValue{0};
PerEngine<int32_t> EconomySystem::tokenValue{0};
PerEngine<int32_t> EconomySystem::energyValue{0};
PerEngine<int32_t> EconomySystem::xpValue{0};

namespace {
constexpr int32_t kEnergyEachVisit = 8;
constexpr float kFillDelaySeconds = 4.0f;
constexpr float kGainSeconds = 4.0f;
}  // namespace

void EconomySystem::onFirstRun() {
    // Whatever was stored before is replaced, so unless something else writes the key during the
    // delay, the check finds 8 and lights icons 0 to 7.
    saved::EnergyValue.set(engine(), kEnergyEachVisit);
    energyGainer = EnergyGainer();
    callLater("EnergyChecker", kFillDelaySeconds);
}

void EconomySystem::EnergyChecker() {
    // This is a reference into the per-engine counter, so the assignment below updates the value
    // other code reads.
    int32_t& energy = energyValue.in(engine());
    energy = saved::EnergyValue.get(engine());
    if (energy == kFullEnergy) {
        // The icon list is filled from outside and may be shorter than 12, hence the size test for
        // each index.
        for (std::size_t i = 0; i < static_cast<std::size_t>(kFullEnergy); ++i)
            if (i < energySprites.size())
                if (SceneObject* icon = energySprites[i].get()) icon->setSwitchedOn(true);
        return;
    }
    // Above full energy the check ends with no icon switched and no routine started.
    if (energy > kFullEnergy) return;
    logger().debug(std::to_string(energy));
    for (int32_t i = 0; i < energy; ++i) {
        auto index = static_cast<std::size_t>(i);
        if (index < energySprites.size())
            if (SceneObject* icon = energySprites[index].get()) icon->setSwitchedOn(true);
        logger().debug("spriteactive");
    }
    // The routine is handed over by move, and the valid test covers a member that holds none.
    if (energyGainer.valid()) startRoutine(std::move(energyGainer));
    logger().debug("energyGainStarted");
}

Routine EconomySystem::EnergyGainer() {
    startTime = std::chrono::system_clock::now();
    // The start moment is kept as a time point in the member and as UTC text in the saved data.
    saved::Time.set(engine(), generalDateTime(startTime));
    logger().debug(saved::Time.get(engine()));
    co_await waitSeconds(kGainSeconds);
}

std::string EconomySystem::generalDateTime(std::chrono::system_clock::time_point moment) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // Turns the 0 to 23 hour into a 12-hour one: 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1
    // PM.
    int hour = utc.tm_hour % 12 == 0 ? 12 : utc.tm_hour % 12;
    char text[40];
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions. Minutes and seconds are
    // padded to two digits; month, day and hour are not.
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_year + 1900, hour, utc.tm_min, utc.tm_sec, utc.tm_hour < 12 ? "AM" : "PM");
    return text;
}

void registerEconomySystem() {
    registerComponent<EconomySystem>("EconomySystem", [](TypeBuilder<EconomySystem>& t) {
        using E = EconomySystem;
        t.field("coinsText", &E::coinsText);
        t.classField("coinsValue", &E::coinsValue);
        t.field("cashText", &E::cashText);
        t.classField("cashValue", &E::cashValue);
        t.field("tokenText", &E::tokenText);
        t.classField("tokenValue", &E::tokenValue);
        t.classField("energyValue", &E::energyValue);
        t.field("energyTimeValue", &E::energyTimeValue);
        t.field("energySprites", &E::energySprites);
        t.field("isEnergyFull", &E::isEnergyFull);
        t.field("xpText", &E::xpText);
        t.classField("xpValue", &E::xpValue);
        t.operation("EnergyChecker", &E::EnergyChecker);
        t.operation("EnergyGainer", &E::EnergyGainer);
    });
}

}  // namespace carpark
