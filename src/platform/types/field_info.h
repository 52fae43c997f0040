// One entry of a field table: a named field of a record or component, whose access is one of
// four kinds by where the value lives (a member, a getter and setter, a class-wide variable, a
// picture member). Each kind implements every slot of FieldAccess (read as JSON, stage a write,
// copy, show to a visitor), so no slot can be left out. Tables are built by RecordFields
// (records) and TypeBuilder (components, core/type_registry.h); the kinds are in
// types/field_table.h. This header needs no JSON library, so every file may include it.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "log/printable.h"
#include "types/json_fwd.h"

namespace carpark {

class SceneObject;
class Component;
struct ComponentType;
struct FieldInfo;

// The message shows odd bytes of outside text escaped (log/printable.h).
struct ConversionError : std::runtime_error {
    explicit ConversionError(const std::string& what) : std::runtime_error(printable(what)) {}
};

// One Codec per C++ type (types/codec.h); other headers specialise it for their own types.
template <class T, class = void>
struct Codec;

// Resolves references while a scene is read: an object path, or a component on an object.
// Documents are read without one, so references can only come from scenes.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual SceneObject* object(const json& value) const = 0;
    // `type` null: a component of any type.
    virtual Component* component(const json& value, const ComponentType* type) const = 0;
    // The value `name` has in the look's table `table` (a colour of "palette", a size of
    // "typeScale").
    virtual const json& lookValue(const std::string& table, const std::string& name) const = 0;
};

// What a field holds, told to whoever looks inside it (the scenario runner's steps): one call
// per value, with its JSON as written.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void plain(const json& written) = 0;
    virtual void record(const json& written, const std::vector<FieldInfo>& fields,
                        void* record) = 0;
    // `element(i, visitor)` shows element i to `visitor`.
    virtual void list(const json& written, std::size_t size,
                      const std::function<void(std::size_t, FieldVisitor&)>& element) = 0;
    virtual void reference(const json& written, SceneObject* object, Component* component) = 0;
};

using Assignment = std::function<void(void* owner)>;

enum class FieldKind {
    member,     // a data member: read, written, copied with its object
    property,   // a getter and a setter: every write keeps the owner's rule
    classWide,  // one variable for every instance: never copied, nor read from data
    picture,    // a picture member: set by code only, never read from data
};

// `owner` is the record, or the component (as a Component*) whose table it is.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual json read(const void* owner) const = 0;
    // Converts first and returns the assignment, so a whole document can be checked before
    // anything changes. Throws ConversionError.
    virtual Assignment prepare(const json& value, const ReadContext* context) const = 0;
    virtual void copy(const void* from, void* to) const = 0;
    virtual void visit(void* owner, FieldVisitor& visitor) const = 0;
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    FieldKind kind = FieldKind::member;
    bool reference = false;        // refers to a scene object or component: resolved by scenes
    bool copiedWithObject = true;  // false: a copy of the object makes its own value
    // Its value, once converted, is copied whole into every owner: converted once, it serves
    // every engine and thread (no pointer to share, no reference to resolve).
    bool plainValue = false;
    std::shared_ptr<const FieldAccess> access;

    json read(const void* owner) const;
    Assignment prepare(const json& value, const ReadContext* context) const {
        return access->prepare(value, context);
    }
    void copy(const void* from, void* to) const {
        if (copiedWithObject) access->copy(from, to);
    }
    void visit(void* owner, FieldVisitor& visitor) const { access->visit(owner, visitor); }
    // Documents and scenes carry it (references only scenes).
    bool inData() const { return kind == FieldKind::member || kind == FieldKind::property; }
};

template <class Owner>
class RecordFields {
public:
    template <class T>
    FieldInfo& field(std::string name, T Owner::*member);  // types/field_table.h
    std::vector<FieldInfo>& fields() { return fields_; }

private:
    std::vector<FieldInfo> fields_;
};

// Records are plain structs that describe their fields with a static
// `describe(RecordFields<T>&)`; their table is recordFields<T>() (types/field_table.h).
template <class T>
concept DescribedRecord = requires(RecordFields<T>& r) {
    T::describe(r);
};

}  // namespace carpark
