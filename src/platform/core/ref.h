// Weak references to scene objects and components. Every tracked entity owns a slot in its
// thread's table (an engine and its objects stay on one thread); destroying it bumps the
// slot's generation, so every reference to it reads as absent from then on, by construction,
// instead of dangling.
#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "log/thread_context.h"

namespace carpark {

class Tracked {
public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const;

private:
    uint32_t slot_;
};

namespace detail {
struct SlotTable {
    std::vector<uint32_t> generations;
    std::vector<uint32_t> freeSlots;
    static SlotTable& instance();

private:
    static SlotTable& ownTable();
};

// This thread's own table once it has one: inline, as every reference's look-up asks for it.
inline constinit thread_local SlotTable* ownSlots = nullptr;

inline SlotTable& SlotTable::instance() {
    if (const ThreadContext* borrowed = borrowedContext()) return *borrowed->slots;
    return ownSlots ? *ownSlots : ownTable();
}
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) {
            slot_ = target->slot();
            gen_ = target->generation();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!ptr_) return nullptr;
        return detail::SlotTable::instance().generations[slot_] == gen_ ? ptr_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// A callback for a service that answers later or from another thread (an SDK stand-in): it does
// nothing once `owner` is destroyed, so a late answer never reaches a freed component.
template <class F>
auto whileAlive(const Tracked& owner, F call) {
    return [alive = Ref<const Tracked>(&owner), call = std::move(call)](auto&&... args) {
        if (alive) call(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace carpark
