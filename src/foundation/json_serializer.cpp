/*
 * Maps the serialiser's node operations onto an ordered_json tree that starts as an empty object
 * or comes from LoadDocument. Nodes are plain pointers into that tree. Writes go through
 * AddJsonElement; typed reads go through ValueAt to find the value and ValueText to turn it into
 * text, which is then converted. An absent value reads as an empty optional, unconvertible text
 * throws EConvertError, and the wrong kind of container throws EXmlSerializationError.
 */
#include "foundation/json_serializer.h"

#include <nlohmann/json.hpp>

#include "foundation/assertions.h"
#include "foundation/json_writer.h"
#include "foundation/peer_json.h"

namespace tavlo {

using nlohmann::ordered_json;

namespace {

// The value's text: a string's content, a number's digits, true/false/null.
QString ValueText(const ordered_json& v) {
  switch (v.type()) {
    case ordered_json::value_t::string:
      return QString::fromStdString(v.get_ref<const std::string&>());
    case ordered_json::value_t::number_integer:
      return QString::number(static_cast<qlonglong>(v.get<std::int64_t>()));
    case ordered_json::value_t::number_unsigned:
      return QString::number(static_cast<qulonglong>(v.get<std::uint64_t>()));
    case ordered_json::value_t::number_float:
      // A whole float loses its fraction here: 2.0 becomes "2", which ReadInt64 accepts, while 2.5
      // makes it throw.
      return FormatGeneralFloat(v.get<double>());
    case ordered_json::value_t::boolean:
      return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case ordered_json::value_t::null:
      return QStringLiteral("null");
    // Arrays and objects come back as JSON text, so ReadString on [1,2] gives "[1,2]".
    default:
      return QString::fromStdString(v.dump());
  }
}

}  // namespace

TJsonSerializer::TJsonSerializer(const TTypeInfo* rootType)
    : TAbstractSerializer(rootType), FRootJson(std::make_unique<ordered_json>(ordered_json::object())) {}

TJsonSerializer::~TJsonSerializer() = default;

// The name is ignored since a JSON root has none. The result is null after a LoadDocument that
// could not parse its input.
TJsonSerializer::TNode TJsonSerializer::GetRootNode(const QString&) { return FRootJson.get(); }

int TJsonSerializer::GetChildCount(TNode node) {
  if (!node->is_array()) throw EXmlSerializationError(QStringLiteral("JSON array expected"));
  return static_cast<int>(node->size());
}

// The index must be below GetChildCount: on a non-const array, operator[] past the end grows the
// array with nulls instead of failing.
TJsonSerializer::TNode TJsonSerializer::GetChildByIndex(TNode node, int index) {
  if (!node->is_array()) throw EXmlSerializationError(QStringLiteral("JSON array expected"));
  return &(*node)[static_cast<size_t>(index)];
}

TJsonSerializer::TNode TJsonSerializer::FindChildNode(TNode node, const QString& name) {
  if (!node->is_object()) throw EXmlSerializationError(QStringLiteral("JSON object expected"));
  const std::string key = name.toStdString();
  // A linear scan in stored order, so the first of several equal names is found. Names must match
  // exactly, including case.
  for (auto& pair : node->get_ref<ordered_json::object_t&>())
    if (pair.first == key) return &pair.second;
  return nullptr;
}

// The returned pointer holds only until the next append to the same parent, which may move its
// elements. Fill a child completely before adding its sibling.
TJsonSerializer::TNode TJsonSerializer::AddJsonElement(TNode parent, const QString& name, ordered_json element) {
  if (parent->is_array()) {
    parent->push_back(std::move(element));
    return &parent->back();
  }
  // Pairs are appended as written, even under a name already present.
  auto& pairs = static_cast<ordered_json::object_t::Container&>(parent->get_ref<ordered_json::object_t&>());
  // The object's own emplace would search for the key and keep the old value; the underlying
  // vector just appends.
  pairs.emplace_back(name.toStdString(), std::move(element));
  return &pairs.back().second;
}

TJsonSerializer::TNode TJsonSerializer::AddObjectNode(TNode parent, const QString& name) {
  return AddJsonElement(parent, name, ordered_json::object());
}

TJsonSerializer::TNode TJsonSerializer::AddArrayNode(TNode parent, const QString& name) {
  return AddJsonElement(parent, name, ordered_json::array());
}

// The unnamed flag is isAttribute; JSON has no attributes, so the writers and readers here ignore
// it.
void TJsonSerializer::WriteInt64(TNode node, const QString& name, bool, qint64 value) {
  AddJsonElement(node, name, ordered_json(static_cast<std::int64_t>(value)));
}

void TJsonSerializer::WriteFloat(TNode node, const QString& name, bool, double value) {
  AddJsonElement(node, name, ordered_json(value));
}

void TJsonSerializer::WriteString(TNode node, const QString& name, bool, const QString& value) {
  AddJsonElement(node, name, ordered_json(value.toStdString()));
}

// Index -1 means "look up by name in an object"; other values address an array and ignore the
// name. For an array of two, index 2 gives null, which the readers turn into an empty optional.
TJsonSerializer::TNode TJsonSerializer::ValueAt(TNode node, const QString& name, int index) {
  if (index == -1) return FindChildNode(node, name);
  if (!node->is_array()) throw EXmlSerializationError(QStringLiteral("JSON array expected"));
  if (index < 0 || static_cast<size_t>(index) >= node->size()) return nullptr;
  return &(*node)[static_cast<size_t>(index)];
}

// Going through text lets the string "42" read as 42. A JSON null is present, not absent: its text
// "null" fails to convert and throws.
std::optional<qint64> TJsonSerializer::ReadInt64(TNode node, const QString& name, int index, bool) {
  TNode v = ValueAt(node, name, index);
  if (v == nullptr) return std::nullopt;
  const QString text = ValueText(*v);
  bool ok = false;
  const qint64 result = text.toLongLong(&ok, 10);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return result;
}

std::optional<double> TJsonSerializer::ReadFloat(TNode node, const QString& name, int index, bool) {
  TNode v = ValueAt(node, name, index);
  if (v == nullptr) return std::nullopt;
  const QString text = ValueText(*v);
  bool ok = false;
  const double result = text.toDouble(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return result;
}

std::optional<QString> TJsonSerializer::ReadString(TNode node, const QString& name, int index, bool) {
  TNode v = ValueAt(node, name, index);
  if (v == nullptr) return std::nullopt;
  return ValueText(*v);
}

void TJsonSerializer::LoadDocument(const QByteArray& stream) {
  // The old tree goes first, so nodes taken from it become invalid. If parsing fails there is no
  // root, and SaveDocument returns nothing.
  FRootJson.reset();
  ordered_json parsed = ParsePeerJsonOrDiscarded<ordered_json>(stream);
  if (!parsed.is_discarded()) FRootJson = std::make_unique<ordered_json>(std::move(parsed));
}

std::optional<QByteArray> TJsonSerializer::SaveDocument() {
  if (!FRootJson) return std::nullopt;
  return JsonToCompactText(*FRootJson);
}

}  // namespace tavlo
