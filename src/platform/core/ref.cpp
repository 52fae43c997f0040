#include "core/ref.h"

#include "log/thread_context.h"

namespace carpark {

detail::SlotTable& detail::SlotTable::instance() {
    thread_local SlotTable table;
    if (const ThreadContext* borrowed = borrowedContext()) return *borrowed->slots;
    return table;
}

Tracked::Tracked() {
    auto& table = detail::SlotTable::instance();
    if (table.freeSlots.empty()) {
        slot_ = static_cast<uint32_t>(table.generations.size());
        table.generations.push_back(1);
    } else {
        slot_ = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
}

Tracked::~Tracked() {
    auto& table = detail::SlotTable::instance();
    ++table.generations[slot_];
    table.freeSlots.push_back(slot_);
}

uint32_t Tracked::generation() const {
    return detail::SlotTable::instance().generations[slot_];
}

}  // namespace carpark
