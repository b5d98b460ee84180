/*
 * Copies, compares and converts a fill between its members and URL-encoded JSON text. ToValue
 * builds the text and ParseValue merges such a text into the existing members through ReadNumber,
 * so the key names in the two must stay the same. Clone relies on Assign, and UseGradient takes
 * part in neither copying nor comparing.
 */
#include "core/color_value.h"

#include <nlohmann/json.hpp>

#include "core/editor_records.h"
#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/json_writer.h"
#include "foundation/peer_json.h"

namespace tavlo {

using nlohmann::ordered_json;

TColorFillKind StrToColorFillKind(const QString& name) {
  return NameToEnum<TColorFillKind>(name);
}

QString ColorFillKindToStr(TColorFillKind kind) { return EnumToName(kind); }

TColorValue::TColorValue(QObject* owner) : QObject(owner) {}

void TColorValue::Assign(const TColorValue* value) {
  if (value == nullptr || value == this) return;
  Color = value->Color;
  FillKind = value->FillKind;
  Gradient = value->Gradient;
}

std::unique_ptr<TColorValue> TColorValue::Clone() const {
  auto copy = std::make_unique<TColorValue>();
  // Clones get just what Assign copies, so a new member has to be added there to reach them.
  copy->Assign(this);
  return copy;
}

bool TColorValue::IsEqual(const TColorValue* other) const {
  if (other == nullptr) return false;
  // The gradient counts even when both fills are ftSolid: two solid fills of one colour differ if
  // their gradient angles do.
  return Color == other->Color && FillKind == other->FillKind &&
         Gradient.Color == other->Gradient.Color && Gradient.Color1 == other->Gradient.Color1 &&
         Gradient.Angle == other->Gradient.Angle &&
         SameSingle(Gradient.ColorRatio, other->Gradient.ColorRatio) &&
         SameSingle(Gradient.ColorRatio1, other->Gradient.ColorRatio1);
}

QVariant TColorValue::ToValue() const {
  ordered_json gradient = ordered_json::object();
  // The unsigned cast keeps opaque colours positive in the text: 0xFFFFFFFF is written as
  // 4294967295, not -1.
  gradient["color"] = static_cast<std::uint32_t>(Gradient.Color);
  gradient["color1"] = static_cast<std::uint32_t>(Gradient.Color1);
  gradient["colorRatio"] = static_cast<double>(Gradient.ColorRatio);
  gradient["colorRatio1"] = static_cast<double>(Gradient.ColorRatio1);
  gradient["angle"] = static_cast<std::int32_t>(Gradient.Angle);
  ordered_json root = ordered_json::object();
  root["color"] = static_cast<std::uint32_t>(Color);
  root["fillKind"] = ColorFillKindToStr(FillKind).toStdString();
  root["gradient"] = std::move(gradient);
  // Written for the reader of the text only; ParseValue does not take it back.
  root["useGradient"] = UseGradient;
  return QVariant(URLEncodeText(QString::fromLatin1(JsonToCompactText(root))));
}

namespace {
// Leaves target untouched when the key is missing or holds no number, which is what lets
// ParseValue merge partial texts.
template <typename T>
void ReadNumber(const ordered_json& object, const char* key, T& target) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return;
  if constexpr (std::is_floating_point_v<T>) {
    target = static_cast<T>(it->template get<double>());
  } else if (it->is_number_float()) {
    // A fraction is cut towards zero, so 45.9 gives 45. Going through a signed integer first lets
    // a negative number wrap in an unsigned target instead of being converted to it directly from
    // floating point.
    target = static_cast<T>(static_cast<std::int64_t>(it->template get<double>()));
  } else if (it->is_number_unsigned()) {
    target = static_cast<T>(it->template get<std::uint64_t>());
  } else {
    // Negative integers end up here; -1 read into a 32-bit unsigned colour becomes 0xFFFFFFFF.
    target = static_cast<T>(it->template get<std::int64_t>());
  }
}
}  // namespace

void TColorValue::ParseValue(const QVariant& value) {
  if (value.isNull()) return;
  const QString text = URLDecodeText(value.toString());
  const ordered_json root = ParsePeerJsonOrDiscarded<ordered_json>(text);
  // Well-formed JSON that is no object, such as "[]", is refused too. The check stands before the
  // first assignment, so a refused text leaves all members as they were.
  if (root.is_discarded() || !root.is_object()) {
    throw EConvertError(QStringLiteral("'%1' is not a valid colour value").arg(text));
  }
  ReadNumber(root, "color", Color);
  if (const auto kind = root.find("fillKind"); kind != root.end() && kind->is_string()) {
    // An unknown name sets ftSolid, whereas a missing or non-string fillKind keeps the present
    // kind.
    FillKind = StrToColorFillKind(QString::fromStdString(kind->get<std::string>()));
  }
  // Members are merged one by one: {"gradient":{"angle":90}} changes the angle and nothing else.
  if (const auto g = root.find("gradient"); g != root.end() && g->is_object()) {
    ReadNumber(*g, "color", Gradient.Color);
    ReadNumber(*g, "color1", Gradient.Color1);
    ReadNumber(*g, "colorRatio", Gradient.ColorRatio);
    ReadNumber(*g, "colorRatio1", Gradient.ColorRatio1);
    ReadNumber(*g, "angle", Gradient.Angle);
  }
}

QString TColorValue::ToString() const { RaiseUnknownError(); }

}  // namespace tavlo
