// Parsed files kept by name and text, for as long as their owner lives (the process): every
// load of a scene reads the same files again, and parsing them took about half of the load. What
// a parse made is shared read-only by every engine and thread that asks (hence the lock and the
// const). A file whose text changed is parsed afresh; a text that failed to parse fails again
// with the same error, unparsed.
#pragma once
#include <exception>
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
        return get(name, std::make_shared<const std::string>(text), parse);
    }
    // A text shared with the reader that kept it (scene_file.cpp) is known at a glance.
    template <class Parse>
    std::shared_ptr<const T> get(const std::string& name, std::shared_ptr<const std::string> text,
                                 Parse parse) {
        std::lock_guard lock(mutex_);
        Entry& entry = entries_[name];
        const bool same = entry.text && (entry.text == text || *entry.text == *text);
        if (!same || (!entry.value && !entry.failure)) {
            entry = {std::move(text), nullptr, nullptr};
            try {
                entry.value = std::make_shared<const T>(parse());
            } catch (...) {
                entry.failure = std::current_exception();
            }
        }
        if (entry.failure) std::rethrow_exception(entry.failure);
        return entry.value;
    }

private:
    struct Entry {
        std::shared_ptr<const std::string> text;
        std::shared_ptr<const T> value;
        std::exception_ptr failure;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace carpark
