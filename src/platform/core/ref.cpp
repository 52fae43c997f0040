/*
 * Hands out slots in the thread's table, so that a Ref can tell a destroyed target by comparing
 * generations.
 */
#include "core/ref.h"

namespace carpark {

detail::SlotTable& detail::SlotTable::ownTable() {
    thread_local SlotTable table;
    ownSlots = &table;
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
    // Bumped before the slot is freed: its next owner takes 2 where old references hold 1, so they
    // cannot match it.
    ++table.generations[slot_];
    table.freeSlots.push_back(slot_);
}

uint32_t Tracked::generation() const {
    return detail::SlotTable::instance().generations[slot_];
}

}  // namespace carpark
