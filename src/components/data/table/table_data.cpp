/*
 * Keeps the property values of a table, its rows, columns and cells in hash maps keyed by name,
 * and moves them to and from XML. Enable flags stand beside the values: to show a property, a cell
 * looks in itself, then its columns, its rows and the table for one whose flag is on, and falls
 * back to the default. Font values differ, as a cell answers them from its own font object. Maps
 * are shared until an object changes a value, so writes go through OwnMap(). The base read or save
 * must run before a subclass uses the XML reader, because it sets the reader's node.
 */
#include "components/data/table/table_data.h"

#include <QMutex>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "components/base/com_model_manager.h"
#include "components/base/com_xml_reader.h"
#include "components/base/font_info.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_utils.h"
#include "core/enum_names.h"
#include "core/stored_values.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/logger.h"

namespace tavlo {

namespace {

// Given to the reader of rows, columns and the table as well as of cells, since TBaseData makes
// them all in one place.
const QString kTableCellType = QStringLiteral("TableCell");

// The property elements in the order they are written, with their keys.
struct TTableElement {
  const char* Element;
  // Held by address, so filling these tables reads no key string and does not depend on the
  // strings being constructed first.
  const QString* Key;
  bool TBaseDataEnable::*Flag;  // null: written always
};

// The element names are the stored format, odd spellings included: they must match the names in
// kTableFlags and in TBaseData::ReadFromXML, or a saved value is not found again.
const TTableElement kTableWriteOrder[] = {
    {"backColor", &table_keys::CellFillColor, &TBaseDataEnable::FBackColorEnable},
    {"fontSize", &table_keys::TextSize, &TBaseDataEnable::FFontSizeEnable},
    {"textHAlign", &table_keys::TextAlign, &TBaseDataEnable::FTextHAlignEnable},
    {"textVAlign", &table_keys::TextVAlign, &TBaseDataEnable::FTextVAlignEnable},
    {"textColor", &table_keys::TextColor, &TBaseDataEnable::FTextColorEnable},
    {"textWordWrap", &table_keys::TextWordWrap, &TBaseDataEnable::FTextWordWrapEnable},
    {"fontFamily", &table_keys::TextFontFamily, nullptr},
    {"fontWeight", &table_keys::FontWeightStyle, nullptr},
    {"textStyles", &table_keys::TextFontStyles, nullptr},
    {"cellBorderVisible", &table_keys::CellLineVisible, &TBaseDataEnable::FBorderVisibleEnable},
    {"cellBorderColor", &table_keys::CellLineColor, &TBaseDataEnable::FBorderColorEnable},
    {"cellBorderThinckness", &table_keys::CellLineWidth, &TBaseDataEnable::FBorderLineWidthEnable},
    {"cellBorderDashMode", &table_keys::CellLineDashMode, &TBaseDataEnable::FBorderDashModeEnable},
    {"editIndex", &table_keys::EditIndex, &TBaseDataEnable::FEditIndexEnable},
};

// The enable flags and the element that sets each on reading.
struct TTableFlag {
  const char* Element;
  const QString* Key;
  // Must be set in every entry: the loops over these tables use it without a null check, unlike
  // the Flag of TTableElement.
  bool TBaseDataEnable::*Flag;
};

// A key that is not listed here has no flag, so IsPropertyEnable answers false for it and setting
// it on a row or column does not reach the cells.
const TTableFlag kTableFlags[] = {
    {"backColor", &table_keys::CellFillColor, &TBaseDataEnable::FBackColorEnable},
    {"fontSize", &table_keys::TextSize, &TBaseDataEnable::FFontSizeEnable},
    {"textHAlign", &table_keys::TextAlign, &TBaseDataEnable::FTextHAlignEnable},
    {"textVAlign", &table_keys::TextVAlign, &TBaseDataEnable::FTextVAlignEnable},
    {"textColor", &table_keys::TextColor, &TBaseDataEnable::FTextColorEnable},
    {"textWordWrap", &table_keys::TextWordWrap, &TBaseDataEnable::FTextWordWrapEnable},
    {"fontFamily", &table_keys::TextFontFamily, &TBaseDataEnable::FFontFamilyEnable},
    {"fontWeight", &table_keys::FontWeightStyle, &TBaseDataEnable::FFontWeightEnable},
    {"textStyles", &table_keys::TextFontStyles, &TBaseDataEnable::FFontStylesEnable},
    {"cellBorderVisible", &table_keys::CellLineVisible, &TBaseDataEnable::FBorderVisibleEnable},
    {"cellBorderColor", &table_keys::CellLineColor, &TBaseDataEnable::FBorderColorEnable},
    {"cellBorderThinckness", &table_keys::CellLineWidth, &TBaseDataEnable::FBorderLineWidthEnable},
    {"cellBorderDashMode", &table_keys::CellLineDashMode, &TBaseDataEnable::FBorderDashModeEnable},
    {"editIndex", &table_keys::EditIndex, &TBaseDataEnable::FEditIndexEnable},
};

// The keys a new map starts with. EditIndex is left out because it lives in the field FEditIndex,
// not in the map.
const QString* const kTableStyleKeys[] = {
    &table_keys::TextSize,        &table_keys::TextFontFamily, &table_keys::TextWordWrap,
    &table_keys::FontWeightStyle, &table_keys::CellFillColor,  &table_keys::TextColor,
    &table_keys::TextAlign,       &table_keys::TextVAlign,     &table_keys::TextFontStyles,
    &table_keys::CellLineVisible, &table_keys::CellLineWidth,  &table_keys::CellLineColor,
    &table_keys::CellLineDashMode};

// The eight text attributes a copied cell carries, with their flags.
const TTableFlag kTableTextAttributes[] = {
    {"fontSize", &table_keys::TextSize, &TBaseDataEnable::FFontSizeEnable},
    {"textHAlign", &table_keys::TextAlign, &TBaseDataEnable::FTextHAlignEnable},
    {"textVAlign", &table_keys::TextVAlign, &TBaseDataEnable::FTextVAlignEnable},
    {"textColor", &table_keys::TextColor, &TBaseDataEnable::FTextColorEnable},
    {"textWordWrap", &table_keys::TextWordWrap, &TBaseDataEnable::FTextWordWrapEnable},
    {"fontFamily", &table_keys::TextFontFamily, &TBaseDataEnable::FFontFamilyEnable},
    {"fontWeight", &table_keys::FontWeightStyle, &TBaseDataEnable::FFontWeightEnable},
    {"textStyles", &table_keys::TextFontStyles, &TBaseDataEnable::FFontStylesEnable},
};

// A stored integer: decimal or "0x" hexadecimal; 0 when unreadable.
qint64 TableStoredInt(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  qint64 value = 0;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    // Parsed as unsigned so that all 16 hex digits fit: "0xFF0000FF" gives 4278190335, and
    // "0xFFFFFFFFFFFFFFFF" wraps to -1 instead of failing.
    value = static_cast<qint64>(t.mid(2).toULongLong(&ok, 16));
  } else {
    value = t.toLongLong(&ok);
  }
  return ok ? value : 0;
}

// A missing element and an empty one both give an empty text; callers treat the two alike, as "not
// stored".
QString TableChildText(pugi::xml_node node, const char* name) {
  return QString::fromUtf8(node.child(name).child_value());
}

void SetTableChildText(pugi::xml_node node, const char* name, const QString& text) {
  // An element that exists is reused, so writing twice into one node replaces the text instead of
  // adding a second element.
  pugi::xml_node child = node.child(name);
  if (!child) child = node.append_child(name);
  child.text().set(text.toUtf8().constData());
}

// A stored size that is not finite or below the least a row or column may have.
float TableSaneSize(double value) {
  // Narrowed to float before the test, so a double too large for a float becomes infinite and is
  // caught: 1e300 gives 20, as does 12, while 48 stays 48.
  const auto size = static_cast<float>(value);
  return std::isfinite(size) && size >= 20 ? size : 20.0f;
}

float ReadTableSizeAttribute(pugi::xml_node node, const char* name, float whenMissing) {
  const pugi::xml_attribute attr = node.attribute(name);
  // The fallback is returned as it is; only a value that is present goes through the lower limit
  // of 20.
  if (!attr) return whenMissing;
  return TableSaneSize(StrToFloatInvariant(QString::fromUtf8(attr.value())));
}

// The position is the ordinal of the TFontStyle member: both converters below cast the index to
// the enum, so the order must follow it.
const QString kTableStyleNames[] = {QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"),
                                    QStringLiteral("fsStrikeOut")};

}  // namespace

// Setting one of these four keys with an edit index also moves FEditIndex; other keys leave it
// alone.
bool IsBorderKey(const QString& APropName) {
  return APropName == table_keys::CellLineVisible || APropName == table_keys::CellLineWidth ||
         APropName == table_keys::CellLineColor || APropName == table_keys::CellLineDashMode;
}

// Members come out in enum order, separated by commas without spaces: a set with the members 0 and
// 2 gives "[fsBold,fsUnderline]", an empty set "[]".
QString FontStylesToText(const TFontStyles& AStyles) {
  QStringList members;
  for (int i = 0; i < 4; ++i) {
    if (AStyles.Contains(static_cast<TFontStyle>(i))) members << kTableStyleNames[i];
  }
  return QLatin1Char('[') + members.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The brackets may be missing, spaces around names are ignored, duplicates count once and case
// matters. "[fsItalic, fsBold, x]" gives italic and bold and appends "x" to AUnknown; with a null
// AUnknown the "x" is dropped silently.
TFontStyles TextToFontStyles(const QString& AText, QStringList* AUnknown) {
  QString body = AText.trimmed();
  if (body.startsWith(QLatin1Char('['))) body.remove(0, 1);
  if (body.endsWith(QLatin1Char(']'))) body.chop(1);
  bool has[4] = {false, false, false, false};
  for (const QString& part : body.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString name = part.trimmed();
    bool known = false;
    for (int i = 0; i < 4; ++i) {
      if (name == kTableStyleNames[i]) has[i] = known = true;
    }
    if (!known && AUnknown != nullptr) AUnknown->append(name);
  }
  TFontStyles styles;
  // TFontStyles has no adding operation: build it from its members.
  TFontStyle members[4];
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    if (has[i]) members[n++] = static_cast<TFontStyle>(i);
  }
  switch (n) {
    case 1: return {members[0]};
    case 2: return {members[0], members[1]};
    case 3: return {members[0], members[1], members[2]};
    case 4: return {members[0], members[1], members[2], members[3]};
    default: return styles;
  }
}

// TBaseData

namespace {

// The map of a new data object, shared by every object until it sets a value
// of its own: a table may hold thousands of cells that never do.
const QHash<QString, QVariant>& NewPropertyMap() {
  // Built once, on the first call. Copies of a QHash share its storage until one of them is
  // changed, so handing it out costs no copying of values.
  static const QHash<QString, QVariant> map = [] {
    QHash<QString, QVariant> m;
    for (const QString* key : kTableStyleKeys) {
      // The family starts as an empty text instead of the TTableUtils default; for cells,
      // CellDefaultsOf puts the real family over it.
      m.insert(*key, *key == table_keys::TextFontFamily ? QVariant(QString()) : TTableUtils::GetDefaultProperty(*key));
    }
    return m;
  }();
  return map;
}

// The last map a data object read, shared with the next object that reads the
// same values (cells stored with their defaults).
QHash<QString, QVariant>& LastReadPropertyMap() {
  // Empty until the first object with a map of its own finishes reading and leaves that map here.
  static QHash<QString, QVariant> map;
  return map;
}

}  // namespace

TBaseData::TBaseData()
    : FPropertyMap(NewPropertyMap()) {}

// AShared is not owned and must outlive its use here. FPropertyMap stays empty meanwhile, so
// values have to be read through Map(), not from the field.
TBaseData::TBaseData(const QHash<QString, QVariant>* AShared) : FSharedMap(AShared) {}

QHash<QString, QVariant>& TBaseData::OwnMap() {
  // The first change copies the shared map and drops the pointer, so other objects that share it
  // do not see the change. A reference taken from Map() earlier still points at the shared map,
  // not at the copy.
  if (FSharedMap != nullptr) FPropertyMap = *std::exchange(FSharedMap, nullptr);
  return FPropertyMap;
}

// The reader keeps the node it was given last. TBaseData::ReadFromXML and SaveToXML set it, and
// the subclasses then read and write through the same reader without naming a node.
TFeskComXmlReader& TBaseData::XmlReader() {
  // Made when first read or written: most cells of a table are made by edits.
  if (FXMLReader == nullptr) FXMLReader = std::make_unique<TFeskComXmlReader>(kTableCellType);
  return *FXMLReader;
}

TBaseData::~TBaseData() = default;

// Left and top edges belong to the area, right and bottom do not, so a point on the line between
// two neighbours hits one of them: with areas 0 to 100 and 100 to 150, x = 100 is in the second.
bool TBaseData::Contains(const QPointF& APoint) const {
  return APoint.x() >= FAreaBound.left() && APoint.x() < FAreaBound.right() && APoint.y() >= FAreaBound.top() &&
         APoint.y() < FAreaBound.bottom();
}

QPointF TBaseData::LocalToAbsolute(const QPointF& APoint) const { return APoint + FAreaBound.topLeft(); }

void TBaseData::SetVariantProperty(const QString& APropName, const QVariant& Value) {
  // The same value of the same type changes nothing and keeps a shared map shared.
  const QHash<QString, QVariant>& map = Map();
  const auto it = map.constFind(APropName);
  // The type is compared as well because QVariant finds numbers of different types equal: an int
  // 12 set over a stored qint64 12 would otherwise be skipped and leave the old type.
  if (it != map.constEnd() && it->metaType() == Value.metaType() && *it == Value) return;
  OwnMap().insert(APropName, Value);
}

void TBaseData::SetVariantProperty(const QString& APropName, const QVariant& Value, qint64 AEditIndex) {
  SetVariantProperty(APropName, Value);
  // AEditIndex is ignored unless the key is a border key, and it is kept in 32 bits.
  if (IsBorderKey(APropName)) FEditIndex = static_cast<qint32>(AEditIndex);
}

QVariant TBaseData::GetVariantProperty(const QString& APropName) const {
  // Answered from the field: a value put into the map under this key would not be seen here.
  if (APropName == table_keys::EditIndex) return FEditIndex;
  const QHash<QString, QVariant>& map = Map();
  const auto it = map.constFind(APropName);
  return it != map.constEnd() ? it.value() : TTableUtils::GetDefaultProperty(APropName);
}

// Each property is set whether or not its element exists. Which ones really were stored is
// recorded afterwards by TBaseDataEnable::ReadFromXML in the flags.
void TBaseData::ReadFromXML(pugi::xml_node ANode) {
  TFeskComXmlReader& r = XmlReader();
  r.SetComXmlNode(ANode);
  // Read as text and parsed by TableStoredInt, so that hexadecimal values are accepted and a
  // colour with its top bit set stays positive in 64 bits.
  const auto integer = [&r](const char* name) { return TableStoredInt(r.ReadXmlString(QString::fromLatin1(name))); };
  SetVariantProperty(table_keys::CellLineVisible, r.ReadXmlBoolean(QStringLiteral("cellBorderVisible")));
  SetVariantProperty(table_keys::CellLineWidth, r.ReadXmlInteger(QStringLiteral("cellBorderThinckness")));
  SetVariantProperty(table_keys::CellLineColor, integer("cellBorderColor"));
  // Enum values are names in the XML but ordinals in the map; SaveToXML and the typed getters cast
  // the ordinal back.
  SetVariantProperty(table_keys::CellLineDashMode,
                     Ord(NameToEnum<TFeskStrokeDash>(r.ReadXmlString(QStringLiteral("cellBorderDashMode")))));
  SetVariantProperty(table_keys::CellFillColor, integer("backColor"));
  SetVariantProperty(table_keys::TextSize, integer("fontSize"));
  SetVariantProperty(table_keys::TextAlign, Ord(NameToEnum<THoriAlign>(r.ReadXmlString(QStringLiteral("textHAlign")))));
  SetVariantProperty(table_keys::TextVAlign,
                     Ord(NameToEnum<TVertAlign>(r.ReadXmlString(QStringLiteral("textVAlign")))));
  SetVariantProperty(table_keys::TextColor, integer("textColor"));
  SetVariantProperty(table_keys::TextWordWrap, r.ReadXmlBoolean(QStringLiteral("textWordWrap")));
  // A stored style set keeps its known members; the others would fail the
  // whole page, so they are dropped and logged.
  QStringList unknown;
  const QString styles = r.ReadXmlString(QStringLiteral("textStyles"));
  const TFontStyles parsed = TextToFontStyles(styles, &unknown);
  if (!unknown.isEmpty()) {
    TLogger::GetInstance().Warn(
        QStringLiteral("Table: unknown font styles dropped: %1").arg(unknown.join(QLatin1Char(','))));
    // The text is rebuilt from the known members, because TCellData::SetVariantProperty raises on
    // an unknown one: "[fsBold,fsOld]" is kept as "[fsBold]". Without unknown names the stored
    // text is taken unchanged.
    SetVariantProperty(table_keys::TextFontStyles, FontStylesToText(parsed));
  } else {
    SetVariantProperty(table_keys::TextFontStyles, styles);
  }
  SetVariantProperty(table_keys::TextFontFamily, URLDecodeText(r.ReadXmlString(QStringLiteral("fontFamily"))));
  SetVariantProperty(table_keys::FontWeightStyle, URLDecodeText(r.ReadXmlString(QStringLiteral("fontWeight"))));
  FEditIndex = static_cast<qint32>(integer("editIndex"));
  // Values that all equal the shared ones are read from those.
  if (FSharedMap != nullptr) return;
  QHash<QString, QVariant>& last = LastReadPropertyMap();
  // Assigning an equal QHash drops this object's copy and shares the storage. Only the latest map
  // is remembered: equal cells in a row hold one map between them, while cells with the values A,
  // B, A end up with three.
  if (FPropertyMap == last) {
    FPropertyMap = last;
  } else {
    last = FPropertyMap;
  }
}

// Writes no values itself; it points the reader at ANode for the subclasses, which therefore call
// it before they write through XmlReader().
void TBaseData::SaveToXML(pugi::xml_node ANode) { XmlReader().SetComXmlNode(ANode); }

// TBaseDataEnable

bool TBaseDataEnable::*TBaseDataEnable::FlagOf(const QString& APropName) {
  // Gives null for a key without a flag; callers must check before they use the member pointer.
  for (const TTableFlag& f : kTableFlags) {
    if (*f.Key == APropName) return f.Flag;
  }
  return nullptr;
}

bool TBaseDataEnable::IsPropertyEnable(const QString& APropName) const {
  bool TBaseDataEnable::*flag = FlagOf(APropName);
  return flag != nullptr && this->*flag;
}

// Looks the key up once, so a caller that sets the same property on many objects can pass the
// result instead of searching for each of them. It also carries whether the key is a border key.
TBaseDataEnable::TEnableFlag TBaseDataEnable::EnableFlagOf(const QString& APropName) {
  return {FlagOf(APropName), IsBorderKey(APropName)};
}

void TBaseDataEnable::SetPropertyEnable(const QString& APropName, bool IsEnable) {
  SetPropertyEnable(EnableFlagOf(APropName), IsEnable);
}

bool TBaseDataEnable::IsAnyPropertyEnable() const {
  for (const TTableFlag& f : kTableFlags) {
    if (this->*f.Flag) return true;
  }
  return false;
}

void TBaseDataEnable::CopyDataFrom(const TBaseDataEnable& ABaseDataEnable) {
  // With the same keys every value of the other's map is taken: the map is
  // then shared instead of copied value by value. A cell's font values and
  // the edit index are no map values.
  const QHash<QString, QVariant>& other = ABaseDataEnable.Map();
  const QHash<QString, QVariant>& mine = Map();
  const auto sameKeys = [&mine, &other] {
    if (mine.isSharedWith(other)) return true;
    // Equal sizes and every key of one found in the other mean equal key sets, so a second loop
    // the other way round is not needed.
    if (mine.size() != other.size()) return false;
    for (auto it = mine.keyBegin(); it != mine.keyEnd(); ++it) {
      if (!other.contains(*it)) return false;
    }
    return true;
  };
  // Cells are excluded on both sides because their font values live in the font object: sharing
  // maps would pass those by, while the slower path goes through the getters and setters.
  const bool plainMaps =
      dynamic_cast<const TCellData*>(this) == nullptr && dynamic_cast<const TCellData*>(&ABaseDataEnable) == nullptr;
  if (plainMaps && !mine.contains(table_keys::EditIndex) && sameKeys()) {
    // Equal addresses mean a copy onto itself or one map shared by both; there is nothing to take,
    // and OwnMap() would only make a needless copy.
    if (&mine != &other) OwnMap() = other;
  } else {
    // The names are collected first because setting a value can replace the map that is being
    // walked. Only keys this object already holds are copied; further keys of the other object are
    // not added.
    const QStringList names = mine.keys();
    for (const QString& name : names) SetVariantProperty(name, ABaseDataEnable.GetVariantProperty(name));
  }
  for (const TTableFlag& f : kTableFlags) this->*f.Flag = ABaseDataEnable.*f.Flag;
  FEditIndex = ABaseDataEnable.FEditIndex;
}

void TBaseDataEnable::ReadFromXML(pugi::xml_node ANode) {
  TBaseData::ReadFromXML(ANode);
  // A missing or empty element switches the flag off, also when it was on before the read, so no
  // flag survives from the object's earlier state.
  for (const TTableFlag& f : kTableFlags) this->*f.Flag = !TableChildText(ANode, f.Element).isEmpty();
}

void TBaseDataEnable::SaveToXML(pugi::xml_node ANode) {
  TBaseData::SaveToXML(ANode);
  for (const TTableElement& e : kTableWriteOrder) {
    // Leaving the element out is how an off flag is stored, since reading finds no text and keeps
    // the flag off. The value behind such a flag is not saved.
    if (e.Flag != nullptr && !(this->*e.Flag)) continue;
    const QString& key = *e.Key;
    const QVariant v = GetVariantProperty(key);
    QString text;
    if (key == table_keys::TextAlign) {
      text = EnumToName(static_cast<THoriAlign>(v.toInt()));
    } else if (key == table_keys::TextVAlign) {
      text = EnumToName(static_cast<TVertAlign>(v.toInt()));
    } else if (key == table_keys::CellLineDashMode) {
      text = EnumToName(static_cast<TFeskStrokeDash>(v.toInt()));
    } else if (key == table_keys::TextWordWrap || key == table_keys::CellLineVisible) {
      text = BoolToStored(v.toBool());
    } else if (key == table_keys::TextFontFamily || key == table_keys::FontWeightStyle) {
      // Encoded here and decoded with URLDecodeText in TBaseData::ReadFromXML; the two calls must
      // stay a pair.
      text = URLEncodeText(v.toString());
    } else if (key == table_keys::TextFontStyles) {
      text = v.toString();
    } else {
      // Colours, sizes, the line width and the edit index are written as whole decimal numbers,
      // even where the value was read as hexadecimal.
      text = QString::number(v.toLongLong());
    }
    SetTableChildText(ANode, e.Element, text);
  }
}

// Rows and columns

TRowData::TRowData(float AHeight) { FItemValue = AHeight; }

void TRowData::ReadFromXML(pugi::xml_node ANode) {
  FItemValue = 25;
  TBaseDataEnable::ReadFromXML(ANode);
  // Neither is stored with the row, so what the object held before the read is dropped.
  Interactive = nullptr;
  Link = nullptr;
  // A missing height gives 30, a stored 12 gives 20 and a stored 48 stays 48. The 25 set above
  // remains only if the base read raises.
  FItemValue = ReadTableSizeAttribute(ANode, "height", 30);
  FIsAutoHeight = StoredToBool(TableChildText(ANode, "isAutoRowHeight"), true);
}

void TRowData::SaveToXML(pugi::xml_node ANode) {
  // append_attribute adds an attribute even if one of that name exists, unlike SetTableChildText,
  // so ANode must be a fresh node.
  ANode.append_attribute("height").set_value(FloatToStrInvariant(FItemValue).toUtf8().constData());
  TBaseDataEnable::SaveToXML(ANode);
  SetTableChildText(ANode, "isAutoRowHeight", BoolToStored(FIsAutoHeight));
}

TColData::TColData(float AWidth) { FItemValue = AWidth; }

void TColData::ReadFromXML(pugi::xml_node ANode) {
  FItemValue = 100;
  TBaseDataEnable::ReadFromXML(ANode);
  // A missing width gives 100; a stored one below 20 becomes 20, the same limit as for rows.
  FItemValue = ReadTableSizeAttribute(ANode, "width", 100);
}

void TColData::SaveToXML(pugi::xml_node ANode) {
  // As with the row height, this appends without looking for an existing attribute and needs a
  // fresh node.
  ANode.append_attribute("width").set_value(FloatToStrInvariant(FItemValue).toUtf8().constData());
  TBaseDataEnable::SaveToXML(ANode);
}

// TCellData

TCellData::TCellData() : TCellData(TCellWrapper::DefaultFontFamily()) {}

// Cells point straight at the family and the map, so an entry must not change or move once a cell
// has been made from it.
struct TCellDefaults {
  QString Family;
  // New cells share it until they set a value of their own; it holds the
  // family already, so setting it again would change nothing.
  QHash<QString, QVariant> Map;
};

namespace {

const TCellDefaults& CellDefaultsOf(const QString& AFamily) {
  const auto same = [&AFamily](const TCellDefaults& d) {
    // QString finds a null and an empty text equal; comparing isNull() as well gives each of them
    // an entry of its own.
    return d.Family.isNull() == AFamily.isNull() && d.Family == AFamily;
  };
  // Most cells are made with the family of the cell made before.
  thread_local const TCellDefaults* last = nullptr;
  // Needs no lock: the pointer belongs to this thread, and the entry behind it is neither changed
  // nor freed after it was added.
  if (last != nullptr && same(*last)) return *last;
  static QMutex mutex;
  // Never freed: cells freed late at exit still point at their family.
  static auto* families = new std::vector<std::unique_ptr<TCellDefaults>>();
  // Guards the search and the adding; entries already handed out are read without it.
  const QMutexLocker lock(&mutex);
  const auto it = std::find_if(families->cbegin(), families->cend(), [&same](const auto& d) { return same(*d); });
  if (it != families->cend()) return *(last = it->get());
  // Held through a unique_ptr so that its address stays the same when the vector grows; the cells
  // and the last pointers of all threads rely on that.
  auto made = std::make_unique<TCellDefaults>(TCellDefaults{AFamily, NewPropertyMap()});
  made->Map.insert(table_keys::TextFontFamily, AFamily);
  families->push_back(std::move(made));
  return *(last = families->back().get());
}

}  // namespace

TCellData::TCellData(const QString& AFontFamily)
    : TCellData(CellDefaultsOf(AFontFamily)) {}

// FDefaults is kept beside the shared map because Font() still needs the starting family after the
// cell has switched to a map of its own.
TCellData::TCellData(const TCellDefaults& ADefaults) : TBaseDataEnable(&ADefaults.Map), FDefaults(&ADefaults) {}

TFeskFontInfo& TCellData::Font() const {
  // Made on first use, even from a const getter, with the family the cell was created with. Cells
  // whose font is never asked for or set go without the object.
  if (FFontInfo == nullptr) {
    FFontInfo = std::make_unique<TFeskFontInfo>();
    FFontInfo->SetDefaultFontFamily(FDefaults->Family);
    if (!QVariant(FDefaults->Family).isNull()) FFontInfo->SetFamily(FDefaults->Family);
  }
  return *FFontInfo;
}

TCellData::~TCellData() = default;

void TCellData::NotifyTextChange() {
  // A notification that is held back is lost, not queued: whoever clears FCanTriggerNotify has to
  // send one afterwards if the listener should know, as PasteTextFrom does.
  if (FOnTextPropertyChange && FCanTriggerNotify) FOnTextPropertyChange(this);
}

void TCellData::SetText(const QString& Value) {
  FText = Value;
  NotifyTextChange();
}

// Stores the value in the map, then carries font values and text over to the font object and
// FText, from which they are answered. The listener is told even when the new value equals the old
// one.
void TCellData::SetVariantProperty(const QString& APropName, const QVariant& Value) {
  TBaseData::SetVariantProperty(APropName, Value);
  // A null value goes into the map but leaves font, text and listener untouched.
  if (Value.isNull()) return;
  if (APropName == table_keys::TextFontFamily) {
    Font().SetFamily(Value.toString());
  } else if (APropName == table_keys::FontWeightStyle) {
    Font().SetWeightStyle(Value.toString());
  } else if (APropName == table_keys::TextFontStyles) {
    QStringList unknown;
    const TFontStyles styles = TextToFontStyles(Value.toString(), &unknown);
    if (!unknown.isEmpty()) {
      // Raised before SetFontStyle, so the font keeps the styles it had. The message names the
      // first unknown member only.
      throw Exception(FormatArgs(QStringLiteral("Invalid property element: %s"), {unknown.first()}));
    }
    Font().SetFontStyle(styles);
  } else if (APropName == table_keys::Text) {
    FText = Value.toString();
  } else if (APropName != table_keys::TextSize && APropName != table_keys::TextWordWrap) {
    // Colours, alignment and borders end here. The listener hears about family, weight, styles,
    // text, size and word wrap, which can change how much room the text takes.
    return;
  }
  NotifyTextChange();
}

// Font values come from the font object, not the map: ReadFromXML sets the font directly, so the
// map may hold something else.
QVariant TCellData::GetVariantProperty(const QString& APropName) const {
  if (APropName == table_keys::TextFontFamily) return Font().GetFamily();
  if (APropName == table_keys::FontWeightStyle) return Font().GetWeightStyle();
  if (APropName == table_keys::TextFontStyles) return FontStylesToText(Font().GetFontStyle());
  if (APropName == table_keys::Text) return FText;
  return TBaseDataEnable::GetVariantProperty(APropName);
}

// Reads the format in which each side has its own line, under names such as "leftBorderVisible"
// and "topBorderColor". A single non-empty element is enough to mark the cell as old version; a
// side's missing values keep what the line had.
void TCellData::ReadLegacyBorders(pugi::xml_node ANode) {
  struct TSide {
    const char* Prefix;
    TCellLine* Line;
  };
  // Lines read before keep the sides this read leaves out.
  TLegacyLines lines = FLegacyLines != nullptr ? *FLegacyLines : TLegacyLines{};
  // The order left, top, right, bottom is the one GetCellLine indexes with 0 to 3; change both
  // together.
  const TSide sides[] = {{"left", &lines[0]}, {"top", &lines[1]}, {"right", &lines[2]}, {"bottom", &lines[3]}};
  // Tells about this read alone: a later read without such elements switches the cell back to
  // uniform borders, although the old lines are kept.
  IsOldVersion = false;
  for (const TSide& side : sides) {
    const QString prefix = QString::fromLatin1(side.Prefix);
    const auto text = [&](const char* what) {
      return TableChildText(ANode, (prefix + QString::fromLatin1(what)).toUtf8().constData());
    };
    QString t = text("BorderVisible");
    if (!t.isEmpty()) {
      side.Line->IsShow = StoredToBool(t, false);
      IsOldVersion = true;
    }
    t = text("BorderThinckness");
    if (!t.isEmpty()) {
      side.Line->Thinckness = static_cast<float>(TableStoredInt(t));
      IsOldVersion = true;
    }
    t = text("BorderColor");
    if (!t.isEmpty()) {
      side.Line->Color = static_cast<TAlphaColor>(TableStoredInt(t));
      IsOldVersion = true;
    }
    t = text("BorderDashMode");
    if (!t.isEmpty()) {
      side.Line->DashMode = NameToEnum<TFeskStrokeDash>(t);
      IsOldVersion = true;
    }
  }
  // Allocated only when there is something to hold, so a cell without such borders carries just a
  // null pointer.
  if (IsOldVersion || FLegacyLines != nullptr) FLegacyLines = std::make_unique<TLegacyLines>(lines);
}

void TCellData::ReadFromXML(pugi::xml_node ANode) {
  TBaseDataEnable::ReadFromXML(ANode);
  ReadLegacyBorders(ANode);
  SetText(URLDecodeText(XmlReader().ReadXmlString(QStringLiteral("text"))));
  // Set after SetText, so the stored height replaces whatever the text listener did to
  // FTextHeight.
  FTextHeight = XmlReader().ReadXmlFloat(QStringLiteral("textHeight"));
  Font().XMLToProperty(ANode);
  const pugi::xml_node font = ANode.child("font");
  // The family attribute of the "font" element replaces the family the base read took from
  // "fontFamily"; the weight below is replaced only when its attribute has text.
  Font().SetFamily(URLDecodeText(QString::fromUtf8(font.attribute("family").value())));
  const QString weightStyle = URLDecodeText(QString::fromUtf8(font.attribute("weightStyle").value()));
  if (!weightStyle.isEmpty()) Font().SetWeightStyle(weightStyle);
  // Asks the TBaseData version on purpose: the cell's own getter would return the styles of the
  // font that is being set here. Unknown names were already dropped by the base read, hence the
  // null list.
  Font().SetFontStyle(
      TextToFontStyles(TBaseData::GetVariantProperty(table_keys::TextFontStyles).toString(), nullptr));
}

void TCellData::SaveToXML(pugi::xml_node ANode) {
  // Has to come first: it points the reader at ANode, and the two writes below go to that node.
  TBaseDataEnable::SaveToXML(ANode);
  XmlReader().WriteXmlString(QStringLiteral("text"), URLEncodeText(FText));
  XmlReader().WriteXmlFloat(QStringLiteral("textHeight"), FTextHeight);
  Font().PropertyToXML(ANode);
}

void TCellData::PasteTextFrom(const TCellData* AOtherCell) {
  if (AOtherCell == nullptr) return;
  // Held back so that the text and eight attributes lead to one notification at the end instead of
  // one for almost every step.
  FCanTriggerNotify = false;
  FText = AOtherCell->FText;
  for (const TTableFlag& f : kTableTextAttributes) {
    SetVariantProperty(*f.Key, AOtherCell->GetVariantProperty(*f.Key));
    // Switched on so that the pasted value wins over the column, the row and the table in
    // GetPropertyToShow.
    this->*f.Flag = true;
  }
  FCanTriggerNotify = true;
  NotifyTextChange();
}

// TCellWrapper

TCellWrapper::TCellWrapper(TTableGrid* AGridDao, QPoint ARowRange, QPoint AColRange)
    : TCellWrapper(AGridDao, ARowRange, AColRange, DefaultFontFamily()) {}

QString TCellWrapper::DefaultFontFamily() { return ComModelManager().GetFontFamily(); }

namespace {

// Each kept block is an allocation of its own, so a cell made on one thread
// may be freed on another. Enough for a column of the largest table.
constexpr std::size_t kKeptCellBlocks = kTableMaxLines;

// Publishes its list through tKeptCellBlocks while it lives; the code below reaches the list by
// that pointer only, so it can tell when the list is gone.
struct TKeptCellBlocks {
  std::vector<void*> Blocks;
  TKeptCellBlocks();
  ~TKeptCellBlocks();
};

// Trivially destroyed, so cells freed after the thread's blocks went (by
// objects destroyed later at exit) are still freed correctly.
thread_local std::vector<void*>* tKeptCellBlocks = nullptr;
// Tells "already destroyed" from "not made yet", which both leave the pointer null. Without it, a
// late free would use the destroyed object again.
thread_local bool tKeptCellBlocksGone = false;

TKeptCellBlocks::TKeptCellBlocks() { tKeptCellBlocks = &Blocks; }

TKeptCellBlocks::~TKeptCellBlocks() {
  tKeptCellBlocks = nullptr;
  tKeptCellBlocksGone = true;
  // The blocks are raw memory whose cells were destroyed before, so they are released without
  // running a destructor.
  for (void* block : Blocks) ::operator delete(block);
}

std::vector<void*>* KeptCellBlocks() {
  if (tKeptCellBlocks == nullptr && !tKeptCellBlocksGone) {
    // The constructor sets tKeptCellBlocks, which is then returned below; after the thread's list
    // is destroyed the result is null and cells go to the global heap.
    static thread_local TKeptCellBlocks kept;
    // Reserved in full so that push_back in operator delete does not allocate, since freeing a
    // cell must not fail.
    kept.Blocks.reserve(kKeptCellBlocks);
  }
  return tKeptCellBlocks;
}

}  // namespace

void* TCellWrapper::operator new(std::size_t ASize) {
  // A kept block fits exactly one TCellWrapper, so a request of another size, as from a larger
  // subclass, goes straight to the global heap.
  std::vector<void*>* kept = ASize == sizeof(TCellWrapper) ? KeptCellBlocks() : nullptr;
  if (kept == nullptr || kept->empty()) return ::operator new(ASize);
  void* block = kept->back();
  kept->pop_back();
  return block;
}

void TCellWrapper::operator delete(void* ABlock, std::size_t ASize) {
  std::vector<void*>* kept = ASize == sizeof(TCellWrapper) ? KeptCellBlocks() : nullptr;
  // Blocks beyond the limit go back to the heap. That is right for kept ones too, because every
  // block came from ::operator new in the first place.
  if (kept == nullptr || kept->size() >= kKeptCellBlocks) return ::operator delete(ABlock);
  kept->push_back(ABlock);
}

namespace {
// Atomic because cells may be made on several threads; the counter is raised before it is read, so
// the first cell gets 1.
std::atomic<quint64> gCellSerials{0};
}  // namespace

TCellWrapper::TCellWrapper(TTableGrid* AGridDao, QPoint ARowRange, QPoint AColRange, const QString& AFontFamily)
    : TCellData(AFontFamily), FGridDao(AGridDao), FSerial(++gCellSerials) {
  // In a range x is the first index and y the last, both included, and it is cut to the grid: rows
  // 2 to 9 in a grid of 5 rows take 2, 3 and 4. A range wholly outside leaves the list empty.
  const int lastRow = std::min(ARowRange.y(), FGridDao->RowCount() - 1);
  for (int i = std::max(0, ARowRange.x()); i <= lastRow; ++i) AddRow(FGridDao->GetRow(i));
  const int lastCol = std::min(AColRange.y(), FGridDao->ColCount() - 1);
  for (int i = std::max(0, AColRange.x()); i <= lastCol; ++i) AddCol(FGridDao->GetCol(i));
  // Must follow the loops, since it reads the rows and columns just added.
  InheritFontFromLines();
}

void TCellWrapper::AddRow(TRowData* ARow) {
  // Duplicates are refused because GetIndexBounds compares the number of lines with their span; a
  // line listed twice would make whole bounds look broken.
  if (ARow != nullptr && !FRows.contains(ARow)) FRows.append(ARow);
}

void TCellWrapper::AddCol(TColData* ACol) {
  if (ACol != nullptr && !FCols.contains(ACol)) FCols.append(ACol);
}

void TCellWrapper::InheritFontFromLines() {
  const auto inherit = [this](const TBaseMultiData* line) {
    // One of the three flags is enough to take over all three values and to switch on all three
    // flags of the cell. Each later line overwrites the earlier ones, so a column wins over a row.
    if (!line->FFontFamilyEnable && !line->FFontWeightEnable && !line->FFontStylesEnable) return;
    SetVariantProperty(table_keys::TextFontFamily, line->GetVariantProperty(table_keys::TextFontFamily));
    SetVariantProperty(table_keys::TextFontStyles, line->GetVariantProperty(table_keys::TextFontStyles));
    SetVariantProperty(table_keys::FontWeightStyle, line->GetVariantProperty(table_keys::FontWeightStyle));
    FFontFamilyEnable = FFontWeightEnable = FFontStylesEnable = true;
  };
  // Rows first, then columns.
  for (const TRowData* r : std::as_const(FRows)) inherit(r);
  for (const TColData* c : std::as_const(FCols)) inherit(c);
}

// A line is live when the grid holds this very object at the index the object claims; an index
// alone could by now belong to another line. AItem is read here, so a removed line must stay
// allocated while a cell still lists it.
bool TCellWrapper::IsLive(const TBaseMultiData* AItem, bool AIsRow) const {
  if (AItem->FItemIndex < 0) return false;
  return AIsRow ? FGridDao->GetRow(AItem->FItemIndex) == AItem : FGridDao->GetCol(AItem->FItemIndex) == AItem;
}

bool TCellWrapper::HasLiveRow() const {
  return std::any_of(FRows.cbegin(), FRows.cend(), [this](const TRowData* r) { return IsLive(r, true); });
}

bool TCellWrapper::HasLiveCol() const {
  return std::any_of(FCols.cbegin(), FCols.cend(), [this](const TColData* c) { return IsLive(c, false); });
}

// Counts live rows, not the length of the list: a cell over three rows of which one was deleted
// has 2.
int TCellWrapper::GetRowCount() const {
  int n = 0;
  for (const TRowData* r : FRows) n += IsLive(r, true) ? 1 : 0;
  return n;
}

int TCellWrapper::GetColCount() const {
  int n = 0;
  for (const TColData* c : FCols) n += IsLive(c, false) ? 1 : 0;
  return n;
}

namespace {

// Refills the lines with the grid's lines from the first to the last live one;
// a list that already holds exactly those is kept (the usual case on a rebuild).
template <typename TLine, typename TLines, typename TLineAt>
void ResetTableLines(TLines& lines, TLineAt lineAt, const std::function<bool(const TLine*)>& isLive) {
  int first = -1;
  int last = -1;
  for (const TLine* line : std::as_const(lines)) {
    if (!isLive(line)) continue;
    first = first < 0 ? line->FItemIndex : std::min(first, line->FItemIndex);
    last = std::max(last, line->FItemIndex);
  }
  // The size counts dead lines too, so a list with a dead line left in it either fails here or
  // differs in the comparison below.
  if (first >= 0 && lines.size() == last - first + 1) {
    bool same = true;
    for (qsizetype i = 0; same && i < lines.size(); ++i) same = lines.at(i) == lineAt(first + static_cast<int>(i));
    if (same) return;
  }
  // Refilling also takes in lines inserted between the old ones: with live lines now at 2 and 4
  // the list becomes 2, 3, 4. Without a live line it ends empty.
  lines.clear();
  for (int i = first; first >= 0 && i <= last; ++i) lines.append(lineAt(i));
}

}  // namespace

// Relies on FItemIndex, so the grid must have numbered its lines again before this is called.
void TCellWrapper::ResetIndexBounds() {
  ResetTableLines<TRowData>(
      FRows, [this](int i) { return FGridDao->GetRow(i); }, [this](const TRowData* r) { return IsLive(r, true); });
  ResetTableLines<TColData>(
      FCols, [this](int i) { return FGridDao->GetCol(i); }, [this](const TColData* c) { return IsLive(c, false); });
}

// Works on the cell's own lists and requires lines without gaps: the indexes 2, 3, 5 are three
// lines over a span of four and fail. The result is then IndexRect(0, 0, 0, 0), the same as for a
// cell on the first slot, so callers cannot tell the two apart.
QRect TCellWrapper::GetIndexBounds() const {
  const auto span = [](const auto& items, int& lo, int& hi) {
    int n = 0;
    lo = -1;
    hi = -1;
    for (const auto* item : items) {
      if (item->FItemIndex == -1) continue;
      lo = n == 0 ? item->FItemIndex : std::min(lo, item->FItemIndex);
      hi = std::max(hi, item->FItemIndex);
      ++n;
    }
    return n > 0 && n == hi - lo + 1;
  };
  int top = 0, bottom = 0, left = 0, right = 0;
  if (!span(FRows, top, bottom) || !span(FCols, left, right)) return IndexRect(0, 0, 0, 0);
  return IndexRect(left, top, right, bottom);
}

// Joins the areas of all slots the cell covers, leaving out lines with the index -1; if no slot
// remains, the result is an empty rectangle. Positions come from the table's computed edges, so
// those must be up to date.
QRectF TCellWrapper::GetArea() const {
  QRectF area;
  bool first = true;
  const TTableData* table = FGridDao->TableData();
  for (const TRowData* r : FRows) {
    if (r->FItemIndex == -1) continue;
    for (const TColData* c : FCols) {
      if (c->FItemIndex == -1) continue;
      const QRectF slot = table->GetCellArea(r->FItemIndex, c->FItemIndex);
      area = first ? slot : area.united(slot);
      first = false;
    }
  }
  return area;
}

// Each level overwrites the one before, so the order is cell, last enabled column, last enabled
// row, table, default. If row 3 enables a red fill and column 1 a blue one, their common cell
// shows blue unless it enables a fill of its own.
QVariant TCellWrapper::GetPropertyToShow(const QString& APropName) const {
  QVariant v = TTableUtils::GetDefaultProperty(APropName);
  bool stripe = true;
  bool tableLevel = true;
  const QRect b = GetIndexBounds();
  if (IsPropertyEnable(APropName)) {
    v = GetVariantProperty(APropName);
    stripe = false;
  } else {
    for (int i = b.top(); i <= b.bottom(); ++i) {
      const TRowData* row = FGridDao->GetRow(i);
      if (row != nullptr && row->IsPropertyEnable(APropName)) {
        v = row->GetVariantProperty(APropName);
        tableLevel = stripe = false;
      }
    }
    for (int i = b.left(); i <= b.right(); ++i) {
      const TColData* col = FGridDao->GetCol(i);
      if (col != nullptr && col->IsPropertyEnable(APropName)) {
        v = col->GetVariantProperty(APropName);
        tableLevel = stripe = false;
      }
    }
    const TTableData* table = FGridDao->TableData();
    // The table is asked last, so it may speak only if no row or column did; otherwise it would
    // overwrite their value.
    if (tableLevel && table->IsPropertyEnable(APropName)) {
      v = table->GetVariantProperty(APropName);
      stripe = false;
    }
  }
  // For the three font keys the search above does not count: the cell's font answers. This is why
  // InheritFontFromLines copies the fonts of the lines into the cell.
  if (APropName == table_keys::TextFontFamily) return Font().GetFamily();
  if (APropName == table_keys::FontWeightStyle) return Font().GetWeightStyle();
  if (APropName == table_keys::TextFontStyles) return FontStylesToText(Font().GetFontStyle());
  if (APropName == table_keys::CellFillColor && stripe) {
    const TTableStyle style = FGridDao->TableData()->FStyle;
    // Stripes fill in only where no level enabled a colour, and a merged cell goes by its top row:
    // rows 1, 3 and 5 are shaded. The type is unsigned because in a signed int this colour would
    // be negative.
    if (style == TTableStyle::tsInterlace && b.top() % 2 == 1) return QVariant::fromValue<quint32>(0xFFEEEEEE);
    if (style == TTableStyle::tsTitle && b.top() == 0) return QVariant::fromValue<quint32>(0xFF999999);
  }
  if (APropName == table_keys::CellWidth) return static_cast<float>(GetArea().width());
  if (APropName == table_keys::CellHeight) return static_cast<float>(GetArea().height());
  return v;
}

// Gives the cell's own value whether or not its flag is on; what is displayed comes from
// GetPropertyToShow. Width and height are measured from the slots and ignore stored values.
QVariant TCellWrapper::GetVariantProperty(const QString& APropName) const {
  if (APropName == table_keys::CellWidth) return static_cast<float>(GetArea().width());
  if (APropName == table_keys::CellHeight) return static_cast<float>(GetArea().height());
  return TCellData::GetVariantProperty(APropName);
}

TCellLine TCellWrapper::GetCellLine(TPosDirection Direction) const {
  if (IsOldVersion) {
    // Stands in when the cell is marked as old version but holds no lines; all sides then get a
    // default TCellLine.
    static const TLegacyLines kNone{};
    const TLegacyLines& lines = FLegacyLines != nullptr ? *FLegacyLines : kNone;
    switch (Direction) {
      case TPosDirection::DtLeft: return lines[0];
      case TPosDirection::DtUp: return lines[1];
      case TPosDirection::DtRight: return lines[2];
      case TPosDirection::DtDown: return lines[3];
    }
  }
  // In the current format the four sides share one line, so Direction does not matter from here
  // on.
  TCellLine line;
  line.IsShow = GetBorderVisible();
  line.Color = GetBorderColor();
  line.DashMode = GetBorderDashMode();
  line.Thinckness = GetBorderLineWidth();
  return line;
}

// Takes the values as shown, because the copy has no rows, columns or table to look them up in.
// The copy's flags are not set here; PasteTextFrom sets those of the target itself.
std::unique_ptr<TCellData> TCellWrapper::CopyCellData() const {
  auto copy = std::make_unique<TCellData>();
  copy->FCanTriggerNotify = false;
  copy->SetText(FText);
  for (const TTableFlag& f : kTableTextAttributes) copy->SetVariantProperty(*f.Key, GetPropertyToShow(*f.Key));
  copy->FCanTriggerNotify = true;
  return copy;
}

// A cell whose own edit index is not enabled reports that of its column, row or table.
qint64 TCellWrapper::GetEditIndex() const { return GetPropertyToShow(table_keys::EditIndex).toLongLong(); }

// Read through 64 bits because an opaque colour such as 0xFFEEEEEE, which is 4293848814, does not
// fit a signed 32-bit integer.
TAlphaColor TCellWrapper::GetBackColor() const {
  return static_cast<TAlphaColor>(GetPropertyToShow(table_keys::CellFillColor).toLongLong());
}
int TCellWrapper::GetFontSize() const { return GetPropertyToShow(table_keys::TextSize).toInt(); }
THoriAlign TCellWrapper::GetTextHAlign() const {
  return static_cast<THoriAlign>(GetPropertyToShow(table_keys::TextAlign).toInt());
}
TVertAlign TCellWrapper::GetTextVAlign() const {
  return static_cast<TVertAlign>(GetPropertyToShow(table_keys::TextVAlign).toInt());
}
TAlphaColor TCellWrapper::GetTextColor() const {
  return static_cast<TAlphaColor>(GetPropertyToShow(table_keys::TextColor).toLongLong());
}
bool TCellWrapper::GetTextWordWrap() const { return GetPropertyToShow(table_keys::TextWordWrap).toBool(); }
QString TCellWrapper::GetFontFamily() const { return GetPropertyToShow(table_keys::TextFontFamily).toString(); }
QString TCellWrapper::GetFontWeight() const { return GetPropertyToShow(table_keys::FontWeightStyle).toString(); }
bool TCellWrapper::GetBorderVisible() const { return GetPropertyToShow(table_keys::CellLineVisible).toBool(); }
TAlphaColor TCellWrapper::GetBorderColor() const {
  return static_cast<TAlphaColor>(GetPropertyToShow(table_keys::CellLineColor).toLongLong());
}
float TCellWrapper::GetBorderLineWidth() const { return GetPropertyToShow(table_keys::CellLineWidth).toFloat(); }
TFeskStrokeDash TCellWrapper::GetBorderDashMode() const {
  return static_cast<TFeskStrokeDash>(GetPropertyToShow(table_keys::CellLineDashMode).toInt());
}

// TTableData

QRectF TTableData::GetCellArea(int ARowIndex, int AColIndex) const {
  // An index outside the table gives an empty rectangle. Only the size lists are checked, so
  // FColsRightX and FRowsBottomY must be kept as long as those.
  if (ARowIndex < 0 || ARowIndex >= FRowHeights.size() || AColIndex < 0 || AColIndex >= FColWidths.size()) return {};
  // A column starts at the right edge of the one before it: widths of 100 and 50 give the edges
  // 100 and 150, so column 1 starts at x = 100.
  const float x = AColIndex == 0 ? 0.0f : FColsRightX[AColIndex - 1];
  const float y = ARowIndex == 0 ? 0.0f : FRowsBottomY[ARowIndex - 1];
  return QRectF(x, y, FColWidths[AColIndex], FRowHeights[ARowIndex]);
}

QRectF TTableData::GetRowArea(int ARowIndex) const {
  // Checked against FRowBounds itself, so the row areas must be filled before this gives anything
  // but an empty rectangle.
  return ARowIndex >= 0 && ARowIndex < FRowBounds.size() ? FRowBounds[ARowIndex] : QRectF();
}

}  // namespace tavlo
