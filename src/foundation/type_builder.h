/*
 * Connects C++ types to run-time descriptions and to TValue, choosing the code by type at compile
 * time. For each supported type TTypeTraits supplies the description and the conversions to and
 * from TValue; TTypeBuilder wraps the members of a class or record in functions that use those
 * conversions. A read goes from the instance through a getter and ToValue, and a write goes
 * through a setter and Assign. References to other types are stored as functions and called later,
 * so types may refer to each other or to themselves.
 */
#pragma once

// How a C++ type describes itself for the serialiser.
//
// A class derives from TObject and has
//   static const TTypeInfo* StaticType();
// built once with TTypeBuilder:
//   static const TTypeInfo* info = TTypeBuilder<TMapBean>("TMapBean", "UTavloOptions")
//       .Field("Key", &TMapBean::Key).Field("Value", &TMapBean::Value).Build();
// A record is a plain struct with the same static function. Enumerations are
// those declared with their name table (TAVLO_ENUM or the like).

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <optional>
#include <type_traits>

#include "foundation/named_enum.h"
#include "foundation/reflection.h"

namespace tavlo {

// Left undefined on purpose of selection: a type that matches none of the specialisations below
// stops the build instead of failing at run time.
template <class T, class Enable = void>
struct TTypeTraits;

// Its address is what members, arrays and sets store as a type reference. Calling it builds the
// description if need be; taking its address does not.
template <class T>
const TTypeInfo* TypeInfoOf() {
  return TTypeTraits<T>::Info();
}

// Built-in types.
const TTypeInfo* IntegerTypeInfo();
const TTypeInfo* CardinalTypeInfo();
const TTypeInfo* Int64TypeInfo();
const TTypeInfo* BooleanTypeInfo();
const TTypeInfo* SingleTypeInfo();
const TTypeInfo* DoubleTypeInfo();
const TTypeInfo* StringTypeInfo();
const TTypeInfo* CharTypeInfo();
const TTypeInfo* SizeTypeInfo();
const TTypeInfo* SizeFTypeInfo();
const TTypeInfo* PointTypeInfo();
const TTypeInfo* PointFTypeInfo();
const TTypeInfo* RectTypeInfo();
const TTypeInfo* RectFTypeInfo();

// Describes an enumeration (names by ordinal) or a set of one.
const TTypeInfo* MakeEnumTypeInfo(const char* name, const char* unit, QStringList names);
const TTypeInfo* MakeSetTypeInfo(TTypeRef element);

// Integers travel as qint64, which holds every int and quint32 value exactly: 4294967295 stays
// positive and returns unchanged.
template <class T>
struct TOrdinalTraits {
  static TValue ToValue(const T& v) { return TValue::FromOrdinal(TTypeTraits<T>::Info(), static_cast<qint64>(v)); }
  static void Assign(T& target, const TValue& v) { target = static_cast<T>(v.AsOrdinal()); }
};

template <>
struct TTypeTraits<int> : TOrdinalTraits<int> {
  static const TTypeInfo* Info() { return IntegerTypeInfo(); }
};
template <>
struct TTypeTraits<quint32> : TOrdinalTraits<quint32> {
  static const TTypeInfo* Info() { return CardinalTypeInfo(); }
};
template <>
struct TTypeTraits<qint64> : TOrdinalTraits<qint64> {
  static const TTypeInfo* Info() { return Int64TypeInfo(); }
};
template <>
struct TTypeTraits<bool> {
  static const TTypeInfo* Info() { return BooleanTypeInfo(); }
  static TValue ToValue(const bool& v) { return TValue::FromOrdinal(Info(), v ? 1 : 0); }
  // Any ordinal other than 0 reads as true, while ToValue writes only 0 or 1.
  static void Assign(bool& target, const TValue& v) { target = v.AsOrdinal() != 0; }
};
template <>
struct TTypeTraits<float> {
  static const TTypeInfo* Info() { return SingleTypeInfo(); }
  static TValue ToValue(const float& v) { return TValue::FromFloat(Info(), static_cast<double>(v)); }
  static void Assign(float& target, const TValue& v) { target = static_cast<float>(v.AsFloat()); }
};
template <>
struct TTypeTraits<double> {
  static const TTypeInfo* Info() { return DoubleTypeInfo(); }
  static TValue ToValue(const double& v) { return TValue::FromFloat(Info(), v); }
  static void Assign(double& target, const TValue& v) { target = v.AsFloat(); }
};
template <>
struct TTypeTraits<QString> {
  static const TTypeInfo* Info() { return StringTypeInfo(); }
  static TValue ToValue(const QString& v) { return TValue::FromString(Info(), v); }
  static void Assign(QString& target, const TValue& v) { target = v.AsString(); }
};
template <>
struct TTypeTraits<QChar> {
  static const TTypeInfo* Info() { return CharTypeInfo(); }
  static TValue ToValue(const QChar& v) { return TValue::FromString(Info(), QString(v)); }
  static void Assign(QChar& target, const TValue& v) {
    const QString s = v.AsString();
    // Only the first UTF-16 unit is kept, so "AB" gives 'A'; an empty text gives the null
    // character.
    target = s.isEmpty() ? QChar() : s.at(0);
  }
};

// The six records written as one text each.
template <class R>
struct TTextRecordTraits {
  // The value holds its own copy, so changing its data leaves v untouched until Assign copies it
  // back.
  static TValue ToValue(const R& v) { return TValue::FromData(TTypeTraits<R>::Info(), std::make_shared<R>(v)); }
  // The cast is unchecked: v must hold data, and that data must be an R.
  static void Assign(R& target, const TValue& v) { target = *static_cast<const R*>(v.Data()); }
};
template <>
struct TTypeTraits<QSize> : TTextRecordTraits<QSize> {
  static const TTypeInfo* Info() { return SizeTypeInfo(); }
};
template <>
struct TTypeTraits<QSizeF> : TTextRecordTraits<QSizeF> {
  static const TTypeInfo* Info() { return SizeFTypeInfo(); }
};
template <>
struct TTypeTraits<QPoint> : TTextRecordTraits<QPoint> {
  static const TTypeInfo* Info() { return PointTypeInfo(); }
};
template <>
struct TTypeTraits<QPointF> : TTextRecordTraits<QPointF> {
  static const TTypeInfo* Info() { return PointFTypeInfo(); }
};
template <>
struct TTypeTraits<QRect> : TTextRecordTraits<QRect> {
  static const TTypeInfo* Info() { return RectTypeInfo(); }
};
template <>
struct TTypeTraits<QRectF> : TTextRecordTraits<QRectF> {
  static const TTypeInfo* Info() { return RectFTypeInfo(); }
};

// Enumerations declared with their name table (named_enum.h).
template <TReflectedEnum E>
const TTypeInfo* EnumTypeInfo() {
  static const TTypeInfo* const info = [] {
    // The temporary string behind c_str() lives until the end of this statement, which is enough
    // because the name is copied into a QString during the call.
    return MakeEnumTypeInfo(EnumTypeName<E>().toStdString().c_str(), "Tavlo", EnumNames<E>());
  }();
  return info;
}

// Takes every enumeration, but EnumTypeInfo accepts only those with a name table; using another
// one here is a compile error.
template <class E>
struct TTypeTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TTypeInfo* Info() { return EnumTypeInfo<E>(); }
  static TValue ToValue(const E& v) { return TValue::FromOrdinal(Info(), static_cast<qint64>(v)); }
  static void Assign(E& target, const TValue& v) { target = static_cast<E>(v.AsOrdinal()); }
};

// Sets: any class with Contains(E), Bits() and a static FromBits(bits).
template <class S, class E>
E SetElementOf(bool (S::*)(E) const);

// Recognises a set by its shape, not by a base class. The bits travel as a signed 64-bit ordinal
// and are cast back to unsigned, so even the top bit survives the round trip.
template <class S>
struct TTypeTraits<S, std::enable_if_t<std::is_class_v<S> && requires(const S& s) {
                        s.Bits();
                        S::FromBits(0);
                        // Deduces the element type from the signature of Contains, so that method
                        // must be const, take one argument, return bool and not be ambiguous by
                        // overloading.
                        SetElementOf(&S::Contains);
                      }>> {
  using Element = decltype(SetElementOf(&S::Contains));
  static const TTypeInfo* Info() {
    static const TTypeInfo* const info = MakeSetTypeInfo(&TypeInfoOf<Element>);
    return info;
  }
  static TValue ToValue(const S& v) { return TValue::FromOrdinal(Info(), static_cast<qint64>(v.Bits())); }
  static void Assign(S& target, const TValue& v) { target = S::FromBits(static_cast<quint64>(v.AsOrdinal())); }
};

// Objects, by plain (not owning) or owning pointer.
template <class T>
struct TTypeTraits<T*, std::enable_if_t<std::is_base_of_v<TObject, T>>> {
  static const TTypeInfo* Info() { return T::StaticType(); }
  // Passes on the pointer itself, so the value and the field refer to the same object.
  static TValue ToValue(T* const& v) { return TValue::FromObject(Info(), v); }
  // Replaces the pointer without deleting the former object, which this field does not own. The
  // cast is unchecked, so the object must be a T.
  static void Assign(T*& target, const TValue& v) { target = static_cast<T*>(v.AsObject()); }
};
template <class T>
struct TTypeTraits<std::unique_ptr<T>> {
  static const TTypeInfo* Info() { return T::StaticType(); }
  // Lends the object; the unique_ptr still owns it.
  static TValue ToValue(const std::unique_ptr<T>& v) { return TValue::FromObject(Info(), v.get()); }
  static void Assign(std::unique_ptr<T>& target, const TValue& v) {
    T* object = static_cast<T*>(v.AsObject());
    // A value read from this field brings back the same pointer, and reset() with it would delete
    // the object and leave target dangling. A different pointer passes into target's ownership,
    // and the former object is deleted.
    if (target.get() != object) target.reset(object);
  }
};

// An object held by value: read and filled in place, never replaced.
template <class T>
struct TTypeTraits<T, std::enable_if_t<std::is_base_of_v<TObject, T>>> {
  static const TTypeInfo* Info() { return T::StaticType(); }
  // Hands out the address of the member itself, so filling the object through the value changes
  // the owner directly; the const is cast away for that.
  static TValue ToValue(const T& v) { return TValue::FromObject(Info(), const_cast<T*>(&v)); }
  static void Assign(T& target, const TValue& v) {
    // Writing back the object that ToValue handed out is accepted and does nothing; any other
    // object, or null, raises the error.
    if (v.AsObject() != &target) throw EConvertError(QStringLiteral("Invalid class typecast"));
  }
};

// Records: plain structs that describe themselves.
template <class R>
struct TTypeTraits<R, std::enable_if_t<std::is_class_v<R> && !std::is_base_of_v<TObject, R> &&
                                       std::is_same_v<decltype(R::StaticType()), const TTypeInfo*>>> {
  static const TTypeInfo* Info() { return R::StaticType(); }
  // Copies the record, so a change made through the value reaches the original only when the value
  // is assigned back.
  static TValue ToValue(const R& v) { return TValue::FromData(Info(), std::make_shared<R>(v)); }
  static void Assign(R& target, const TValue& v) { target = *static_cast<const R*>(v.Data()); }
};

// Dynamic arrays.
template <class E>
struct TTypeTraits<std::vector<E>> {
  using Array = std::vector<E>;
  // One description for each element type. For int the names are "TArray<Integer>" and
  // "System.TArray<Integer>". The element's description is built here as well, since its name is
  // needed.
  static const TTypeInfo* Info() {
    static const TTypeInfo* const info = [] {
      auto* t = new TTypeInfo;
      t->Kind = TTypeKind::tkDynArray;
      t->ElementTypeFn = &TypeInfoOf<E>;
      t->Name = QStringLiteral("TArray<%1>").arg(TypeInfoOf<E>()->Name);
      t->QualifiedName = QStringLiteral("System.") + t->Name;
      t->ArrayLength = [](const void* a) { return static_cast<int>(static_cast<const Array*>(a)->size()); };
      // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
      // throws too.
      t->ArrayItem = [](const void* a, int i) {
        return TTypeTraits<E>::ToValue(static_cast<const Array*>(a)->at(static_cast<size_t>(i)));
      };
      // Never changes the given array: appending 3 to [1, 2] returns a new [1, 2, 3]. A null array
      // counts as empty. Because the old items are copied, E must be copyable.
      t->ArrayAppend = [](const void* a, const std::vector<TValue>& extra) {
        auto grown = a ? std::make_shared<Array>(*static_cast<const Array*>(a)) : std::make_shared<Array>();
        for (const TValue& v : extra) TTypeTraits<E>::Assign(grown->emplace_back(), v);
        return std::shared_ptr<void>(grown);
      };
      return static_cast<const TTypeInfo*>(t);
    }();
    return info;
  }
  static TValue ToValue(const Array& v) { return TValue::FromData(Info(), std::make_shared<Array>(v)); }
  static void Assign(Array& target, const TValue& v) { target = *static_cast<const Array*>(v.Data()); }
};

// Builds the description of a class C (deriving from TObject) or record C.
template <class C>
class TTypeBuilder {
 public:
  // Decides how an instance is reached: a class through its object pointer, a record through the
  // data held by the value.
  static constexpr bool kIsClass = std::is_base_of_v<TObject, C>;

  // The description is allocated here and is not freed by the builder, so a builder is meant to
  // run once per type, within the static that keeps the result of Build().
  TTypeBuilder(const char* name, const char* unit) : info_(new TTypeInfo) {
    info_->Name = QString::fromLatin1(name);
    info_->QualifiedName = QString::fromLatin1(unit) + QLatin1Char('.') + info_->Name;
    info_->Kind = kIsClass ? TTypeKind::tkClass : TTypeKind::tkRecord;
    // A record can be created through NewRecord. A class gets a "Create" method instead, and only
    // if it is not abstract and has a default constructor; otherwise it is described without one.
    if constexpr (!kIsClass) {
      info_->NewRecord = [] { return std::shared_ptr<void>(std::make_shared<C>()); };
    } else if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
      TMethodInfo create;
      create.Name = QStringLiteral("Create");
      create.IsConstructor = true;
      create.Invoke = [](const TValue&, const std::vector<TValue>&) {
        // StaticType() runs when Create is invoked, not while the description is being built,
        // which would re-enter the static that is still being initialised. The new object belongs
        // to whoever receives the value.
        return TValue::FromObject(C::StaticType(), new C());
      };
      info_->Methods.push_back(std::move(create));
    }
  }

  template <class B>
  TTypeBuilder& Parent() {
    // Stores the function only; the parent's description is built when someone asks for it.
    info_->ParentFn = &B::StaticType;
    return *this;
  }
  TTypeBuilder& Attributes(TAttributeList attributes) {
    info_->Attributes = std::move(attributes);
    return *this;
  }
  // Visibility of the members that follow (public at the start).
  TTypeBuilder& Visibility(TMemberVisibility visibility) {
    // NewMember copies this into each member as it is added, so members added earlier keep theirs.
    visibility_ = visibility;
    return *this;
  }

  // M is deduced from the member pointer, which picks the conversion. The pointer is captured by
  // the getter and setter and applied to whatever instance they are given; for a record that is
  // the copy inside the value, not the variable it came from.
  template <class M>
  TTypeBuilder& Field(const char* name, M C::*field, TAttributeList attributes = {}) {
    TMemberInfo m = NewMember<M>(name, false, std::move(attributes));
    m.Getter = [field](const TValue& inst) { return TTypeTraits<M>::ToValue(Self(inst)->*field); };
    m.Setter = [field](const TValue& inst, const TValue& v) { TTypeTraits<M>::Assign(Self(inst)->*field, v); };
    info_->Fields.push_back(std::move(m));
    return *this;
  }

  // getter: M(C&); setter: void(C&, M) or nullptr for a read-only property.
  template <class M, class G, class S = std::nullptr_t>
  TTypeBuilder& Property(const char* name, G getter, S setter = nullptr, TAttributeList attributes = {}) {
    TMemberInfo m = NewMember<M>(name, true, std::move(attributes));
    m.Getter = [getter](const TValue& inst) { return TTypeTraits<M>::ToValue(getter(*Self(inst))); };
    if constexpr (std::is_same_v<S, std::nullptr_t>) {
      // No Setter is stored in this case, so IsWritable has to be looked at before calling it.
      m.IsWritable = false;
    } else {
      m.Setter = [setter](const TValue& inst, const TValue& v) {
        // The value is converted into a fresh M first, so a conversion that throws leaves the
        // instance as it was.
        M value{};
        TTypeTraits<M>::Assign(value, v);
        setter(*Self(inst), std::move(value));
      };
    }
    info_->Properties.push_back(std::move(m));
    return *this;
  }

  // C is a collection with ItemType, Count(), Items(i), Add(ItemType) and Clear().
  TTypeBuilder& Collection() {
    using Item = typename C::ItemType;
    TMethodInfo clear;
    clear.Name = QStringLiteral("Clear");
    clear.Invoke = [](const TValue& inst, const std::vector<TValue>&) {
      Self(inst)->Clear();
      return TValue();
    };
    info_->Methods.push_back(std::move(clear));
    TMethodInfo add;
    add.Name = QStringLiteral("Add");
    add.Parameters = {&TypeInfoOf<Item>};
    add.Invoke = [](const TValue& inst, const std::vector<TValue>& args) {
      // Builds the item from the single argument and moves it into the list, so an item held by
      // unique_ptr hands its ownership on. With no arguments at(0) throws.
      Item item{};
      TTypeTraits<Item>::Assign(item, args.at(0));
      Self(inst)->Add(std::move(item));
      return TValue();
    };
    info_->Methods.push_back(std::move(add));
    // Each call starts a separate pass. The enumerator keeps a bare pointer, so the collection
    // must outlive it.
    info_->GetEnumerator = [](TObject* object) -> std::unique_ptr<TCollectionEnumerator> {
      return std::make_unique<ListEnumerator>(static_cast<C*>(object));
    };
    // Describes only the type of the items; it gets no Getter, as the values come from the
    // enumerator's Current().
    auto current = std::make_shared<TMemberInfo>();
    current->Name = QStringLiteral("Current");
    current->IsProperty = true;
    current->IsWritable = false;
    current->TypeFn = &TypeInfoOf<Item>;
    current->DeclaringTypeFn = &C::StaticType;
    info_->EnumeratorCurrent = std::move(current);
    return *this;
  }

  // Comes last in the chain, so that the description is registered with all its members.
  const TTypeInfo* Build() {
    TSvRttiInfo::RegisterType(info_);
    return info_;
  }

 private:
  class ListEnumerator : public TCollectionEnumerator {
   public:
    explicit ListEnumerator(C* list) : list_(list) {}
    // Starting at -1, the index is raised before the test: with two items it returns true at 0 and
    // 1, then false at 2. Current() may be called only after a true result. Count() is read again
    // at each step.
    bool MoveNext() override { return ++index_ < list_->Count(); }
    TValue Current() const override {
      return TTypeTraits<typename C::ItemType>::ToValue(list_->Items(index_));
    }

   private:
    C* list_;
    int index_ = -1;
  };

  // Neither cast is checked: the value must hold a C, or for a class an object derived from it.
  static C* Self(const TValue& inst) {
    if constexpr (kIsClass) {
      return static_cast<C*>(inst.AsObject());
    } else {
      return static_cast<C*>(inst.Data());
    }
  }

  template <class M>
  TMemberInfo NewMember(const char* name, bool isProperty, TAttributeList attributes) const {
    TMemberInfo m;
    m.Name = QString::fromLatin1(name);
    m.IsProperty = isProperty;
    m.Visibility = visibility_;
    // Taking the addresses without calling them lets a class have a field that points to its own
    // type.
    m.TypeFn = &TypeInfoOf<M>;
    m.DeclaringTypeFn = &C::StaticType;
    m.Attributes = std::move(attributes);
    return m;
  }

  TTypeInfo* info_;
  TMemberVisibility visibility_ = TMemberVisibility::mvPublic;
};

}  // namespace tavlo
