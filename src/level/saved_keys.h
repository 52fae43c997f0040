// Every key of the saved game, each bound to the one type it is always read and written with.
// Game code reaches the store only through these, so a key's name and type live in one place.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/engine.h"

namespace carpark::saved {

// A key names the engine whose store it reads: a component passes its own, `engine()`.
template <class T>
struct Key {
    std::string name;
    T get(Engine& engine) const;
    void set(Engine& engine, const T& value) const;
};

template <>
inline int32_t Key<int32_t>::get(Engine& engine) const {
    return engine.store().getInt(name);
}
template <>
inline void Key<int32_t>::set(Engine& engine, const int32_t& value) const {
    engine.store().setInt(name, value);
}
template <>
inline float Key<float>::get(Engine& engine) const {
    return engine.store().getFloat(name);
}
template <>
inline void Key<float>::set(Engine& engine, const float& value) const {
    engine.store().setFloat(name, value);
}
template <>
inline std::string Key<std::string>::get(Engine& engine) const {
    return engine.store().getString(name);
}
template <>
inline void Key<std::string>::set(Engine& engine, const std::string& value) const {
    engine.store().setString(name, value);
}

using IntKey = Key<int32_t>;
using FloatKey = Key<float>;
using TextKey = Key<std::string>;

inline const IntKey Mode{"Mode"};
inline const IntKey Level{"Level"};
inline const IntKey PlayerCar{"PlayerCar"};
inline const IntKey ModeUnlocked{"ModeUnlocked"};
inline const IntKey Currency{"Currency"};
inline const IntKey ThisReward{"ThisReward"};
inline const IntKey DoubleReward{"DoubleReward"};
inline const IntKey LevelSkipped{"LevelSkipped"};
inline const IntKey TimeAdd{"TimeAdd"};
inline const IntKey Pause{"Pause"};
inline const IntKey ShowControl{"ShowControl"};
inline const IntKey ControlSelected{"ControlSelected"};
inline const IntKey Controll{"Controll"};
inline const IntKey FirstRun{"FirstRun"};
inline const FloatKey SVolume{"SVolume"};
inline const FloatKey FXVolume{"FXVolume"};
inline const FloatKey GVolume{"GVolume"};
inline const IntKey gMusic{"gMusic"};
inline const FloatKey MusicVolume{"MusicVolume"};
inline const FloatKey SoundVolume{"SoundVolume"};
inline const IntKey Privacy{"Privacy"};
inline const IntKey Ads{"Ads"};
inline const IntKey Rate{"Rate"};
inline const IntKey Sub{"Sub"};
inline const IntKey Amazing{"Amazing"};
inline const IntKey AmazingCash{"AmazingCash"};
inline const FloatKey Wait{"Wait"};
inline const IntKey EnergyValue{"EnergyValue"};
inline const TextKey Time{"Time"};
inline const TextKey Reward{"Reward"};
inline const IntKey WatchedVideos{"WatchedVideos"};

// Cash added to (or taken from) a wallet: it stops at the 32-bit limits instead of wrapping.
inline int32_t walletSum(int32_t wallet, int32_t amount) {
    const int64_t sum = int64_t{wallet} + amount;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Highest level passed in a mode (modes count from 1).
inline IntKey LevelPassed(int mode) {
    return {"LevelPassed" + std::to_string(mode)};
}
// Whether the car at a position of the car list (from 0) is unlocked.
inline IntKey Car(int position) {
    return {"Car" + std::to_string(position)};
}

}  // namespace carpark::saved
