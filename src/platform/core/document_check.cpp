/*
 * Tries a document on a scratch component and collects what the JSON mapping would refuse or
 * ignore. Each top-level key of a known, readable field is first converted and stored in the
 * scratch, then its value is walked beside the stored one to find unknown keys deeper down.
 * Checker and DocumentWalker call each other for this, one level of nesting at a time. A text that
 * cannot be read, is blank or is not an object gives a single finding and no walk.
 */
#include "core/document_check.h"

#include <algorithm>
#include <memory>

#include "types/codec.h"
#include "types/json_text.h"

namespace carpark {

namespace {

const FieldInfo* fieldNamed(const std::vector<FieldInfo>& fields, const std::string& name) {
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&name](const FieldInfo& f) { return f.name == name; });
    return it == fields.end() ? nullptr : &*it;
}

// Why a document never sets this field, or empty when it does.
std::string neverRead(const FieldInfo& field) {
    if (field.kind == FieldKind::classWide) return "a class-wide field";
    if (field.kind == FieldKind::picture) return "a picture, filled by the game";
    if (field.reference) return "a scene reference";
    return "";
}

// Appends to the caller's list, which must outlive it. It adds warnings only; errors come from
// checkDocument itself.
class Checker {
public:
    explicit Checker(std::vector<DocumentFinding>& findings) : findings_(findings) {}

    // Key `name` (at `path`) of an object whose fields are `fields`; `owner` holds the value
    // already read, which shows what is inside it.
    void key(const std::vector<FieldInfo>& fields, const std::string& name, const std::string& path,
             const json& value, void* owner);
    void warn(const std::string& message) { findings_.push_back({false, message}); }

private:
    std::vector<DocumentFinding>& findings_;
};

// Walks a document's value alongside the field's value, into records and lists, looking for
// keys the mapping would ignore.
class DocumentWalker final : public FieldVisitor {
public:
    DocumentWalker(const json& value, std::string path, Checker& checker)
        : value_(value), path_(std::move(path)), checker_(checker) {}

    void plain(const json&) override {}
    void reference(const json&, SceneObject*, Component*) override {}
    void record(const json&, const std::vector<FieldInfo>& fields, void* record) override {
        // A value that is not an object has no keys to compare with the record's fields.
        if (!value_.is_object()) return;
        for (const auto& [name, inner] : value_.items())
            checker_.key(fields, name, path_ + "." + name, inner, record);
    }
    void list(const json&, std::size_t size,
              const std::function<void(std::size_t, FieldVisitor&)>& element) override {
        if (!value_.is_array()) return;
        // The index goes into both the stored list and the document's array, so the shorter of the
        // two ends the loop.
        for (std::size_t i = 0; i < size && i < value_.size(); ++i) {
            // Paths grow with the nesting: for a list under the key "a", an unknown key "b" in its
            // third element is reported as "a[2].b".
            DocumentWalker inner(value_[i], path_ + "[" + std::to_string(i) + "]", checker_);
            element(i, inner);
        }
    }

private:
    const json& value_;
    std::string path_;
    Checker& checker_;
};

void Checker::key(const std::vector<FieldInfo>& fields, const std::string& name,
                  const std::string& path, const json& value, void* owner) {
    const FieldInfo* field = fieldNamed(fields, name);
    if (!field) return warn(path + ": no field of that name; ignored");
    // Nothing inside such a field is read, so one warning covers the whole value and the walk
    // stops here.
    if (std::string why = neverRead(*field); !why.empty())
        return warn(path + ": " + why + ", never read from a document; ignored");
    DocumentWalker walker(value, path, *this);
    field->visit(owner, walker);
}

}  // namespace

std::vector<DocumentFinding> checkDocument(const ComponentType& type, std::string_view text) {
    std::vector<DocumentFinding> findings;
    const auto document = readJsonDocument(std::string(text));
    if (!document->error.empty()) return {{true, document->error}};
    if (!document->value) return {{false, "the document is empty: the game changes nothing"}};
    const json& doc = *document->value;
    if (!doc.is_object()) {
        findings.push_back({true, "the document is " + jsonTypeName(doc) + ", not an object"});
        return findings;
    }
    Checker checker(findings);
    // Needs a type that can be created: create is empty for abstract types.
    std::unique_ptr<Component> scratch = type.create();  // holds each value as it would be read
    for (const auto& [name, value] : doc.items()) {
        const FieldInfo* field = fieldNamed(type.fields, name);
        // These keys skip the conversion, because a value the mapping ignores cannot be an error,
        // whatever its type.
        if (!field || !neverRead(*field).empty()) {
            checker.key(type.fields, name, name, value, scratch.get());
            continue;
        }
        try {
            // prepare converts and may throw; the function it returns then stores the value in the
            // scratch, where the walk below finds the records and list elements to compare.
            field->prepare(value, nullptr)(scratch.get());
        } catch (const ConversionError& e) {
            findings.push_back({true, name + ": " + e.what()});
            // The other keys are still checked, so one run reports a bad value under each of
            // several top-level keys, though only the first fault met within each.
            continue;
        }
        checker.key(type.fields, name, name, value, scratch.get());
    }
    return findings;
}

}  // namespace carpark
