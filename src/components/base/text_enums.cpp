/*
 * Supplies the icon toggles for font styles and text alignment with their pictures and registers
 * their value types for publishing by name. Each constructor registers its type first, then takes
 * its pictures from a static list filled through ResourceIcons on first use. The pictures live in
 * one process-wide map, and the toggles hold only pointers into it.
 */
#include "components/base/text_enums.h"

#include <QImage>
#include <map>

#include "components/base/components_resources.h"
#include "components/base/resource_icons.h"
#include "core/published_props.h"
#include "platform/resource_manager.h"

namespace tavlo {

// Handing out addresses of map values works because std::map never moves its elements on
// insertion; a container that relocates them would leave earlier lists dangling. Nothing may be
// erased from the map either. A name asked for again yields the same pointer.
QList<const QImage*> ResourceIcons(std::initializer_list<const char*> names) {
  static std::map<QString, QImage> loaded;
  InitComponentResources();
  QList<const QImage*> icons;
  for (const char* name : names) {
    const QString key = QString::fromLatin1(name);
    auto it = loaded.find(key);
    if (it == loaded.end()) {
      it = loaded.emplace(key, platform::ResourceManager().GetPicRes(key).toImage()).first;
    }
    icons.append(&it->second);
  }
  return icons;
}

namespace {

constexpr TFontStyle kFontStyles[] = {TFontStyle::fsBold, TFontStyle::fsItalic,
                                      TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};

// Collects the set members at the front of the array, then picks the braced list of matching
// length, since such a list has its length fixed at compile time. With bold and underline set, n
// is 2 and the result is {fsBold, fsUnderline}. Bits outside the four styles are ignored.
TFontStyles FontStylesFromBits(int bits) {
  TFontStyle members[4];
  int n = 0;
  for (TFontStyle s : kFontStyles) {
    if ((bits >> static_cast<int>(s)) & 1) members[n++] = s;
  }
  switch (n) {
    case 0: return {};
    case 1: return {members[0]};
    case 2: return {members[0], members[1]};
    case 3: return {members[0], members[1], members[2]};
    default: return {members[0], members[1], members[2], members[3]};
  }
}

// The font style set is the foundation's own type; the registry learns its
// member names here so that the styles read and write by name like any set.
void RegisterFontStyles() {
  // The initializer of a local static runs once, so later constructors pass straight through
  // without registering again.
  static const bool done = [] {
    TPublishedEnumInfo info;
    info.Type = QMetaType::fromType<TFontStyles>();
    info.TypeName = QStringLiteral("TFontStyles");
    info.Names = {QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"),
                  QStringLiteral("fsStrikeOut")};
    info.IsSet = true;
    info.ToOrdinalOrBits = [](const QVariant& v) {
      const auto styles = v.value<TFontStyles>();
      int bits = 0;
      for (TFontStyle s : kFontStyles) {
        if (styles.Contains(s)) bits |= 1 << static_cast<int>(s);
      }
      return bits;
    };
    // Inverse of the conversion above: both use the enumerator's value as its bit position and
    // must change together.
    info.FromOrdinalOrBits = [](int bits) { return QVariant::fromValue(FontStylesFromBits(bits)); };
    published_detail::RegisterEnumInfo(std::move(info));
    return true;
  }();
  (void)done;
}

}  // namespace

TFontStylesEnum::TFontStylesEnum(QObject* parent) : TIconEnum(parent) {
  RegisterFontStyles();
  // Every text component carries these: one shared list.
  static const QList<const QImage*> icons = ResourceIcons({"bold_d", "italics_d", "underLine_d", "deleteLine_d"});
  Icons = icons;
}

TTextHAlignEnum::TTextHAlignEnum(QObject* parent) : TIconEnum(parent) {
  RegisterPublishedEnum<THoriAlign>();
  // Every text component carries these: one shared list.
  static const QList<const QImage*> icons = ResourceIcons({"textAlignLeft_d", "textalignCenter_d", "textAlignRight_d"});
  Icons = icons;
}

TTextVAlignEnum::TTextVAlignEnum(QObject* parent) : TIconEnum(parent) {
  RegisterPublishedEnum<TVertAlign>();
  // Every text component carries these: one shared list.
  static const QList<const QImage*> icons = ResourceIcons({"textAlignTop_d", "textalignMiddle_d", "textAlignBottom_d"});
  Icons = icons;
}

}  // namespace tavlo
