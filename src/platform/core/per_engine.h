// State of which the game keeps one per engine, not one per process: a unique component's
// class-wide `Instance`, the class-wide flags and counters of a component type, a cache. Two
// engines in one process (one per thread, say, or one nested in another) each see their own
// value; a value starts as the declared initial one in each engine, and is made the first time
// the current engine asks for it and destroyed with that engine. Reading or writing one needs a
// current engine on the calling thread.
//
// A unique component declares its per-engine `Instance` as a static member and reads and sets
// it as a plain reference:
//   class GameManager : public Component {          // game_manager.h
//   public:
//       static PerEngine<Ref<GameManager>> Instance;
//       static PerEngine<bool> levelComplete;
//       void onCreate() override { Instance = this; }
//   };
//   PerEngine<Ref<GameManager>> GameManager::Instance;          // game_manager.cpp
//   PerEngine<bool> GameManager::levelComplete{false};
//   ... if (GameManager* gm = GameManager::Instance.get()) ...; GameManager::levelComplete = true;
// A class-wide field that scenarios read and set is registered with `t.classField(name, &T::x)`
// as a plain static one is. Assigning an empty reference is written `Instance = nullptr`.
#pragma once
#include <memory>
#include <type_traits>
#include <utility>

namespace carpark {

namespace detail {
// The current engine's slot for `key`: empty until the first value is put there.
std::shared_ptr<void>& perEngineSlot(const void* key);
}  // namespace detail

template <class T>
class PerEngine {
public:
    PerEngine() = default;
    explicit PerEngine(T initial) : initial_(std::move(initial)) {}
    PerEngine(const PerEngine&) = delete;
    PerEngine& operator=(const PerEngine&) = delete;

    T& value() const {
        std::shared_ptr<void>& slot = detail::perEngineSlot(this);
        if (!slot) {
            if constexpr (std::is_copy_constructible_v<T>)
                slot = std::make_shared<T>(initial_);
            else
                slot = std::make_shared<T>();
        }
        return *static_cast<T*>(slot.get());
    }
    operator T&() const { return value(); }
    PerEngine& operator=(T v) {
        value() = std::move(v);
        return *this;
    }
    // For references: what the current engine's value refers to.
    auto get() const { return value().get(); }

private:
    T initial_{};
};

}  // namespace carpark
