/*
 * Keeps one current face in step with a family and a style set, and turns the result into a QFont
 * for drawing. A family change goes through LoadFamily, which falls back to the default family,
 * picks a face for the present style and then matches the style set to that face. A style change
 * picks a new face within the loaded family. The callbacks run in the middle of these calls, after
 * the new face has been copied in, so a handler already reads the new state.
 */
#include "components/base/font_info.h"

#include <algorithm>

#include "core/stored_values.h"

namespace tavlo {

namespace {

TFontStyles StylesOf(bool bold, bool italic) {
  if (bold && italic) return TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic};
  if (bold) return TFontStyles{TFontStyle::fsBold};
  if (italic) return TFontStyles{TFontStyle::fsItalic};
  return TFontStyles{};
}

// The face a family shows for a style. Of its faces with the style's bold and
// italic flags, the one of regular weight (700 for bold) with the shortest
// name: "Book" rather than "ExtraLight" or "Condensed", which come first in
// the family's order. Else the first face with those flags.
const TFontInfo* FaceForStyle(const TFontFamilyMember& AMembers, const TFontStyles& AStyles) {
  const bool bold = AStyles.Contains(TFontStyle::fsBold);
  const bool italic = AStyles.Contains(TFontStyle::fsItalic);
  // The weight has to match exactly: a bold face of weight 800 is passed over in the loop and can
  // only come from the fallback at the end.
  const int regular = bold ? 700 : 400;
  const TFontInfo* best = nullptr;
  for (const auto& face : AMembers.List()) {
    if (face->IsBold != bold || face->IsItalic != italic || face->Weight != regular) continue;
    // Strictly shorter, so of two names with equal length the one listed first stays.
    if (best == nullptr || face->StyleName.size() < best->StyleName.size()) best = face.get();
  }
  return best != nullptr ? best : AMembers.GetFontInfoByStyle(AStyles);
}

QString Attribute(pugi::xml_node node, const char* name) {
  return QString::fromUtf8(node.attribute(name).value());
}

}  // namespace

TFeskFontInfo::TFeskFontInfo() : FFontInfo(std::make_unique<TFontInfo>()) {}

void TFeskFontInfo::SetDefaultFontFamily(const QString& AFontFaimliy) {
  FDefaultFontFamily = AFontFaimliy;
  LoadFamily(AFontFaimliy);
}

void TFeskFontInfo::SetFamily(const QString& Value) {
  if (Value == FFontInfo->Family) {
    // A text stored without a family draws in the default one; the user changed nothing.
    if (Value.isEmpty()) LoadFamily(Value);
    return;
  }
  // Loading comes first, so the weight and style callbacks run before the family callback. The
  // family callback also runs when Value was not found and the default family took its place.
  LoadFamily(Value);
  Raise(FOnFamilyChange);
}

void TFeskFontInfo::SetWeightStyle(const QString& Value) {
  if (Value.isEmpty() || Value == GetWeightStyle() || FFamilyMembers == nullptr) return;
  if (const TFontInfo* face = FFamilyMembers->GetFontInfoByWeightStyle(Value)) FFontInfo->Assign(face);
  SyncFontStyle();
}

void TFeskFontInfo::SetFontStyle(const TFontStyles& Value) {
  // An unchanged set raises no callbacks. This also makes the call from SyncFontStyle do nothing
  // when the face already has the wanted flags.
  if (Value == FFontStyle) return;
  FFontStyle = Value;
  if (FFamilyMembers != nullptr) {
    if (const TFontInfo* face = FaceForStyle(*FFamilyMembers, Value)) FFontInfo->Assign(face);
    Raise(FOnWeightChange);
  }
  // Raised without a loaded family too, because the style set itself has changed even though no
  // face could be picked.
  Raise(FOnFontStyleChange);
}

QStringList TFeskFontInfo::GetFontWeightStyleList() const {
  return FFamilyMembers != nullptr ? FFamilyMembers->WeightStyles() : QStringList();
}

void TFeskFontInfo::LoadFamily(const QString& AFamily) {
  TFontManager& fonts = GetFontManager();
  TFontFamilyMember* members = AFamily.isEmpty() ? nullptr : fonts.FindFamilyMember(AFamily);
  if (members == nullptr && !FDefaultFontFamily.isEmpty()) members = fonts.FindFamilyMember(FDefaultFontFamily);
  FFamilyMembers = members;
  // With no usable family the name is emptied while the other face fields stay as they were, and
  // no callback is raised here. A later SetFamily with a real name then differs from the empty one
  // and tries to load again.
  if (members == nullptr || members->List().empty()) {
    FFamilyMembers = nullptr;
    FFontInfo->Family.clear();
    return;
  }
  const TFontInfo* face = FaceForStyle(*members, FFontStyle);
  // When no face fits the style, the family's default face is taken, and SyncFontStyle then brings
  // the style set to that face's flags.
  FFontInfo->Assign(face != nullptr ? face : members->GetDefault());
  Raise(FOnWeightChange);
  SyncFontStyle();
}

void TFeskFontInfo::SyncFontStyle() { SetFontStyle(StylesOf(FFontInfo->IsBold, FFontInfo->IsItalic)); }

void TFeskFontInfo::XMLToProperty(pugi::xml_node AXmlNode) {
  const pugi::xml_node font = AXmlNode.child("font");
  // If there is no "font" child, pugixml hands back a null node whose attributes read as their
  // defaults, so the weight becomes 0.
  FFontInfo->Weight = font.attribute("weight").as_int(0);
  FFontInfo->IsBold = StoredToBool(Attribute(font, "isBold"), false);
  FFontInfo->IsItalic = StoredToBool(Attribute(font, "isItalic"), false);
  FFontInfo->Family = StoredToText(Attribute(font, "family"));
  FFontInfo->DisplayName = StoredToText(Attribute(font, "displayName"));
  FFontInfo->PostScript = StoredToText(Attribute(font, "postScript"));
  FFontInfo->Family.clear();
}

void TFeskFontInfo::PropertyToXML(pugi::xml_node AXmlNode) const {
  // An existing element and its attributes are reused, so saving twice into the same node leaves
  // no duplicates.
  pugi::xml_node font = AXmlNode.child("font");
  if (!font) font = AXmlNode.append_child("font");
  const auto set = [&font](const char* name, const QString& value) {
    pugi::xml_attribute attr = font.attribute(name);
    if (!attr) attr = font.append_attribute(name);
    attr.set_value(value.toUtf8().constData());
  };
  set("family", TextToStored(FFontInfo->Family));
  set("displayName", TextToStored(FFontInfo->DisplayName));
  set("postScript", TextToStored(FFontInfo->PostScript));
  set("weightStyle", TextToStored(FFontInfo->StyleName));
  set("weight", QString::number(FFontInfo->Weight));
  set("isBold", BoolToStored(FFontInfo->IsBold));
  set("isItalic", BoolToStored(FFontInfo->IsItalic));
}

QFont MakeTextFont(const TFeskFontInfo& AFont, int APixelSize) {
  QFont font;
  font.setFamily(AFont.GetFamily());
  const TFontStyles& styles = AFont.GetFontStyle();
  int weight = AFont.GetFontWeight();
  // A weight of 0, as read from an element without one, is drawn as normal.
  if (weight <= 0) weight = QFont::Normal;
  // Bold only ever raises the weight: 400 becomes 700, while a 900 face stays at 900.
  if (styles.Contains(TFontStyle::fsBold)) weight = std::max(weight, static_cast<int>(QFont::Bold));
  // QFont accepts weights from 1 to 1000 and needs a pixel size above 0, hence the limits here and
  // below.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  font.setItalic(styles.Contains(TFontStyle::fsItalic));
  font.setUnderline(styles.Contains(TFontStyle::fsUnderline));
  font.setStrikeOut(styles.Contains(TFontStyle::fsStrikeOut));
  font.setPixelSize(std::max(1, APixelSize));
  return font;
}

}  // namespace tavlo
