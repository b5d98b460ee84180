/*
 * Turns type descriptions into a tree of member maps and walks that tree to write values into
 * nodes or read them back. Populate and CreateMap build the tree by calling each other through
 * MapOfType. Serialize goes through WriteMember down to WriteScalar; Deserialize must load the
 * document first, then goes through ReadMember to ReadCollection or ReadObject, which call back
 * into ReadMember and ReadScalar for what they contain. In reading, an empty TValue means that
 * there is no value, and the object or list being filled skips it.
 */
#include "foundation/serializer.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "foundation/assertions.h"
#include "foundation/collection_access.h"
#include "foundation/serial_attributes.h"
#include "foundation/text_records.h"

namespace tavlo {

namespace {

// Both halves are needed: enumeration for writing and adding for reading. A class that offers only
// one of them is mapped by its members instead.
bool IsCollection(const TTypeInfo* type) {
  return TEnumerableFactory::IsTypeSupported(type) && TElementAddFactory::TypeSupported(type);
}

// Text records are left out because they are stored as one string, not as a node with members.
bool IsStructured(const TTypeInfo* type) {
  return type != nullptr && (type->IsInstance() || (type->IsRecord() && !IsTextRecord(type)));
}

// Builds the map of a type: a collection map, or the maps of its public members.
TMemberMap MapOfType(const TTypeInfo* type) {
  // Nested types are mapped at once, not when first met in a document, so the types reached
  // through mapped members must not lead back to themselves.
  TTypeMapping mapping;
  mapping.Populate(type);
  return mapping.Map;
}

}  // namespace

// Names of generic types hold angle brackets, which an XML name cannot: "TList<Integer>" becomes
// "TList.Integer." with a dot at the end.
QString TTypeMapping::XmlSafeName(QString name) {
  name.replace(QLatin1Char('<'), QLatin1Char('.'));
  name.replace(QLatin1Char('>'), QLatin1Char('.'));
  return name;
}

void TTypeMapping::Populate(const TTypeInfo* type) {
  Map.List.clear();
  Map.NodeType = TMemberNodeType::ntElement;
  Map.isList = false;
  if (const auto* root = TAttrUtils::GetAttribute<ovRootAttribute>(type))
    Map.NodeName = root->Name();
  else
    Map.NodeName = XmlSafeName(type->Name);
  if (IsCollection(type)) {
    Map.isList = true;
    Map.ItemNodeName = QStringLiteral("item");
    const TTypeInfo* element = TElementAddFactory::GetAddType(type);
    // An empty List is what later makes the walk treat the items as scalars. The element type's
    // own node name is not kept, since items go by ItemNodeName.
    if (IsStructured(element) || IsCollection(element)) Map.List = MapOfType(element).List;
    return;
  }
  auto take = [this](const std::vector<const TMemberInfo*>& members) {
    for (const TMemberInfo* m : members) {
      if (m->Visibility != TMemberVisibility::mvPublic && m->Visibility != TMemberVisibility::mvPublished)
        continue;
      TMemberMap map = TMemberMap::CreateMap(m);
      // Ignored members and unusable properties end here, so the walk needs no test for ntNone.
      if (map.NodeType != TMemberNodeType::ntNone) Map.List.push_back(std::move(map));
    }
  };
  // Fields go before properties, and the walk writes and reads members in this order.
  take(type->GetFields());
  take(type->GetProperties());
}

// Maps one member from its attributes first and its type second. The result is ntNone when the
// member takes no part, and Populate then drops it.
TMemberMap TMemberMap::CreateMap(const TMemberInfo* member) {
  TMemberMap map;
  map.Member = member;
  map.NodeName = member->Name;
  bool foreign = false;
  // Attributes apply in order, so the last of ovIgnore and ovElement decides. Another attribute of
  // the serialiser's family, such as ovRoot, is refused below, while attributes outside that
  // family are passed over.
  for (const auto& attribute : member->Attributes) {
    if (dynamic_cast<const ovIgnoreAttribute*>(attribute.get())) {
      map.NodeType = TMemberNodeType::ntNone;
      map.NodeName.clear();
    } else if (auto* element = dynamic_cast<const ovElementAttribute*>(attribute.get())) {
      map.NodeType = TMemberNodeType::ntElement;
      map.NodeName = element->Name();
    } else if (dynamic_cast<const TCustomOlvarAttribute*>(attribute.get())) {
      foreign = true;
    }
  }
  if (foreign) {
    const TTypeInfo* declaring = member->DeclaringType();
    throw EXmlSerializationError(QStringLiteral("A member can have only one serialiser attribute: %1.%2")
                                     .arg(declaring ? declaring->QualifiedName : QString(), member->Name));
  }
  if (map.NodeType == TMemberNodeType::ntNone) return map;
  const TTypeInfo* type = member->Type();
  // Tested before the property rules, so a collection property without a setter stays mapped:
  // ReadCollection can fill the collection it already holds.
  if (IsCollection(type)) {
    map.isList = true;
    map.List = MapOfType(TArrayElementAdd::GetAddType(type)).List;
    return map;
  }
  if (member->IsProperty) {
    // An object is filled in place, so its property needs only a getter. A scalar or record has to
    // be assigned back and needs a setter as well.
    const bool usable = type != nullptr && type->IsInstance() ? member->IsReadable
                                                              : member->IsReadable && member->IsWritable;
    if (!usable) {
      map.NodeType = TMemberNodeType::ntNone;
      return map;
    }
  }
  if (IsStructured(type)) map.List = MapOfType(type).List;
  return map;
}

// ---- the engine

template <class TNode>
TAbstractSerializer<TNode>::TAbstractSerializer(const TTypeInfo* rootType) : FRootType(rootType) {
  // The map and FRootType hold plain pointers into the type descriptions, which must outlive the
  // serialiser.
  FMemberMap.Populate(rootType);
}

template <class TNode>
TAbstractSerializer<TNode>::~TAbstractSerializer() = default;

template <class TNode>
std::optional<QByteArray> TAbstractSerializer<TNode>::Serialize(const TValue& value) {
  WriteMember(value, FMemberMap.Map, TNode(), false);
  return SaveDocument();
}

// Writes a list or a structured value as one node and calls itself for what lies inside. hasParent
// is false only in the call from Serialize, where the node comes from GetRootNode and parent is
// not used.
template <class TNode>
void TAbstractSerializer<TNode>::WriteMember(const TValue& value, const TMemberMap& map, TNode parent,
                                             bool hasParent) {
  if (map.isList) {
    TNode node = hasParent ? AddArrayNode(parent, map.NodeName) : GetRootNode(map.NodeName);
    const QString itemName = map.ItemNodeName.isEmpty() ? QStringLiteral("item") : map.ItemNodeName;
    // The node has been made by now, so an empty value still leaves a list without items.
    if (value.IsEmpty()) return;
    // isList stays false in this map, so WriteMember writes each structured item as an object
    // under the item name.
    TMemberMap elementMap;
    elementMap.NodeName = itemName;
    elementMap.List = map.List;
    auto enumerator = TEnumerableFactory(value).GetEnumerator();
    while (enumerator->MoveNext()) {
      const TValue element = enumerator->Current();
      if (!elementMap.List.empty())
        WriteMember(element, elementMap, node, true);
      else
        WriteScalar(element, false, itemName, node);
    }
    return;
  }
  TNode node = hasParent ? AddObjectNode(parent, map.NodeName) : GetRootNode(map.NodeName);
  for (const TMemberMap& member : map.List) {
    const TValue v = ReadMemberValue(member.Member, value);
    // A nil object writes no node at all, and on reading the missing node leaves the member as it
    // was.
    if (v.IsEmpty()) continue;
    if (member.isList || !member.List.empty())
      WriteMember(v, member, node, true);
    else
      WriteScalar(v, member.NodeType == TMemberNodeType::ntAttribute, member.NodeName, node);
  }
}

template <class TNode>
void TAbstractSerializer<TNode>::WriteScalar(const TValue& value, bool isAttribute, const QString& name,
                                             TNode node) {
  const TTypeInfo* type = value.TypeInfo();
  // Has to come before the switch, which has no case for records and would raise.
  if (IsTextRecord(type)) {
    WriteString(node, name, isAttribute, type->RecordToText(value.Data()));
    return;
  }
  switch (type->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
      WriteInt64(node, name, isAttribute, value.AsOrdinal());
      return;
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      WriteString(node, name, isAttribute, value.AsString());
      return;
    case TTypeKind::tkEnumeration:
      // An ordinal without a name is written as an empty string, not refused.
      WriteString(node, name, isAttribute, type->EnumNames.value(static_cast<int>(value.AsOrdinal())));
      return;
    case TTypeKind::tkFloat:
      WriteFloat(node, name, isAttribute, value.AsFloat());
      return;
    case TTypeKind::tkSet: {
      QStringList names;
      // Bit i stands for the i-th name: the value 5, binary 101, over the names A, B, C gives
      // "[A,C]". Names past the 32nd are not written.
      const quint64 bits = static_cast<quint64>(value.AsOrdinal());
      const QStringList& all = type->ElementType()->EnumNames;
      for (int i = 0; i < all.size() && i < 32; ++i)
        if ((bits >> i) & 1u) names << all[i];
      WriteString(node, name, isAttribute, QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']'));
      return;
    }
    default:
      throw EXmlSerializationError(QStringLiteral("Type not Supported, yet...") + TypeKindName(type->Kind));
  }
}

template <class TNode>
TValue TAbstractSerializer<TNode>::Deserialize(const QByteArray& stream) {
  LoadDocument(stream);
  // The empty instance tells ReadObject and ReadCollection that no owner holds the target, so they
  // create it themselves.
  return ReadMember(GetRootNode(QString()), FMemberMap.Map, FRootType, TValue());
}

template <class TNode>
TValue TAbstractSerializer<TNode>::ReadMember(TNode node, const TMemberMap& map, const TTypeInfo* type,
                                              const TValue& instance) {
  // Only a document that did not parse leaves no node: a damaged file, which
  // callers must be able to tell from a fault of the program.
  if (!node) throw EXmlSerializationError(QStringLiteral("The document is damaged: it is not well-formed"));
  if (map.isList) return ReadCollection(node, map, type, instance);
  return ReadObject(node, map, type, instance);
}

// Reads a list in one of two ways. A dynamic array is built as a new value for the caller to
// assign, while a class collection is filled in place: the one the instance's member holds, or a
// new one where there is none.
template <class TNode>
TValue TAbstractSerializer<TNode>::ReadCollection(TNode node, const TMemberMap& map, const TTypeInfo* type,
                                                  const TValue& instance) {
  const TTypeInfo* elementType = TElementAddFactory::GetAddType(type);
  TMemberMap elementMap = map;
  // Cleared so that ReadMember hands each structured item to ReadObject, not back to this method.
  elementMap.isList = false;
  elementMap.Member = TSvRttiInfo::GetEnumeratorType(type);

  auto readElement = [&](int index) -> TValue {
    if (!elementMap.List.empty())
      return ReadMember(GetChildByIndex(node, index), elementMap, elementType, TValue());
    return ReadScalar(elementType, node, index, false, map.ItemNodeName);
  };

  if (type->Kind == TTypeKind::tkDynArray) {
    // An array is rebuilt from the items of the text.
    TArrayElementAdd adder(TValue::FromData(type, type->ArrayAppend(nullptr, {})));
    const int count = GetChildCount(node);
    for (int i = 0; i < count; ++i) {
      const TValue element = readElement(i);
      // Items without a value are left out, so the array can be shorter than the list: three
      // items, one of them an unknown enumeration name, give two elements.
      if (!element.IsEmpty()) adder.Add(element);
    }
    adder.AddFinalize();
    return adder.List();
  }

  TValue collection;
  // Holds a collection that has no owner yet, so that it is freed if reading an item raises.
  std::unique_ptr<TObject> created;
  if (!instance.IsEmpty() && map.Member != nullptr) {
    collection = ReadMemberValue(map.Member, instance);
    if (collection.IsEmpty()) {
      // A nil collection member gets a new collection, as nested objects do.
      TObject* object = TSvRttiInfo::CreateType(type);
      if (object == nullptr) return TValue();
      collection = TValue::FromObject(type, object);
      // The new collection is stored before its items are read. A property without a setter cannot
      // take it, so there it is freed and the member stays nil.
      if (!map.Member->IsProperty || map.Member->IsWritable) {
        WriteMemberValue(map.Member, instance, collection);
      } else {
        delete object;
        return TValue();
      }
    }
  } else {
    created.reset(TSvRttiInfo::CreateType(type));
    if (!created) return TValue();
    collection = TValue::FromObject(type, created.get());
  }

  const TMethodInfo* clear = TSvRttiInfo::GetBasicMethod(QStringLiteral("Clear"), type);
  // The items of the text replace what the collection holds, including what its constructor or an
  // earlier load put there; without this they would be appended.
  if (clear != nullptr && clear->Parameters.empty()) clear->Invoke(collection, {});
  const TMethodInfo* add = TSvRttiInfo::GetBasicMethod(QStringLiteral("Add"), type);
  const bool canAdd = add != nullptr && add->Parameters.size() == 1;
  const int count = GetChildCount(node);
  for (int i = 0; i < count; ++i) {
    const TValue element = readElement(i);
    if (element.IsEmpty()) continue;
    if (canAdd) {
      add->Invoke(collection, {element});
    } else if (element.Kind() == TTypeKind::tkClass) {
      // No collection took this object, so it has to be freed here.
      delete element.AsObject();
    }
  }
  // From here on the caller owns the new collection through the returned value.
  created.release();
  return collection;
}

// Fills a record, a new object or the object that the member already holds. The result is empty
// when no object could be had, or when one was made for a member and the node held nothing for it.
template <class TNode>
TValue TAbstractSerializer<TNode>::ReadObject(TNode node, const TMemberMap& map, const TTypeInfo* type,
                                              const TValue& instance) {
  if (type == nullptr || (!type->IsInstance() && !type->IsRecord()))
    throw EXmlSerializationError(QStringLiteral("Expecting a structured type to Deserialize"));

  TValue target;
  std::unique_ptr<TObject> ownedHere;  // the root or a collection element
  bool createdForMember = false;
  // A record starts from NewRecord, not from the member's present value, so fields missing in the
  // node do not keep their old contents.
  if (type->IsRecord()) {
    target = TValue::FromData(type, type->NewRecord());
  } else if (instance.IsEmpty() || map.Member == nullptr) {
    ownedHere.reset(TSvRttiInfo::CreateType(type));
    if (!ownedHere) return TValue();
    target = TValue::FromObject(type, ownedHere.get());
  } else {
    target = ReadMemberValue(map.Member, instance);
    if (target.IsEmpty()) {
      if (map.Member->IsProperty && !map.Member->IsWritable) return TValue();
      TObject* object = TSvRttiInfo::CreateType(type);
      if (object == nullptr) return TValue();
      target = TValue::FromObject(type, object);
      // Attached before its members are read; the flag below lets the end of the method undo this.
      WriteMemberValue(map.Member, instance, target);
      createdForMember = true;
    }
  }

  bool anyFound = false;
  for (const TMemberMap& member : map.List) {
    const TTypeInfo* memberType = member.Member->Type();
    TValue v;
    if (member.isList || !member.List.empty()) {
      TNode child = FindChildNode(node, member.NodeName);
      // The target goes along as the instance, so a nested object or collection is looked up in it
      // and filled there.
      if (child) v = ReadMember(child, member, memberType, target);
    } else {
      v = ReadScalar(memberType, node, -1, member.NodeType == TMemberNodeType::ntAttribute, member.NodeName);
    }
    if (v.IsEmpty()) continue;
    anyFound = true;
    // An object or collection behind a property without a setter was already filled in place. It
    // counts as found, which is why anyFound is set before this test.
    if (member.Member->IsProperty && !member.Member->IsWritable) continue;
    WriteMemberValue(member.Member, target, v);
  }

  // An empty node must not turn a nil member into an object full of defaults, so the member goes
  // back to nil. An object that was there before the read stays.
  if (createdForMember && !anyFound) {
    WriteMemberValue(map.Member, instance, TValue::FromObject(type, nullptr));
    return TValue();
  }
  ownedHere.release();
  return target;
}

// Turns one stored value into a TValue of the given type. An absent value gives an empty result,
// not a zero or an empty text.
template <class TNode>
TValue TAbstractSerializer<TNode>::ReadScalar(const TTypeInfo* type, TNode node, int index, bool isAttribute,
                                              const QString& name) {
  if (IsTextRecord(type)) {
    const auto text = ReadString(node, name, index, isAttribute);
    // Empty text counts as absent, so RecordFromText is not called with it.
    if (!text || text->isEmpty()) return TValue();
    return TValue::FromData(type, type->RecordFromText(*text));
  }
  switch (type->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: {
      const auto v = ReadInt64(node, name, index, isAttribute);
      return v ? TValue::FromOrdinal(type, *v) : TValue();
    }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: {
      const auto v = ReadString(node, name, index, isAttribute);
      return v ? TValue::FromString(type, *v) : TValue();
    }
    case TTypeKind::tkEnumeration: {
      const auto v = ReadString(node, name, index, isAttribute);
      if (!v) return TValue();
      // Case is ignored, so "red" finds the name "Red".
      for (int i = 0; i < type->EnumNames.size(); ++i)
        if (type->EnumNames[i].compare(*v, Qt::CaseInsensitive) == 0) return TValue::FromOrdinal(type, i);
      // A name the type lacks keeps the member's value.
      return TValue();
    }
    case TTypeKind::tkFloat: {
      const auto v = ReadFloat(node, name, index, isAttribute);
      return v ? TValue::FromFloat(type, *v) : TValue();
    }
    case TTypeKind::tkSet: {
      const auto v = ReadString(node, name, index, isAttribute);
      if (!v) return TValue();
      // Reads the form that WriteScalar produces, with spaces around names allowed: "[a, C]" over
      // the names A, B, C sets bits 0 and 2, which is 5. Blank pieces are skipped, so "[]" gives
      // an empty set, which is a value and is assigned.
      quint64 bits = 0;
      QString text = *v;
      int start = 0;
      while (start < text.size() && text[start].isSpace()) ++start;
      if (start < text.size() && text[start] == QLatin1Char('[')) ++start;
      text = text.mid(start);
      if (text.endsWith(QLatin1Char(']'))) text.chop(1);
      const QStringList& names = type->ElementType()->EnumNames;
      for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString n = piece.trimmed();
        if (n.isEmpty()) continue;
        int found = -1;
        for (int i = 0; i < names.size(); ++i)
          if (names[i].compare(n, Qt::CaseInsensitive) == 0) found = i;
        // Stricter than for an enumeration: one unknown name raises and ends the whole read.
        if (found < 0) throw EConvertError(QStringLiteral("Invalid property element: %1").arg(n));
        // A name past the 32nd is accepted but sets no bit, in line with the limit in WriteScalar.
        if (found <= 31) bits |= quint64(1) << found;
      }
      return TValue::FromOrdinal(type, static_cast<qint64>(bits));
    }
    default:
      throw EXmlSerializationError(QStringLiteral("Type not Supported, yet..."));
  }
}

// The member templates are defined here and not in the header, so a back end with another node
// type needs its own line.
template class TAbstractSerializer<nlohmann::ordered_json*>;
template class TAbstractSerializer<pugi::xml_node>;

}  // namespace tavlo
