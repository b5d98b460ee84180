/*
 * Captures a component's look as a style entry, applies an entry to a component, and draws a
 * picture of a component in a given style. One shared map from published property names to style
 * keys serves both directions and is filled from the table on first lookup. Capturing stores
 * integers as signed 32-bit numbers, while an entry being applied may also hold texts, so the
 * helpers compare and convert between the two forms before anything is set. The picture is taken
 * from a temporary component that goes through the same applying code and is then deleted.
 */
#include "libraries/stylelib/style_library_utils.h"

#include <QMetaProperty>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <optional>

#include "components/base/component_commands.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "core/dispatcher_messages.h"
#include "core/page_worker_interfaces.h"
#include "core/prop_map.h"
#include "core/published_props.h"
#include "editor/page_worker.h"
#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "foundation/runtime_options.h"
#include "foundation/sys_utils.h"
#include "libraries/stylelib/style_library_data.h"

namespace tavlo {

namespace {

// In registration order; "TrackColor" comes twice.
constexpr const char* kStyleRegisteredNames[] = {
    "TooltipDirection", "Color", "Alpha100", "CellWidth", "CellHeight", "CellLineVisible", "CellLineColor",
    "CellLineDashMode", "CellLineWidth", "BorderVisible", "BorderMode", "BorderColor", "DashMode", "Thickness",
    "SelectedTextColor", "SelectedColor", "ShapeTypeEnum", "IconSize", "Style", "IconColor", "HoveredColor",
    "ShowHover", "Size", "ShowText", "TriangleDirection", "ForegroundColor", "IsShowIndicator", "IndicatorType",
    "IndicatorDirection", "IndicatorPercentWidth", "IndicatorHeight", "DividerPercentHeight", "DividerColor",
    "RadiusIsPercent", "Radius", "IsCurved", "ArrowPointShowModes", "TextFontFamily", "FontWeightStyle", "TextSize",
    "StylesEnum", "TextHAlignEnum", "TextVAlignEnum", "TextColor", "LineSpacingMultiple", "IsTextPosCenter",
    "TextBackgroundColor", "TextBorderColor", "TextWordWrap", "TextPadding", "IsInterlace", "InterlaceColor",
    "IsOpen", "ShowVerticalScrollBar", "VScrollProgress", "ShowHorizontalScrollBar", "HScrollProgress", "Status",
    "ButtonStatus", "TabHeight", "TabWidth", "IsShowHead", "TipDirection", "CheckBoxStatus", "Progress",
    "TrackColor", "TrackColor", "IndicatorColor", "BarStyle", "HCurlyDirection", "VCurlyDirection", "TabPosition",
    "BtnSelection", "IsFullScreen", "Transparent", "PhoneStatus", "ShowBack", "ShowMenu", "StrokeThickness",
    "TextDirection", "ItemHeight", "ShowMin", "ShowMax", "ShowClose", "ShowDrag", "TopHeight", "BottomHeight",
    "CanInput", "RowCount", "FlipHorizontal", "FlipVertical", "ShowHLine", "ShowVLine", "FitMode", "ColumnCount",
    "ColumnGap", "RowGap", "Gap", "IsShowTabBar", "RadioDirection", "ContentLayout", "KeyboardType", "ShowAlarm",
    "AlarmColor", "OnColor", "OffColor", "IsShowBackground", "IsBackgroundFade", "TabStyle", "TabDirection",
    "TabColor", "TabEdge", "PageContrlShape", "VTabDirection", "HTabDirection", "ScreenDirection",
    "KeyBoardDirection", "PointyDirection", "ShowSeparator", "SeparatorColor", "NodeIconStyle", "SliderShapeType",
    "IconVisible", "AxisVisible", "CheckBoxVisible", "TreeLineVisible", "AvatarTypeEnum", "AvatarShapeStyle",
    "IconColorStyle", "AvatarBorderColor", "AvatarColor", "SliderColor", "DataGridHeaderHeight", "HeaderColor",
    "HeaderTextColor", "InputModel", "TriangleType", "IsAutoSize", "RotationAngle", "IconBorderMode",
    "PlayInterval", "IsAutoPlay", "CanVertScroll", "CanHoriScroll", "ShowScrollBars"};

// Keys that are not the name with a lower-case first letter.
const QHash<QString, QString>& StyleKeyExceptions() {
  // The keys are what entries are searched by, so even an odd spelling such as "hoverdColor" must
  // stay or existing entries stop matching. Several names may share a key: "HTabDirection" and
  // "VTabDirection" both use "direction". "ForegroundColor" and "AlarmColor" are listed because
  // they keep their capital, and the blank key of "RowCount" keeps it out of both capturing and
  // applying.
  static const QHash<QString, QString> keys{
      {"TooltipDirection", "tipCornerDirection"}, {"Alpha100", "opacity"},
      {"CellWidth", "itemWidth"}, {"CellHeight", "itemHeight"},
      {"CellLineVisible", "cellBorderVisible"}, {"CellLineColor", "cellBorderColor"},
      {"CellLineDashMode", "cellBorderDashMode"}, {"CellLineWidth", "cellBorderThinckness"},
      {"ShapeTypeEnum", "shapeBorderType"}, {"HoveredColor", "hoverdColor"},
      {"ForegroundColor", "ForegroundColor"}, {"ArrowPointShowModes", "arrowPointShowMode"},
      {"FontWeightStyle", "weightStyle"}, {"StylesEnum", "textStyles"},
      {"TextHAlignEnum", "textAlign"}, {"TextVAlignEnum", "textVAlign"},
      {"ShowVerticalScrollBar", "verticalScrollbarShow"}, {"VScrollProgress", "verticalScrollbarProgress"},
      {"ShowHorizontalScrollBar", "horizontalScrollbarShow"}, {"HScrollProgress", "horizontalScrollbarProgress"},
      {"IsShowHead", "showHeader"}, {"TipDirection", "topCornerDirection"},
      {"CheckBoxStatus", "state"}, {"IndicatorColor", "indicatoryColor"},
      {"HCurlyDirection", "direction"}, {"VCurlyDirection", "direction"},
      {"BtnSelection", "selection"}, {"IsFullScreen", "fullScreen"},
      {"Transparent", "isTransparent"}, {"PhoneStatus", "phoneType"},
      {"RowCount", ""}, {"RadioDirection", "textDirection"},
      {"AlarmColor", "AlarmColor"}, {"PageContrlShape", "shapeType"},
      {"VTabDirection", "direction"}, {"HTabDirection", "direction"},
      {"ScreenDirection", "direction"}, {"KeyBoardDirection", "direction"},
      {"PointyDirection", "direction"}, {"NodeIconStyle", "iconStyle"},
      {"SliderShapeType", "sliderShapeTyype"}, {"AxisVisible", "axisvisible"},
      {"CheckBoxVisible", "checkboxvisible"}, {"TreeLineVisible", "treelinevisible"},
      {"AvatarTypeEnum", "avatarType"}, {"IconColorStyle", "avatarColorStyle"},
      {"AvatarBorderColor", "avatarBackgroundColor"}, {"DataGridHeaderHeight", "headerHeight"},
      {"IconBorderMode", "buttonStyle"}};
  return keys;
}

// Held inside a function so that the map is constructed on first use, whatever the order in which
// units are initialised.
QHash<QString, QString>& StylePropMapStorage() {
  static QHash<QString, QString> map;
  return map;
}
// Counts registrations and not entries: the repeated "TrackColor" raises it twice but fills one
// place in the map.
int g_stylePropRegistrations = 0;

// Set once more after the others, since setting others may change them.
bool IsDeferredStyleProp(const QString& AName) {
  return AName == QLatin1String("Radius") || AName == QLatin1String("FontWeightStyle") ||
         AName == QLatin1String("ColumnCount");
}

// The class's published properties sorted by name.
QList<QMetaProperty> StyleSortedProperties(const QObject& ACom) {
  // This order is also the order in which a style is applied, for example "Color", "ColumnCount",
  // "Radius", "RadiusIsPercent". Case is ignored, and names differing only in case keep their
  // declared order.
  QList<QMetaProperty> props = PublishedProperties(*ACom.metaObject());
  std::stable_sort(props.begin(), props.end(), [](const QMetaProperty& a, const QMetaProperty& b) {
    return qstricmp(a.name(), b.name()) < 0;
  });
  return props;
}

// Booleans, floating-point numbers and enum types fall to the default, so the callers leave them
// unconverted.
bool IsStyleIntegerValue(const QVariant& AValue) {
  switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

bool IsStyleUnsigned(const QVariant& AValue) {
  const int id = AValue.typeId();
  return id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::ULong || id == QMetaType::UShort;
}

// Integer kinds as signed 32 bits: an unsigned colour 0xFF000000 is -16777216.
QVariant StyleToInt32(const QVariant& AValue) {
  if (!IsStyleIntegerValue(AValue)) return AValue;
  // Only the low 32 bits are kept, so 4294967295 becomes -1. The unsigned read avoids passing
  // large 64-bit values through a signed conversion.
  if (IsStyleUnsigned(AValue)) return QVariant(static_cast<qint32>(static_cast<quint32>(AValue.toULongLong())));
  return QVariant(static_cast<qint32>(AValue.toLongLong()));
}

// A whole number from a style value; texts may be decimal or "0x" hexadecimal
// (as the type defaults store colours).
std::optional<qint64> StyleNumber(const QVariant& AValue) {
  // A leading "$" or "#" also marks hexadecimal. The result is not narrowed: "0xFF000000" gives
  // 4278190080, and a caller that compares it with a 32-bit value must cut it down first. Text
  // that is not a whole number, such as "12.5", gives no value.
  bool ok = false;
  if (AValue.typeId() != QMetaType::QString) {
    const qint64 number = AValue.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
  }
  const QString text = AValue.toString().trimmed();
  qint64 number = 0;
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    number = static_cast<qint64>(text.mid(2).toULongLong(&ok, 16));
  } else if (text.startsWith(QLatin1Char('$')) || text.startsWith(QLatin1Char('#'))) {
    number = static_cast<qint64>(text.mid(1).toULongLong(&ok, 16));
  } else {
    number = text.toLongLong(&ok);
  }
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

// The style's value in the form the property takes: integer kinds as numbers.
QVariant StyleValueFor(const QVariant& ACurrent, const QVariant& AStyle) {
  // The component's current value decides the form, not the style's. Text that cannot be read as a
  // number is passed on unchanged, leaving the property to deal with it.
  if (!IsStyleIntegerValue(ACurrent)) return AStyle;
  const std::optional<qint64> number = StyleNumber(AStyle);
  return number ? QVariant(*number) : AStyle;
}

// Whether the component's value and the style's are the same, whatever form
// each came in (a read value or the text of a style file).
bool SameStyleValue(const QVariant& ACurrent, const QVariant& AStyle) {
  // Both sides are cut to signed 32 bits, so a current colour of -16777216 equals the text
  // "0xFF000000". A style value that is no number counts as different, and the property is then
  // set.
  if (IsStyleIntegerValue(ACurrent)) {
    const std::optional<qint64> style = StyleNumber(AStyle);
    return style && StyleToInt32(ACurrent).toInt() == static_cast<qint32>(*style);
  }
  const int id = ACurrent.typeId();
  // Compared in single precision because a stored float 0.1 widened to double is not the double
  // read from "0.1". Unreadable text becomes NaN, which equals nothing, so it counts as a change.
  if (id == QMetaType::Float || id == QMetaType::Double) {
    const double style = AStyle.typeId() == QMetaType::QString
                             ? StrToFloatDefInvariant(AStyle.toString(), std::nan(""))
                             : AStyle.toDouble();
    return static_cast<float>(ACurrent.toDouble()) == static_cast<float>(style);
  }
  if (id == QMetaType::Bool) {
    // "True" in any case or any non-zero whole number means true; "0", "False" and other text mean
    // false.
    return ACurrent.toBool() == (AStyle.toString().compare(u"True", Qt::CaseInsensitive) == 0 || AStyle.toInt() != 0);
  }
  return ACurrent.toString() == AStyle.toString();
}

// An icon reference text that names no icon.
bool IsEmptyStyleIconText(const QString& AName, const QString& AText) {
  // The text is split at "#". An "SvgData" text is empty when its first part is blank or its
  // second is "-1", so "a#-1" names no icon while "a" alone does. Names other than these two are
  // never treated as empty.
  const QStringList parts = AText.split(u'#');
  if (AName == QLatin1String("IconData")) return parts.value(0).isEmpty();
  if (AName == QLatin1String("SvgData")) return parts.value(0).isEmpty() || parts.value(1) == QLatin1String("-1");
  return false;
}

}  // namespace

// Registering a name again replaces its key and still raises the count. RegistePropMap fills only
// an empty map, so call that first when the table's names are wanted too.
void DoRegistePropMap(const QString& APropName, const QString& AStyleKey) {
  StylePropMapStorage().insert(APropName, AStyleKey);
  ++g_stylePropRegistrations;
}

void RegistePropMap() {
  // Lets every lookup call this cheaply and keeps the table from being counted again.
  if (!StylePropMapStorage().isEmpty()) return;
  const QHash<QString, QString>& exceptions = StyleKeyExceptions();
  for (const char* raw : kStyleRegisteredNames) {
    const QString name = QString::fromLatin1(raw);
    QString key = exceptions.value(name, name);
    // "BorderColor" becomes "borderColor". Exceptions must be left alone here: some keep a capital
    // on purpose, and a blank key has no first letter to change.
    if (!exceptions.contains(name)) key[0] = key[0].toLower();
    DoRegistePropMap(name, key);
  }
}

const QHash<QString, QString>& ComStylePropMap() {
  RegistePropMap();
  return StylePropMapStorage();
}

int ComStylePropMapRegistrations() {
  RegistePropMap();
  return g_stylePropRegistrations;
}

// Empty for an unregistered name as well as for a blank key; capturing and applying both skip the
// property in either case.
QString ComStyleKey(const QString& APropName) { return ComStylePropMap().value(APropName); }

// Adds to the entry without clearing it, so pass a fresh one. A property is stored only when it
// has a key and the property map allows it to be copied.
void BuilderComStyleEntry(TFeskComponent* ACom, TComStyleEntry& AEntry) {
  for (const QMetaProperty& prop : StyleSortedProperties(*ACom)) {
    const QString name = QString::fromLatin1(prop.name());
    const QString key = ComStyleKey(name);
    if (key.isEmpty() || !TPropMap::GetIsSupportStyleCopy(name)) continue;
    AEntry.AppendProp(key, StyleToInt32(ACom->GetComponentPropValue(name)));
  }
  AEntry.SetComTypeID(ACom->TypeID());
  // A new identifier on each call makes two captures of the same component two separate styles.
  AEntry.SetStyleID(GetGUID());
}

// The properties are already set when the command is returned; it holds the old and new values for
// undo and gains nothing for properties that already matched. AIsLast affects only the notice to
// the editor, so a caller styling several components can pass true just once.
std::unique_ptr<TPropertyCmd> ApplyStyleToCom(TFeskComponent* AControl, const TComStyleEntry& AEntry, bool AIsLast) {
  auto cmd = std::make_unique<TPropertyCmd>();
  QStringList changed;
  QList<QPair<QString, QVariant>> deferred;
  const bool inRepeater = !AControl->RepeatID().isEmpty();
  // Inside a repeater each value set is also sent out as a property change message, including
  // those set again in the second pass.
  auto tellRepeater = [&](const QString& AName, const QVariant& AValue) {
    if (inRepeater) {
      AControl->DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(AName, AValue, nullptr, false), false);
    }
  };
  for (const QMetaProperty& prop : StyleSortedProperties(*AControl)) {
    const QString name = QString::fromLatin1(prop.name());
    const QString key = ComStyleKey(name);
    QVariant value;
    if (key.isEmpty() || !AEntry.TryGetValue(key, value)) continue;
    // Read just before the set and not before the loop, so it includes what earlier properties in
    // the order may have changed.
    const QVariant old = AControl->GetComponentPropValue(name);
    // Equal values are left out of the command, the notice and the second pass.
    if (SameStyleValue(old, value)) continue;
    value = StyleValueFor(old, value);
    cmd->AddPropValue(AControl, name, old, value, false, false);
    AControl->SetComponentPropValue(name, value);
    tellRepeater(name, value);
    if (IsDeferredStyleProp(name)) deferred << qMakePair(name, value);
    if (AIsLast) changed << name;
  }
  // If "Radius" is set to 8 and "RadiusIsPercent", which sorts after it, then alters it, this pass
  // puts 8 back. The command is not extended, since it already holds the same name and value.
  for (const auto& [name, value] : deferred) {
    AControl->SetComponentPropValue(name, value);
    tellRepeater(name, value);
  }
  // A component without a page layer has no editor to tell.
  IWorkerEditor* editor = AControl->PageLayer() != nullptr ? AControl->PageLayer()->GetWorkerEditor() : nullptr;
  if (AIsLast && editor != nullptr) {
    // Told even while the panel applies a value: the style is not the panel's.
    if (auto* worker = dynamic_cast<TFeskPageWorker*>(editor)) {
      worker->NotifyPropertiesChange(AControl, changed, true);
    } else {
      editor->NotifyPropertiesChange(AControl, changed);
    }
  }
  return cmd;
}

// Shrinks to fit and never enlarges, because the scale starts at 1. Each limit is 300 or the
// minimum size if that is larger: 600 x 150 with a small minimum gets scale 0.5 and becomes 300 x
// 75, while a minimum width of 400 gives 400 x 100. A zero side is skipped to avoid dividing by
// it.
QSizeF ComshotSize(QSizeF ASize, QSizeF AMinSize) {
  const double limitW = std::max(AMinSize.width(), 300.0);
  const double limitH = std::max(AMinSize.height(), 300.0);
  double scale = 1;
  if (ASize.width() > 0) scale = std::min(scale, limitW / ASize.width());
  if (ASize.height() > 0) scale = std::min(scale, limitH / ASize.height());
  return {RoundHalfEven(ASize.width() * scale), RoundHalfEven(ASize.height() * scale)};
}

// Returns an empty image when the component has no group to work in or the temporary component
// cannot be created.
QImage MakeComshot(TFeskComponent* ACom, const TComStyleEntry& AEntry) {
  static const QString freezeFlag = QStringLiteral("isFreezedWorker");
  TFeskGroup* root = TFeskGroup::RootGroupOf(ACom);
  if (root == nullptr) root = ACom->ParentGroup();
  if (root == nullptr) return {};
  // The earlier value is kept and put back, so a worker that was already frozen stays frozen
  // afterwards.
  const QVariant frozen = TAppRuntimeOptions::GetProperties(freezeFlag);
  TAppRuntimeOptions::SetProperties(freezeFlag, true);
  TFeskComponent* shot = nullptr;
  // Set up before the component is created so that every way out, exceptions included, cleans up.
  // The temporary component is deleted while the flag is still set, and only then is the flag
  // restored.
  const auto cleanup = qScopeGuard([&] {
    if (shot != nullptr) root->DeleteCom2(shot, false, false, false);
    TAppRuntimeOptions::SetProperties(freezeFlag, frozen);
  });
  shot = root->CreateNewCom(ACom->TypeID(), QPointF(0, 0), false, QString());
  if (shot == nullptr) return {};
  // False keeps the editor from being told about a component that is about to vanish, and the
  // returned command is dropped, so it adds no undo step.
  ApplyStyleToCom(shot, AEntry, false);
  // These names are not in the style table, so the style does not supply them; they are taken from
  // the source component to make the picture show its own icon or address.
  for (const char* raw : {"SvgData", "IconData", "URL", "IsAutoTextColor"}) {
    const QString name = QString::fromLatin1(raw);
    // Both classes must publish the property, since the source may be of a different class from
    // the one newly created.
    if (!HasPublishedProperty(*shot->metaObject(), name) || !HasPublishedProperty(*ACom->metaObject(), name)) continue;
    const QVariant value = ACom->GetComponentPropValue(name);
    // An empty icon reference is not copied, which leaves the new component's own icon in place.
    if (IsEmptyStyleIconText(name, value.toString())) continue;
    shot->SetComponentPropValue(name, value);
  }
  // Measured only now, because the style and the copied content may have changed the size.
  const QSizeF size = ComshotSize(QSizeF(shot->Width(), shot->Height()), shot->MinSize());
  shot->SetWidth(static_cast<float>(size.width()));
  shot->SetHeight(static_cast<float>(size.height()));
  return shot->MakeShotFeatureBitmap();
}

}  // namespace tavlo
