/*
 * Turns a selection of components into property objects and carries edits back out. The component
 * list is set first; building then keeps the published properties that pass the name lists and
 * orders them by their table index. Making and filling editors is delegated, and an edited value
 * is stored in its property object before the change callback runs. Building only appends, so the
 * old objects must be cleared before a new build. The builder owns the property objects and their
 * table entries, but not the components.
 */
#include "properties/property_value_builder.h"

#include <QMetaProperty>
#include <algorithm>
#include <cmath>

#include "components/base/fesk_component.h"
#include "components/base/group_kind_interfaces.h"
#include "core/prop_map.h"
#include "core/property_editor_host.h"
#include "core/published_props.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "properties/prop_editor_kinds.h"
#include "properties/prop_spin_box.h"
#include "toolkit/small_controls.h"

namespace tavlo {

namespace {

// An enumeration, set, object, number, text or colour: the kinds a row can edit.
bool IsEditableKind(const QObject& ACom, const QMetaProperty& AProp) {
  if (FindPublishedEnum(AProp.metaType()) != nullptr || IsObjectProperty(AProp)) return true;
  if (IsColorProperty(*ACom.metaObject(), AProp.name())) return true;
  return IsNumberProperty(AProp) || AProp.metaType().id() == QMetaType::QString;
}

bool IsArrowOrLine(const QObject& ACom) { return dynamic_cast<const IArrowCom*>(&ACom) != nullptr; }

bool IsBoundProp(const QString& AName) {
  return AName == QLatin1String("X") || AName == QLatin1String("Y") || AName == QLatin1String("Width") ||
         AName == QLatin1String("Height");
}

// Only the row's own number box can show an empty field.
void SetShowEmpty(TLsSpinBox* ASpnBox, bool AValue) {
  if (auto* box = qobject_cast<TPropSpinBox*>(ASpnBox)) box->SetShowEmpty(AValue);
}

}  // namespace

QString DefaultExcludedPropNames() {
  // The repeater publishes its gaps and seed, and each of its items its cell
  // and whether it is detached, for their own use (no row of the property
  // table names them); the panel shows the gaps through the ranges instead.
  return QStringLiteral(
      "Name,StyleName,Tag,Touch,Position,Items,RotateAngle,RotationCenter,ScaleX,ScaleY,Hint,IconAsset,"
      "PointListContent,CoordinateContent,LinkContent,URL,HiddenEnumList,Visible,SvgData,IconData,"
      "HoriGap,VertGap,SeedXML,ColIndex,RowIndex,IsDetached");
}

TPropertyValueBuidler::TPropertyValueBuidler()
    : FExcludeDefaultPropsList(DefaultExcludedPropNames().split(QLatin1Char(','))) {}

TPropertyValueBuidler::~TPropertyValueBuidler() = default;

// Pointers handed out by AddPropObject and FindPropObject are dead after this, so editors and rows
// must let go of them first. The objects go before the entries they point to.
void TPropertyValueBuidler::ClearPropObjects() {
  FPropObjects.clear();
  FEntries.clear();
}

void TPropertyValueBuidler::SetCurrentComList(const QList<TFeskComponent*>& AComList) {
  FComList = AComList;
}

// Both lists are matched without regard to case, and a name found here is dropped even when the
// include-only list names it.
bool TPropertyValueBuidler::IsExcluded(const QString& APropName) const {
  return FExcludeDefaultPropsList.contains(APropName, Qt::CaseInsensitive) ||
         FExCludePropsList.contains(APropName, Qt::CaseInsensitive);
}

void TPropertyValueBuidler::BuildComPropjects() {
  if (FComList.isEmpty()) RaiseErrorText(QStringLiteral("Com list count is zero."));
  TFeskComponent* last = LastCom();
  const QByteArray className = last->metaObject()->className();
  // Classes are compared by name; a single component counts as the same class and takes the first
  // branch.
  const bool sameClass = std::all_of(FComList.cbegin(), FComList.cend(), [&](const TFeskComponent* c) {
    return className == c->metaObject()->className();
  });

  if (sameClass) {
    QList<QMetaProperty> props = PublishedProperties(*last->metaObject());
    std::stable_sort(props.begin(), props.end(), [](const QMetaProperty& a, const QMetaProperty& b) {
      return qstricmp(a.name(), b.name()) < 0;
    });
    for (const QMetaProperty& prop : std::as_const(props)) {
      const QString name = QString::fromLatin1(prop.name());
      if (IsExcluded(name)) continue;
      // An empty include-only list means no restriction, not that nothing is allowed.
      if (!FIncludeOnlyPropsList.isEmpty() && !FIncludeOnlyPropsList.contains(name, Qt::CaseInsensitive)) {
        continue;
      }
      if (name.startsWith(QLatin1Char('_'))) continue;
      if (name == QLatin1String("SizeLocked") && IsArrowOrLine(*last)) continue;
      if (!IsEditableKind(*last, prop)) continue;
      // AddPropObject raises an error for a name missing from the property table, so an editable
      // published property without a table row must be on an exclude list.
      AddPropObject(last, name);
    }
  } else {
    // With mixed classes the candidates start as the include-only list or the whole table, and
    // each component strikes out the names it doesn't publish. What is left is common to the whole
    // selection.
    QStringList names = FIncludeOnlyPropsList;
    if (names.isEmpty()) {
      for (const auto& entry : TPropMap::GetItems()) names << entry->Name;
    }
    for (const TFeskComponent* com : std::as_const(FComList)) {
      names.removeIf([&](const QString& name) {
        return !HasPublishedProperty(*com->metaObject(), name) || IsExcluded(name);
      });
    }
    for (const QString& name : std::as_const(names)) AddPropObject(last, name);
  }

  // The sort is stable, so entries with an equal Index keep the order they were added in, which is
  // alphabetical for a selection of one class.
  std::stable_sort(FPropObjects.begin(), FPropObjects.end(), [](const auto& a, const auto& b) {
    return a->Entry()->Index < b->Entry()->Index;
  });
}

bool TPropertyValueBuidler::IsSelSameTypeCom(QString& ASameTypeID) const {
  // Cleared first, so a false result, for an empty list or differing types, leaves no stale ID
  // behind.
  ASameTypeID.clear();
  if (FComList.isEmpty()) return false;
  const QString& typeID = FComList.first()->TypeID();
  for (const TFeskComponent* com : FComList) {
    if (com->TypeID() != typeID) return false;
  }
  ASameTypeID = typeID;
  return true;
}

TFeskPropObject* TPropertyValueBuidler::AddPropObject(TFeskComponent* ACom, const QString& APropName) {
  const TPropMapEntry* entry = TPropMap::GetItem(APropName);
  if (entry == nullptr) {
    // The text is fixed; it does not name the property.
    RaiseErrorText(QStringLiteral("Property name ''APropName'' not found, please check the TPropMap."));
  }
  // The entry is copied to the heap, so the address given to the object below stays valid as
  // FEntries grows.
  FEntries.push_back(std::make_unique<TPropMapEntry>(*entry));
  auto obj = std::make_unique<TFeskPropObject>(APropName);
  obj->SetEntry(FEntries.back().get());
  if (APropName == QLatin1String("LinkEvent")) {
    IPropertyEditorHost* host = PropertyEditorHost();
    // A phone offers only the click of the page-link events.
    if (host != nullptr && host->IsPhoneProject()) {
      obj->SetPropHiddenEnumEntry({QStringLiteral("LinkEvent"), QStringLiteral("2,1")});
    }
  }
  FPropObjects.push_back(std::move(obj));
  return FPropObjects.back().get();
}

TFeskPropObject* TPropertyValueBuidler::FindPropObject(const QString& Propname) const {
  for (const auto& obj : FPropObjects) {
    // Unlike the exclude and include lists, this match is case-sensitive.
    if (obj->GetPropName() == Propname) return obj.get();
  }
  return nullptr;
}

QWidget* TPropertyValueBuidler::CreatePropControl(TPropLayout* APropLayout, const QString& APropName) {
  return TPropEditorFill::Create(*this, APropLayout, APropName);
}

void TPropertyValueBuidler::AssignValueToPropControl(QWidget* APropControl, TFeskPropObject* APropObject) {
  FIsAssginValueDoing = true;
  try {
    TPropEditorFill::Fill(*this, APropControl, APropObject);
  } catch (...) {
    // The flag is lowered on a failure too, or the builder would go on looking as if it were
    // filling an editor.
    FIsAssginValueDoing = false;
    throw;
  }
  FIsAssginValueDoing = false;
}

void TPropertyValueBuidler::RefreshPropControl(TFeskPropObject* APropObject) {
  if (APropObject == nullptr || APropObject->PropControl() == nullptr || LastCom() == nullptr) return;
  // While this flag is set, DoPropertyValueChange reports nothing, so writing the value into the
  // editor isn't taken for an edit. The old value is put back rather than false, so a refresh
  // within a larger update doesn't end that update's silence.
  const bool old = FIsUpdateProperties;
  FIsUpdateProperties = true;
  try {
    if (!IsBorderPicker(APropObject->PropControl())) AssignValueToPropControl(APropObject->PropControl(), APropObject);
  } catch (...) {
    FIsUpdateProperties = old;
    throw;
  }
  FIsUpdateProperties = old;
}

void TPropertyValueBuidler::SetBoundLimits(TLsSpinBox* ASpnBox, const QString& Propname) {
  ASpnBox->setSingleStep(1);
  if (!IsBoundProp(Propname)) {
    ASpnBox->setRange(-999999, 9999999);
    return;
  }
  IPropertyEditorHost* host = PropertyEditorHost();
  const QRectF area = host == nullptr || host->IsEditingScrollBox() ? ScrollBoxPlacementArea()
                                                                     : host->GetComsAvailablePositionArea();
  const QSizeF minSize = LastCom() != nullptr ? LastCom()->MinSize() : QSizeF();
  if (Propname == QLatin1String("X")) {
    ASpnBox->setRange(area.left(), area.right());
  } else if (Propname == QLatin1String("Y")) {
    ASpnBox->setRange(area.top(), area.bottom());
  } else if (Propname == QLatin1String("Width")) {
    // The lower limit drops the fraction, so a minimum width of 10.6 gives 10. The upper limit is
    // the area's right edge, not its width.
    ASpnBox->setRange(std::trunc(minSize.width()), area.right());
  } else {
    ASpnBox->setRange(std::trunc(minSize.height()), area.bottom());
  }
}

void TPropertyValueBuidler::ValidateBoundValue(TLsSpinBox* ASpnBox, const QString& Propname,
                                               const QVariant& PropValue) {
  // The range comes before the value because the box clamps whatever is set to its current range.
  SetBoundLimits(ASpnBox, Propname);
  const QSignalBlocker quiet(ASpnBox);
  // With signals blocked the box can't end its own empty field, so a blank left from an earlier
  // selection is cleared here.
  SetShowEmpty(ASpnBox, false);
  if (FComList.size() <= 1) {
    ASpnBox->setValue(PropValue.toDouble());
    return;
  }
  IPropertyEditorHost* host = PropertyEditorHost();
  const TMultiComAdjustBoundMode mode =
      host != nullptr ? host->GetMultiComAdjustBoundMode() : GetAppOption().Worker().MultiComAdjustBoundMode;
  // In this mode the selection counts as one block: components at X 10 with width 20 and at X 50
  // with width 30 show X 10 and Width 70.
  if (mode == TMultiComAdjustBoundMode::csmWhole) {
    QRectF rect;
    if (host != nullptr) {
      rect = host->GetComsBoundRect(FComList);
    } else {
      for (const TFeskComponent* com : std::as_const(FComList)) {
        rect = rect.united(QRectF(com->GetX(), com->GetY(), com->Width(), com->Height()));
      }
    }
    double shown = PropValue.toDouble();  // any other number: the last component's value
    if (Propname == QLatin1String("X")) shown = rect.left();
    if (Propname == QLatin1String("Y")) shown = rect.top();
    if (Propname == QLatin1String("Width")) shown = rect.width();
    if (Propname == QLatin1String("Height")) shown = rect.height();
    ASpnBox->setValue(shown);
    return;
  }
  const double first = FComList.first()->GetComponentPropValue(Propname).toDouble();
  const bool same = std::all_of(FComList.cbegin(), FComList.cend(), [&](TFeskComponent* com) {
    return com->GetComponentPropValue(Propname).toDouble() == first;
  });
  // The blank comes after the number, so the box still holds PropValue beneath the empty text.
  ASpnBox->setValue(PropValue.toDouble());
  // Values that differ show an empty field.
  if (!same) SetShowEmpty(ASpnBox, true);
}

void TPropertyValueBuidler::ReportValue(TFeskPropObject* Obj, const QVariant& AValue,
                                        const IUndoValuePtr& AUndoValue) {
  Obj->SetValue(AValue);
  DoPropertyValueChange(Obj, AUndoValue);
}

void TPropertyValueBuidler::DoPropertyValueChange(TFeskPropObject* Obj, const IUndoValuePtr& AUndoValue) {
  // ReportValue has already stored the value in the object by now; only the report is held back.
  if (FIsUpdateProperties || !OnPropertyValueChange || FComList.isEmpty()) return;
  TFeskComState* state = Obj->State();
  if (state != nullptr) {
    QVariant value = Obj->Value();
    const TFeskComponent* last = LastCom();
    if (IsColorProperty(*last->metaObject(), Obj->GetPropName().toLatin1())) {
      // A state keeps a colour as a signed 32-bit number: 0xFF505050 becomes -11513776. The
      // callback still receives the object's own value unchanged.
      value = QVariant::fromValue(static_cast<qint32>(value.toLongLong() & 0xFFFFFFFF));
    }
    state->SetValue(value);
  }
  // The last argument is true only for a plain value change, one without a state.
  OnPropertyValueChange(this, Obj->GetPropName(), Obj->Value(), state, AUndoValue, state == nullptr);
}

// Reports a switched check box. It leaves the state's value as it is, passes no undo value and,
// unlike DoPropertyValueChange, isn't held back by FIsUpdateProperties.
void TPropertyValueBuidler::DispatchPropStateChange(TFeskPropObject* Obj) {
  if (!OnPropertyValueChange || Obj == nullptr) return;
  OnPropertyValueChange(this, Obj->GetPropName(), Obj->Value(), Obj->State(), nullptr, false);
}

}  // namespace tavlo
