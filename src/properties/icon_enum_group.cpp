/*
 * Turns the enumeration or set property of an icon object into a row of picture buttons, wrapped
 * to the group's width. IconEnumDataOf takes a snapshot of the property's names and value;
 * SetIconEnum checks it, builds the buttons, places them and presses those that match. Value
 * names, icons and buttons share one index, the ordinal position, and every step relies on that
 * order.
 */
#include "properties/icon_enum_group.h"

#include <QImage>
#include <QMetaProperty>
#include <QPixmap>

#include "core/editor_records.h"
#include "core/published_props.h"
#include "foundation/assertions.h"
#include "toolkit/speed_button.h"

namespace tavlo {

TIconEnumGroup::TIconEnumGroup(QWidget* parent) : TLsButtonGroup(parent) {
  SetButtonSize(20);
  SetHoriGap(2);
}

TIconEnumData IconEnumDataOf(const TIconEnum& object) {
  const TPublishedEnumInfo* info = nullptr;
  const QMetaProperty prop =
      FirstPublishedEnumProperty(*object.metaObject(), TPublishedOrder::ByName, false, &info);
  // The empty result keeps Kind at tkUnknown, which SetIconEnum reports as an error.
  if (!prop.isValid()) return {};
  TIconEnumData data;
  data.PropName = QString::fromLatin1(prop.name());
  data.TypeName = info->TypeName;
  data.Kind = info->IsSet ? TIconEnumDataKind::tkSet : TIconEnumDataKind::tkEnumeration;
  data.ValueNames = info->Names;
  const QString text = PublishedEnumText(*info, prop.read(&object));
  data.Value = info->IsSet ? QLatin1Char('[') + text + QLatin1Char(']') : text;
  return data;
}

void TIconEnumGroup::SetIconEnum(TIconEnum* Value) {
  // A null object yields empty data, so it ends in the same error as an object without a suitable
  // property.
  SetIconEnum(Value, Value != nullptr ? IconEnumDataOf(*Value) : TIconEnumData());
}

void TIconEnumGroup::SetIconEnum(TIconEnum* Value, const TIconEnumData& data) {
  FIconEnum = Value;
  FDataPropInfo = TIconEnumData();
  if (data.Kind == TIconEnumDataKind::tkUnknown) {
    RaiseErrorText(QStringLiteral(
        "TLsSpeedButtnGroup:Enumeration or Set type properites not found in TIconEnum, please "
        "check your class."));
  }
  // A null object counts as having no icons, so it cannot reach the icon loop with names to show.
  // Three names with two icons raise; with five, the last two go unused.
  const qsizetype icons = Value != nullptr ? Value->Icons.size() : 0;
  if (icons < data.ValueNames.size()) {
    RaiseErrorText(QStringLiteral("TLsSpeedButtnGroup:Icons''s count not enough."));
  }
  FDataPropInfo = data;
  const bool isSet = data.Kind == TIconEnumDataKind::tkSet;
  FSetBaseValues = isSet ? data.ValueNames : QStringList();
  SetIsMultiSelect(isSet);

  // Showing the value is no user's change.
  TNotifyEvent onChange = std::move(OnChange);
  // A moved-from handler has no guaranteed state, so it is cleared explicitly.
  OnChange = nullptr;
  SetItemCount(static_cast<int>(data.ValueNames.size()));
  FPropObjectList.clear();
  for (int i = 0; i < data.ValueNames.size(); ++i) {
    TLSSpeedButton* button = Items()[i];
    const QImage* icon = Value->Icons[i];
    button->SetBitmap(icon != nullptr ? QPixmap::fromImage(*icon) : QPixmap());
    // Set buttons get a group each and toggle independently; enumeration buttons share group 0 and
    // exclude one another.
    button->SetGroupIndex(isSet ? i : 0);
    FPropObjectList.append({data.ValueNames[i], button});
  }
  PlaceButtons();
  ShowValue();
  OnChange = std::move(onChange);
}

void TIconEnumGroup::PlaceButtons() {
  int x = 0;
  int y = 0;
  const int hGap = static_cast<int>(HoriGap());
  const int vGap = static_cast<int>(VertGap());
  for (const auto& [name, button] : FPropObjectList) {
    // With width 64, buttons 20 wide and gap 2, the third ends at exactly 64 and fits; the fourth
    // would end at 86 and wraps. Testing x > 0 keeps an overwide button from leaving an empty row.
    if (width() > 0 && x > 0 && x + button->width() > width()) {
      x = 0;
      y += button->height() + vGap;
    }
    button->move(x, y);
    x += button->width() + hGap;
  }
  const int first = FPropObjectList.isEmpty() ? 0 : FPropObjectList.first().second->height();
  resize(width(), y + first);
}

void TIconEnumGroup::ShowValue() {
  for (const auto& [name, button] : FPropObjectList) {
    button->SetForceFalseChecked(true);
    button->SetIsChecked(false);
    button->SetForceFalseChecked(false);
  }
  if (FDataPropInfo.Kind == TIconEnumDataKind::tkSet) {
    // The set's text without its brackets.
    const QString inner = FDataPropInfo.Value.mid(1, FDataPropInfo.Value.size() - 2);
    // The text "[a,b]" gives a and b; "[]" gives no parts, so every button stays released.
    for (const QString& part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const qsizetype ordinal = FSetBaseValues.indexOf(part.trimmed());
      if (ordinal >= 0) FPropObjectList[ordinal].second->SetIsChecked(true);
    }
    return;
  }
  const qsizetype ordinal = FDataPropInfo.ValueNames.indexOf(FDataPropInfo.Value);
  // A value missing from the names leaves no button pressed.
  if (ordinal >= 0) FPropObjectList[ordinal].second->SetIsChecked(true);
}

}  // namespace tavlo
