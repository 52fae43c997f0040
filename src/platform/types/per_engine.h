// State of which the game keeps one per engine, not one per process: a unique component's
// class-wide `Instance`, the class-wide flags and counters of a component type, a cache. Two
// engines in one process (one per thread, say, or one nested in another) each see their own
// value; a value starts as the declared initial one in each engine, and is made the first time
// an engine asks for it and destroyed with that engine.
//
// Code that runs for a component names the engine it belongs to, `in(engine())`, so a
// component never reads or writes another engine's value, whichever engine is current on the
// thread (a component of an older engine may run while a younger one is current). The
// unqualified forms (`value()`, `get()`, assignment) mean the current engine's value, for code
// that belongs to no component: a test, a scenario command, a field table.
//   class GameManager : public Component {          // game_manager.h
//   public:
//       static PerEngine<Ref<GameManager>> Instance;
//       static PerEngine<bool> levelComplete;
//       void onCreate() override { Instance.in(engine()) = this; }
//   };
//   PerEngine<Ref<GameManager>> GameManager::Instance;          // game_manager.cpp
//   PerEngine<bool> GameManager::levelComplete{false};
//   ... if (GameManager* gm = GameManager::Instance.get(engine())) ...;
//   GameManager::levelComplete.in(engine()) = true;
// A class-wide field that scenarios read and set is registered with `t.classField(name, &T::x)`
// as a plain static one is. Assigning an empty reference is written `Instance = nullptr`.
#pragma once
#include <memory>
#include <type_traits>
#include <utility>

namespace carpark {

class Engine;

namespace detail {
// An engine's slot for `key`: empty until the first value is put there.
std::shared_ptr<void>& perEngineSlot(Engine& engine, const void* key);
Engine& currentEngine();
}  // namespace detail

template <class T>
class PerEngine {
public:
    PerEngine() = default;
    explicit PerEngine(T initial) : initial_(std::move(initial)) {}
    PerEngine(const PerEngine&) = delete;
    PerEngine& operator=(const PerEngine&) = delete;

    // The value in `engine`.
    T& in(Engine& engine) const {
        std::shared_ptr<void>& slot = detail::perEngineSlot(engine, this);
        if (!slot) {
            if constexpr (std::is_copy_constructible_v<T>)
                slot = std::make_shared<T>(initial_);
            else
                slot = std::make_shared<T>();
        }
        return *static_cast<T*>(slot.get());
    }
    // For references: what the value in `engine` refers to.
    auto get(Engine& engine) const { return in(engine).get(); }

    // The current engine's value.
    T& value() const { return in(detail::currentEngine()); }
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
