/*
 * Edits a set value as a column of check boxes. SetTypeInfo must come first, since it builds the
 * boxes that GetValue and SetValue work on. The value travels as stored member names, while the
 * captions are only for display. FShowingValue separates changes made by SetValue from those made
 * by the user.
 */
#include "properties/set_prop_panel.h"

#include "foundation/assertions.h"
#include "foundation/enum_str_manager.h"
#include "foundation/errors.h"
#include "toolkit/check_box.h"

namespace tavlo {

namespace {

constexpr int kBoxGap = 4;

// The member's display text; its stored name when the type has none.
QString MemberCaption(const QString& typeName, int ordinal, const QString& name) {
  TEnumStrManager& texts = EnumStrManager();
  if (!texts.IsRegistered(typeName)) return name;
  try {
    const QString text = texts.GetEnumNameStr(typeName, ordinal);
    return text.isEmpty() ? name : text;
  } catch (const Exception&) {
    return name;  // registered, but no language has filled its texts yet
  }
}

}  // namespace

TSetPropPanel::TSetPropPanel(QWidget* parent) : QWidget(parent) {}

TSetPropPanel::~TSetPropPanel() = default;

// Emptying the list along with the boxes leaves no pointer to a deleted box.
void TSetPropPanel::ClearBoxes() {
  for (const auto& [name, box] : FSetObjectList) delete box;
  FSetObjectList.clear();
}

void TSetPropPanel::SetTypeInfo(const QString& enumTypeName, const QStringList& memberNames) {
  FEnumTypeInfo = enumTypeName;
  ClearBoxes();
  int y = 0;
  for (int ordinal = 0; ordinal < memberNames.size(); ++ordinal) {
    const QString& name = memberNames[ordinal];
    auto* box = new TLsCheckBox(MemberCaption(enumTypeName, ordinal, name), this);
    // The ordinal is the member's position in memberNames, so the caller's order matters.
    box->setProperty("Tag", ordinal);
    const int h = box->sizeHint().height();
    box->setGeometry(0, y, std::max(width(), box->sizeHint().width()), h);
    // With boxes 20 high the tops are 0, 24 and 48, and y ends at 72, including the gap after the
    // last box.
    y += h + kBoxGap;
    connect(box, &QCheckBox::toggled, this, [this] {
      if (!FShowingValue && OnValueChange) OnValueChange(this);
    });
    // A child added to a parent that is already visible stays hidden until it is shown.
    box->show();
    FSetObjectList.append({name, box});
  }
  resize(width(), y);
  if (parentWidget() != nullptr) parentWidget()->resize(parentWidget()->width(), y);
}

QString TSetPropPanel::GetValue() const {
  if (FSetObjectList.isEmpty()) {
    RaiseErrorText(QStringLiteral("SetPropPanel''checkbox list has not built."));
  }
  // No checked box gives an empty string, which is a valid value; only a panel without boxes
  // raises.
  QStringList checked;
  for (const auto& [name, box] : FSetObjectList) {
    if (box->isChecked()) checked << name;
  }
  return checked.join(QLatin1Char(','));
}

void TSetPropPanel::SetValue(const QString& Value) {
  if (FEnumTypeInfo.isEmpty() || FSetObjectList.isEmpty()) {
    RaiseErrorText(QStringLiteral("SetPropPanel can not build, typeinfo need."));
  }
  // Blanks around names and empty parts are dropped, so "a, b,,c" checks a, b and c. Names without
  // a box are ignored.
  QStringList names;
  for (const QString& part : Value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    names << part.trimmed();
  }
  // setChecked emits toggled for each box that changes, and the flag keeps those from reaching
  // OnValueChange.
  FShowingValue = true;
  for (const auto& [name, box] : FSetObjectList) box->setChecked(names.contains(name));
  FShowingValue = false;
}

}  // namespace tavlo
