// The four field kinds (see types/field_info.h), the record field tables, and how a value shows
// itself to a FieldVisitor. `Base` is what the owner pointer of a table points to: the record
// itself, or Component for a component's table (a member is not always at the address of the
// Component base).
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "types/codec.h"
#include "types/per_engine.h"

namespace carpark {

// The fallback, which shows a value without its parts, maps included. The more constrained or more
// specialised overloads below win for records, vectors and arrays.
template <class T>
void visitValue(T& value, FieldVisitor& visitor) {
    visitor.plain(Codec<T>::write(value));
}
template <DescribedRecord T>
void visitValue(T& value, FieldVisitor& visitor) {
    visitor.record(Codec<T>::write(value), recordFields<T>(), &value);
}
// The element callback refers to the list itself, so it must not outlive it, and i must be below
// the size, as nothing here checks it. For nested lists, the overloads declared further down are
// found through the namespace of the FieldVisitor argument.
template <class List>
void visitList(List& list, FieldVisitor& visitor) {
    visitor.list(Codec<List>::write(list), list.size(),
                 [&list](std::size_t i, FieldVisitor& inner) { visitValue(list[i], inner); });
}
template <class E>
void visitValue(std::vector<E>& list, FieldVisitor& visitor) {
    visitList(list, visitor);
}
template <class E, std::size_t N>
void visitValue(std::array<E, N>& list, FieldVisitor& visitor) {
    visitList(list, visitor);
}

// The void pointer must have been made from a Base pointer, and is turned back into exactly that
// first. The second cast then adjusts the address where Base is not at the start of Owner; casting
// straight to Owner would miss that. The type is not checked at run time.
template <class Owner, class Base>
struct OwnerCast {
    static Owner& of(void* owner) { return *static_cast<Owner*>(static_cast<Base*>(owner)); }
    static const Owner& of(const void* owner) {
        return *static_cast<const Owner*>(static_cast<const Base*>(owner));
    }
};

template <class Owner, class Base, class T>
class MemberField final : public FieldAccess {
public:
    explicit MemberField(T Owner::*member) : member_(member) {}
    json read(const void* owner) const override {
        return Codec<T>::write(self::of(owner).*member_);
    }
    Assignment prepare(const json& value, const ReadContext* context) const override {
        // Copied to a local so that the lambda holds the member pointer and not this; the
        // assignment can then outlive the field entry.
        T Owner::*member = member_;
        if constexpr (DescribedRecord<T>) {
            // A record field is overwritten in place: its absent keys keep their values too.
            Assignment assign = prepareFields(recordFields<T>(), value, context);
            // If the owner's record has a = 1 and b = 2, the value {"b": 5} leaves a at 1 and sets
            // b to 5.
            return [member, assign](void* owner) { assign(&(self::of(owner).*member)); };
        } else {
            // Other types are replaced whole: a list of records is built anew, its elements
            // starting from their defaults and not from the old list. The shared pointer keeps
            // copies of the assignment cheap, and it can run on several owners.
            auto staged = std::make_shared<T>(Codec<T>::read(value, context));
            return [member, staged](void* owner) { self::of(owner).*member = *staged; };
        }
    }
    void copy(const void* from, void* to) const override {
        self::of(to).*member_ = self::of(from).*member_;
    }
    void visit(void* owner, FieldVisitor& visitor) const override {
        visitValue(self::of(owner).*member_, visitor);
    }

private:
    using self = OwnerCast<Owner, Base>;
    T Owner::*member_;
};

// Pictures come from downloads and cameras; a scene or document only sees what is shown.
template <class Owner, class Base, class T>
class PictureField final : public FieldAccess {
public:
    explicit PictureField(T Owner::*member) : member_(member) {}
    json read(const void* owner) const override {
        return Codec<T>::write(self::of(owner).*member_);
    }
    // prepareFields passes over pictures without an error; a direct call to prepare ends here.
    Assignment prepare(const json&, const ReadContext*) const override {
        throw ConversionError("a picture is set by the game, not by a scene or document");
    }
    void copy(const void* from, void* to) const override {
        self::of(to).*member_ = self::of(from).*member_;
    }
    void visit(void* owner, FieldVisitor& visitor) const override { visitor.plain(read(owner)); }

private:
    using self = OwnerCast<Owner, Base>;
    T Owner::*member_;
};

// No member to step into: the view is the value alone.
template <class Owner, class Base, class V, class SetArg>
class PropertyField final : public FieldAccess {
public:
    using Value = std::decay_t<V>;
    PropertyField(V (Owner::*get)() const, void (Owner::*set)(SetArg)) : get_(get), set_(set) {}
    json read(const void* owner) const override {
        return Codec<Value>::write((self::of(owner).*get_)());
    }
    Assignment prepare(const json& value, const ReadContext* context) const override {
        // Value is the getter's type without const and reference, so the staged value is a copy of
        // its own even when the getter returns a reference.
        auto staged = std::make_shared<Value>(Codec<Value>::read(value, context));
        return [set = set_, staged](void* owner) { (self::of(owner).*set)(*staged); };
    }
    // Goes through the setter, so the target's rule holds for a copied value too.
    void copy(const void* from, void* to) const override {
        (self::of(to).*set_)((self::of(from).*get_)());
    }
    void visit(void* owner, FieldVisitor& visitor) const override { visitor.plain(read(owner)); }

private:
    using self = OwnerCast<Owner, Base>;
    V (Owner::*get_)() const;
    void (Owner::*set_)(SetArg);
};

// Shared by every instance, so copying an object leaves it alone.
template <class F>
class ClassWideField final : public FieldAccess {
public:
    explicit ClassWideField(F* variable) : variable_(variable) {}
    json read(const void*) const override { return Codec<F>::write(*variable_); }
    // Serves direct callers and ignores the owner; prepareFields does not get here, because inData
    // is false for class-wide fields.
    Assignment prepare(const json& value, const ReadContext* context) const override {
        auto staged = std::make_shared<F>(Codec<F>::read(value, context));
        return [variable = variable_, staged](void*) { *variable = *staged; };
    }
    void copy(const void*, void*) const override {}
    void visit(void*, FieldVisitor& visitor) const override { visitValue(*variable_, visitor); }

private:
    F* variable_;
};

// The same for class-wide state kept per engine: the current engine's value.
template <class F>
class PerEngineField final : public FieldAccess {
public:
    explicit PerEngineField(PerEngine<F>* variable) : variable_(variable) {}
    json read(const void*) const override { return Codec<F>::write(variable_->value()); }
    Assignment prepare(const json& value, const ReadContext* context) const override {
        auto staged = std::make_shared<F>(Codec<F>::read(value, context));
        // value() is called when the assignment runs, not when it is staged, so the engine current
        // at that moment receives the value.
        return [variable = variable_, staged](void*) { variable->value() = *staged; };
    }
    void copy(const void*, void*) const override {}
    void visit(void*, FieldVisitor& visitor) const override {
        visitValue(variable_->value(), visitor);
    }

private:
    PerEngine<F>* variable_;
};

// FieldInfo::plainValue for a value of type T: numbers, texts, vectors and colours, records
// and containers of them; not what holds a pointer (materials, pictures, references).
template <class T>
struct PlainValue {
    // One data field that is not plain makes the whole record not plain. Picture and class-wide
    // fields do not count, since reading a record from data leaves them out.
    static bool of() {
        if constexpr (DescribedRecord<T>) {
            for (const FieldInfo& f : recordFields<T>())
                if (f.inData() && !f.plainValue) return false;
            return true;
        } else {
            // A type not listed here counts as not plain, so a new Codec type stays false until it
            // is added or gets its own specialisation.
            return std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                   std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>;
        }
    }
};
template <class E>
struct PlainValue<std::vector<E>> : PlainValue<E> {};
template <class E, std::size_t N>
struct PlainValue<std::array<E, N>> : PlainValue<E> {};
template <class V>
struct PlainValue<std::map<std::string, V>> : PlainValue<V> {};

template <class Owner, class Base, class T>
FieldInfo memberField(std::string name, T Owner::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec<T>::name();
    // IsReference looks through vectors and arrays but not into records, whose own tables mark the
    // references they hold.
    f.reference = IsReference<T>::value;
    f.plainValue = PlainValue<T>::of();
    if constexpr (IsPicture<T>::value) {
        f.kind = FieldKind::picture;
        f.access = std::make_shared<PictureField<Owner, Base, T>>(member);
    } else {
        f.kind = FieldKind::member;
        f.access = std::make_shared<MemberField<Owner, Base, T>>(member);
    }
    return f;
}

// reference keeps its default of false, so prepareFields stages a property with or without a
// context.
template <class Owner, class Base, class V, class SetArg>
FieldInfo propertyField(std::string name, V (Owner::*get)() const, void (Owner::*set)(SetArg)) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec<std::decay_t<V>>::name();
    f.kind = FieldKind::property;
    f.plainValue = PlainValue<std::decay_t<V>>::of();
    f.access = std::make_shared<PropertyField<Owner, Base, V, SetArg>>(get, set);
    return f;
}

template <class F>
FieldInfo classWideField(std::string name, F* variable) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec<F>::name();
    f.kind = FieldKind::classWide;
    f.access = std::make_shared<ClassWideField<F>>(variable);
    return f;
}

// Wins over the overload above for a PerEngine pointer because its parameter is more specialised;
// otherwise F would be the PerEngine itself.
template <class F>
FieldInfo classWideField(std::string name, PerEngine<F>* variable) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec<F>::name();
    f.kind = FieldKind::classWide;
    f.access = std::make_shared<PerEngineField<F>>(variable);
    return f;
}

template <class Owner>
template <class T>
FieldInfo& RecordFields<Owner>::field(std::string name, T Owner::*member) {
    fields_.push_back(memberField<Owner, Owner>(std::move(name), member));
    // Lets the caller adjust the new entry, for example copiedWithObject. Use it before the next
    // call to field, which may move the vector's storage.
    return fields_.back();
}

// Built once, on the first call, and kept until the program ends, so the reference may be held.
// Building it asks for the tables of the records it contains, so a record must not contain itself,
// even through a list: its table would be requested while still under construction.
template <class T>
const std::vector<FieldInfo>& recordFields() {
    static const std::vector<FieldInfo> table = [] {
        RecordFields<T> r;
        T::describe(r);
        return std::move(r.fields());
    }();
    return table;
}

}  // namespace carpark
