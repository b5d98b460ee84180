/*
 * Converts between the service's JSON, Qt texts and the values used for libraries: entity keys,
 * dates, colours as 0xAARRGGBB, sections and text styles. FindKey finds a member, and the Json
 * readers turn it into a plain value, an absent member giving an empty text, 0 or false.
 * ParseColorText reads colours, and ColorToHexText and ColorToRGBAText write them back. The two
 * record types build their request bodies from these helpers.
 */
#include "libraries/designsystem/design_types.h"

#include <QColor>
#include <QStringList>

#include "foundation/errors.h"
#include "foundation/font_manager.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/service_reply.h"

namespace tavlo {

// The enum value indexes the table, so the entries must keep the order of TEntityType. A new
// entity type needs an entry here and in EntityTypeText.
QString EntityKey(TEntityType type) {
  static const char* const keys[] = {"logo", "color", "icon", "image", "fontStyle", "component"};
  return QString::fromLatin1(keys[static_cast<int>(type)]);
}

QString EntityTypeText(TEntityType type) {
  static const TFeskMessageID ids[] = {
      TFeskMessageID::msgDesignSystemEntityTypeLogo,     TFeskMessageID::msgDesignSystemEntityTypeColor,
      TFeskMessageID::msgDesignSystemEntityTypeIcon,     TFeskMessageID::msgDesignSystemEntityTypeImage,
      TFeskMessageID::msgDesignSystemEntityTypeFontStyle, TFeskMessageID::msgDesignSystemEntityTypeComponent};
  return Msg(ids[static_cast<int>(type)]);
}

// Compares text with the enumerators' names, where position i in the list stands for value i. Text
// that matches none of them falls back to Image.
TComResourceType ComResourceTypeFromText(const QString& text) {
  const QStringList& names = EnumNames<TComResourceType>();
  for (int i = 0; i < names.size(); ++i) {
    if (names[i].compare(text, Qt::CaseInsensitive) == 0) return static_cast<TComResourceType>(i);
  }
  return TComResourceType::Image;
}

// The exact spelling wins; only then are members compared letter by letter, and the first match in
// insertion order is taken. The result points into obj, so it must not be used after obj is
// changed or destroyed.
const TDesignJson* FindKey(const TDesignJson& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto exact = obj.find(std::string(key));
  if (exact != obj.end()) return &*exact;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& k = it.key();
    if (k.size() != key.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < k.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(k[i])) == std::tolower(static_cast<unsigned char>(key[i]));
    }
    if (same) return &it.value();
  }
  return nullptr;
}

QString ToQString(const TDesignJson& value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_null()) return QString();
  // Integers are tested before numbers in general, because is_number is true for them too and the
  // double form keeps only six significant digits: 1234567 would become "1.23457e+06".
  if (value.is_number_integer()) return QString::number(value.get<qint64>());
  if (value.is_number()) return QString::number(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  return QString();
}

QString JsonText(const TDesignJson& obj, std::string_view key) {
  const TDesignJson* v = FindKey(obj, key);
  return v ? ToQString(*v) : QString();
}

double JsonNumber(const TDesignJson& obj, std::string_view key) {
  const TDesignJson* v = FindKey(obj, key);
  if (!v) return 0;
  if (v->is_number()) return v->get<double>();
  // A number sent as text is accepted, so "12.5" gives 12.5; text that is no number gives 0.
  if (v->is_string()) return QString::fromStdString(v->get<std::string>()).toDouble();
  return 0;
}

int JsonInt(const TDesignJson& obj, std::string_view key) {
  const TDesignJson* v = FindKey(obj, key);
  if (!v) return 0;
  std::optional<int> number;
  if (v->is_number()) {
    number = CheckedJsonInteger<int>(*v);
  } else if (v->is_string()) {
    bool ok = false;
    const double parsed = QString::fromStdString(v->get<std::string>()).toDouble(&ok);
    if (!ok) return 0;
    // The parsed text is wrapped as JSON again so that it passes the same range check as a real
    // number. Unreadable text has already returned 0, while a number out of range throws below.
    number = CheckedJsonInteger<int>(TDesignJson(parsed));
  } else {
    return 0;
  }
  if (!number) throw EOlvarError(QStringLiteral("The design system's data holds a number out of range."));
  return *number;
}

bool JsonBool(const TDesignJson& obj, std::string_view key) {
  const TDesignJson* v = FindKey(obj, key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  // Only the exact lower-case text counts: "True" and "1" are false as texts, though the number 1
  // is true.
  if (v->is_string()) return v->get<std::string>() == "true";
  return false;
}

std::string ToUtf8(const QString& text) { return text.toStdString(); }

QDateTime ParseDesignDate(const QString& text) {
  QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
  // The second form is tried only when the first fails. If both fail the date is invalid, which
  // DesignDateText writes as an empty text.
  if (!d.isValid()) d = QDateTime::fromString(text, Qt::ISODate);
  return d;
}

QString DesignDateText(const QDateTime& value) {
  if (!value.isValid()) return QString();
  return value.toUTC().toString(Qt::ISODateWithMs);
}

namespace {

[[noreturn]] void RaiseColor(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(text));
}

// Reads one channel; whole is the complete colour text, wanted only for the error message.
int ColorPart(const QString& text, const QString& whole) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) RaiseColor(whole);
  // Keeps the low byte, so values wrap instead of being clamped: 300 gives 44 and -1 gives 255.
  return v & 0xFF;
}

quint32 ParseRgbParts(const QString& text, bool withAlpha) {
  QString rest = text;
  // Strips the function name and brackets wherever they occur, leaving the comma-separated
  // numbers. "rgba(255,128,0,0.5)" becomes "255,128,0,0.5"; its alpha 127.5 rounds to 128, and the
  // result is 0x80FF8000.
  for (QChar c : {u'(', u')', u'r', u'g', u'b', u'a'}) rest.remove(c);
  const QStringList parts = rest.split(u',');
  if (parts.size() < (withAlpha ? 4 : 3)) RaiseColor(text);
  const int r = ColorPart(parts[0], text);
  const int g = ColorPart(parts[1], text);
  const int b = ColorPart(parts[2], text);
  int a = 255;
  if (withAlpha) {
    bool ok = false;
    const double alpha = parts[3].trimmed().toDouble(&ok);
    if (!ok) RaiseColor(text);
    a = static_cast<int>(RoundHalfEven(alpha * 255)) & 0xFF;
  }
  return (quint32(a) << 24) | (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
}

}  // namespace

quint32 ParseColorText(const QString& text) {
  if (text.startsWith(u'#') || text.startsWith(u'$')) {
    QString digits = text;
    digits.remove(u'#').remove(u'$');
    // Six digits carry no alpha and are made opaque: "#0080FF" gives 0xFF0080FF. Other lengths are
    // read as they stand.
    if (digits.size() == 6) digits.prepend(QStringLiteral("FF"));
    bool ok = false;
    const qulonglong v = digits.toULongLong(&ok, 16);
    // The 64-bit parse lets a value of more than 32 bits be recognised and refused rather than cut
    // down.
    if (!ok || digits.isEmpty() || v > 0xFFFFFFFFull) RaiseColor(text);
    return static_cast<quint32>(v);
  }
  if (text.startsWith(QStringLiteral("rgba("))) return ParseRgbParts(text, true);
  if (text.startsWith(QStringLiteral("rgb("))) return ParseRgbParts(text, false);
  // A colour name, with or without the "cl" of the standard names.
  QString name = text.trimmed();
  if (name.startsWith(QStringLiteral("cl"), Qt::CaseInsensitive)) name = name.mid(2);
  name = name.toLower();
  // An unknown name gives 0, which differs from "black", 0xFF000000, by its alpha.
  if (name.isEmpty() || !QColor::colorNames().contains(name)) return 0;
  const QColor c = QColor::fromString(name);
  return 0xFF000000u | (c.rgba() & 0x00FFFFFFu);
}

QString ColorToHexText(quint32 color, const QString& prefix) {
  return prefix + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

// Two decimals are coarser than the 256 alpha steps: 128 gives "0.50" and reads back as 128, but 1
// gives "0.00" and reads back as 0.
QString ColorToRGBAText(quint32 color) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg((color >> 16) & 0xFF)
      .arg((color >> 8) & 0xFF)
      .arg(color & 0xFF)
      .arg(QString::number(((color >> 24) & 0xFF) / 255.0, 'f', 2));
}

bool IsStoreReference(const QString& text) {
  if (text.size() != 24) return false;
  for (QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  }
  return true;
}

bool IsFontInstalled(const QString& family) {
  TFontManager& fonts = GetFontManager();
  // The families are loaded on demand, when a query finds the list empty.
  if (fonts.AvailableFamilies().isEmpty()) fonts.Load();
  return fonts.ContainFamily(family);
}

// EntityType and LibID are left out because ResponseNewSection puts them in the request path.
QString TSectionRec::ToJSON() const {
  TDesignJson j = TDesignJson::object();
  j["name"] = ToUtf8(SectionName);
  j["desc"] = ToUtf8(Desc);
  return QString::fromStdString(j.dump());
}

QString TFontStyleRec::ToJSONString() const {
  TDesignJson j = TDesignJson::object();
  j["name"] = ToUtf8(Name);
  j["fontFamily"] = ToUtf8(FontFamily);
  j["sampleText"] = ToUtf8(Text);
  // These two keys are written only when their bit is set; bold and italic travel in "fontVariant"
  // instead.
  if (FontStyles & fsStrikeOut) j["strikeThrough"] = true;
  if (FontStyles & fsUnderline) j["underline"] = true;
  j["backgroundColor"] = ToUtf8(ColorToRGBAText(BackgroundColor));
  j["textColor"] = ToUtf8(ColorToRGBAText(TextColor));
  j["fontSize"] = FontSize;
  j["lineHeight"] = LineHeight;
  j["alignment"] = Align == TDesignTextAlign::Center     ? "center"
                   : Align == TDesignTextAlign::Trailing ? "right"
                                                         : "left";
  // Slant letter, then weight digit: bold and italic (3) give "i7", bold and underline (5) give
  // "n7", and no style gives "n4".
  j["fontVariant"] = std::string((FontStyles & fsItalic) ? "i" : "n") + ((FontStyles & fsBold) ? "7" : "4");
  return QString::fromStdString(j.dump());
}

}  // namespace tavlo
