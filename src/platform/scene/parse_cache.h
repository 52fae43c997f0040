// Parsed files kept by name and text, for as long as their owner lives (the process, or an
// engine through core/per_engine.h): every load of a scene reads the same files again, and
// parsing them took about half of the load. A file whose text changed is parsed afresh; a text
// that fails to parse is never kept, so it fails again.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace carpark {

template <class T>
class ParseCache {
public:
    template <class Parse>
    std::shared_ptr<const T> get(const std::string& name, const std::string& text, Parse parse) {
        std::lock_guard lock(mutex_);
        Entry& entry = entries_[name];
        if (!entry.value || entry.text != text) entry = {text, std::make_shared<const T>(parse())};
        return entry.value;
    }

private:
    struct Entry {
        std::string text;
        std::shared_ptr<const T> value;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace carpark
