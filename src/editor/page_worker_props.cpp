// Values from the property panel applied to components, the reports of changed
// properties back to the panel, font styles of the selection and the visibility
// of the components' flags.

#include <QMetaProperty>
#include <algorithm>
#include <cmath>
#include <exception>

#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "components/base/text_enums.h"
#include "core/component_state.h"
#include "core/dispatcher_messages.h"
#include "core/published_props.h"
#include "core/undo_manager.h"
#include "core/undo_object.h"
#include "editor/overlays/select_frame.h"
#include "components/containers/scroll_view.h"
#include "components/data/table/table_kind.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "foundation/logger.h"

namespace tavlo {

namespace {

const QStringList kBoundNames = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Width"),
                                 QStringLiteral("Height")};
const QStringList kFontNames = {QStringLiteral("FontWeightStyle"), QStringLiteral("TextFontFamily"),
                                QStringLiteral("TextFontStyles")};
// Long texts are kept compressed in the undo record.
const QStringList kCompressedNames = {QStringLiteral("LinkContent"), QStringLiteral("PointListContent"),
                                      QStringLiteral("Text"), QStringLiteral("MultilineText"),
                                      QStringLiteral("RemarkText"), QStringLiteral("CoordinateContent")};

bool IsBoundProp(const QString& PropName) { return kBoundNames.contains(PropName); }

bool Publishes(TFeskComponent* ACom, const QString& PropName) {
  return HasPublishedProperty(*ACom->metaObject(), PropName);
}

QRectF BoundsOf(const TControl* AControl) { return QRectF(AControl->Position(), AControl->Size()); }

bool IsSameName(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Runs in three steps: old values are read, the value is applied, and the values the components
// then have are stored with the old ones as one undo command. The lists in undoLists match
// AComList by position, so the list must not change in between. An empty list does nothing.
void TFeskPageWorker::AssignComPropValue(const QList<TFeskComponent*>& AComList,
                                         const QString& PropName, bool IsUpdateComSelection,
                                         IUndoValue* UndoValue, TFeskComState* State,
                                         const QVariant& Value) {
  if (AComList.isEmpty()) return;
  TUndoValueLists undoLists;
  try {
    RecordUndoValuesBefore(AComList, PropName, UndoValue, undoLists);
    // While this is set, unforced calls of NotifyPropertiesChange do not send the value back to
    // the panel it came from. Both the normal path and the catch block clear it, as otherwise
    // later changes made on the page would not reach the panel.
    FIsValueFromInspector = true;
    // LinkContent is not written here. For it only the undo values and the content change are
    // handled.
    if (PropName != QLatin1String("LinkContent")) {
      const bool isBound = IsBoundProp(PropName);
      // With several components selected and csmWhole set, the value is meant for the frame around
      // them and is limited by the frame's bounds. In the other cases each component takes the
      // value itself.
      if (isBound && FSelFrame != nullptr && FActiveGroup != nullptr &&
          FActiveGroup->SelItems().size() > 1 &&
          FParams->MultiComAdjustBoundMode() == TMultiComAdjustBoundMode::csmWhole) {
        doSetMultiComBoundByWhole(PropName, VerfiyValue(PropName, Value, BoundsOf(FSelFrame)));
      } else {
        bool isDifferent = false;
        for (TFeskComponent* com : AComList) {
          // The limit depends on the component's own size, so one typed value can end up
          // different. In an area that ends at 1000, an X of 950 stays for a width of 30 but
          // becomes 900 for a width of 100.
          const QVariant verified = VerfiyValue(PropName, Value, BoundsOf(com));
          // Stays true once set, so one limited component is enough to have the panel's bounds
          // refreshed.
          if (!isDifferent) isDifferent = verified != Value;
          SetOneComPropValue(com, PropName, State, verified);
        }
        // The panel shows what was applied instead of what was typed.
        if (isDifferent) NotifyPropertiesChange(nullptr, kBoundNames, true);
      }
      if (IsUpdateComSelection) UpdateSelection(false);
      RefreshLinkDragButtonbars();
    }
    FIsValueFromInspector = false;
    RecordUndoValuesAfter(AComList, undoLists);
    DoContentChanged(TPageContentChangedType::CcComProperyChanged);
  } catch (const std::exception& e) {
    // What was applied before the error stays and can be taken back.
    FIsValueFromInspector = false;
    // If the error came while old values were being gathered, undoLists is shorter than AComList.
    // The loop there stops at the shorter of the two.
    RecordUndoValuesAfter(AComList, undoLists);
    const QString message = QStringLiteral("Property \"%1\" could not be set: %2")
                                .arg(PropName, QString::fromUtf8(e.what()));
    TLogger::GetInstance().Error(message);
    if (OnError) OnError(this, message);
  }
}

// Limits a bound property to the available area and passes other properties and values that are
// not numbers through unchanged. ARefBounds holds the present bounds of the component or frame: a
// new position is tested with its size, a new size with its position.
QVariant TFeskPageWorker::VerfiyValue(const QString& PropName, const QVariant& Value,
                                      const QRectF& ARefBounds) {
  if (!IsBoundProp(PropName)) return Value;
  bool ok = false;
  const double requested = Value.toDouble(&ok);
  if (!ok) return Value;
  // Children of a scroll view may lie beyond the page.
  if (FActiveGroup != nullptr && qobject_cast<TFeskScrollView*>(FActiveGroup->ParentGroup()) != nullptr) return Value;
  const QRectF area = GetComsAvailablePositionArea();
  double v = requested;
  if (PropName == QLatin1String("X")) {
    if (v < area.left()) v = area.left();
    // Tests the requested value and comes last, so it wins over the left limit. In an area from 0
    // to 500 a width of 100 turns 450 into 400. A width of 600 would give -100, which is raised to
    // 0.
    if (requested > area.right() - ARefBounds.width()) v = std::max(0.0, area.right() - ARefBounds.width());
  } else if (PropName == QLatin1String("Y")) {
    if (v < area.top()) v = area.top();
    if (requested > area.bottom() - ARefBounds.height()) {
      v = std::max(0.0, area.bottom() - ARefBounds.height());
    }
  } else if (PropName == QLatin1String("Width")) {
    // The position stays and the size gives way: with left at 300 and the area ending at 500, a
    // width of 250 becomes 200.
    if (v + ARefBounds.left() > area.right()) v = area.right() - ARefBounds.left();
  } else if (v + ARefBounds.top() > area.bottom()) {
    // Only Height gets here, since the other three bound names are taken above and other
    // properties have already returned.
    v = area.bottom() - ARefBounds.top();
  }
  // Returning the caller's own variant when nothing was limited keeps its type. A number sent as
  // text would otherwise differ from the double and look like a limited value to
  // AssignComPropValue.
  return v == requested ? Value : QVariant(v);
}

// Needs FSelFrame and FActiveGroup, which AssignComPropValue tests before calling. Fractions are
// cut toward zero, so 120.9 becomes 120.
void TFeskPageWorker::doSetMultiComBoundByWhole(const QString& PropName, const QVariant& Value) {
  FSelFrame->ChangeSelComBound(PropName, static_cast<int>(std::trunc(Value.toDouble())));
  // Minimum sizes may keep the components from the frame's extent.
  const QRectF extent = FActiveGroup->GetAvailableComsRect(FActiveGroup->SelItems());
  if (extent.width() != FSelFrame->Width() || extent.height() != FSelFrame->Height()) {
    FSelFrame->ChangeSelComBound(QStringLiteral("Width"), static_cast<int>(std::trunc(extent.width())));
    FSelFrame->ChangeSelComBound(QStringLiteral("Height"), static_cast<int>(std::trunc(extent.height())));
  }
}

// Works in two ways. With a State the value goes into the component's states and the property
// itself is not written; without one the property is written and the dependent sides are reported.
// A component that does not publish the property is skipped, so a mixed selection can be passed.
void TFeskPageWorker::SetOneComPropValue(TFeskComponent* ACom, const QString& PropName,
                                         TFeskComState* State, const QVariant& Value) {
  const QMetaProperty prop = FindPublishedProperty(*ACom->metaObject(), PropName);
  if (!prop.isValid()) return;
  if (State != nullptr) {
    // Conversion depends on the component and its property, so it is done on a copy. The caller
    // passes the same State for every component in the list.
    TFeskComState state = *State;
    try {
      if (IsObjectProperty(prop)) {
        if (QObject* object = PropertyObject(state.Value())) {
          state.SetValue(ACom->GetPropObjectValue(prop, object));
        }
      } else if (prop.metaType().id() == QMetaType::Bool &&
                 (state.Value().typeId() == QMetaType::Int ||
                  state.Value().typeId() == QMetaType::LongLong)) {
        // An integer given for a Bool property is stored as text: 1 becomes "True" and 0 becomes
        // "False".
        state.SetValue(state.Value().toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False"));
      }
    } catch (const std::exception&) {
      // The state keeps the value as given.
    }
    if (ACom->States() != nullptr) ACom->States()->UpdateItem(&state);
    ACom->DispatchEvent(std::make_unique<TFeskComStateChangedMessage>(State), false);
    return;
  }
  // Only a value that really holds an object is written directly. An object property with any
  // other value goes through WritePublishedProperty like the plain types.
  if (IsObjectProperty(prop) && PropertyObject(Value) != nullptr) {
    prop.write(ACom, Value);
  } else {
    WritePublishedProperty(*ACom, PropName, Value);
  }
  if (ACom->IsProportionAlways()) {
    // The other side gets the same number, not a scaled one: 80 for Width also writes 80 to
    // Height.
    const char* other = IsSameName(PropName, "Width") ? "Height" : IsSameName(PropName, "Height") ? "Width" : nullptr;
    if (other != nullptr && Publishes(ACom, QLatin1String(other))) {
      WritePublishedProperty(*ACom, QLatin1String(other), Value);
      // Has to be forced, because the panel did not send this side and an unforced report is held
      // back while FIsValueFromInspector is set.
      NotifyPropertiesChange(ACom, {QLatin1String(other)}, true);
    }
  }
  // Sides that follow the content change with any property.
  const bool hori = ACom->SizeModes().Contains(TDirection::SmHori);
  const bool vert = ACom->SizeModes().Contains(TDirection::SmVert);
  // A direction missing from SizeModes is the side that may have changed by itself. With only
  // SmHori present Height is reported, with neither present both sides are, and with both present
  // none is.
  if (hori && !vert && Publishes(ACom, QStringLiteral("Height"))) {
    NotifyPropertiesChange(ACom, {QStringLiteral("Height")}, true);
  } else if (vert && !hori && Publishes(ACom, QStringLiteral("Width"))) {
    NotifyPropertiesChange(ACom, {QStringLiteral("Width")}, true);
  } else if (!hori && !vert && Publishes(ACom, QStringLiteral("Width")) &&
             Publishes(ACom, QStringLiteral("Height"))) {
    NotifyPropertiesChange(ACom, {QStringLiteral("Width"), QStringLiteral("Height")}, true);
  }
  // A change of bounds is announced without a name or value, so receivers have to read the bounds
  // from the component. Other properties carry both in their message.
  if (IsBoundProp(PropName)) {
    ACom->DispatchEvent(std::make_unique<TFeskComBoundsChangeMessage>(), false);
  } else {
    ACom->DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(PropName, Value, nullptr, false),
                        false);
  }
  // A text size set here replaces the default one, so the component must stop using the default.
  if (auto* text = qobject_cast<TFeskTextComponent*>(ACom); text != nullptr && PropName == QLatin1String("TextSize")) {
    text->SetUseDefaultTextSize(false);
  }
}

// Fills AResult with one list per component in the order of AComList, which lets
// RecordUndoValuesAfter pair them by index. AResult stays empty when there is nothing to record,
// and then no command is made.
void TFeskPageWorker::RecordUndoValuesBefore(const QList<TFeskComponent*>& AComList,
                                             const QString& PropName, IUndoValue* UndoValue,
                                             TUndoValueLists& AResult) {
  AResult.clear();
  // A table records its own step: a cell property acts on its cell selection.
  for (TFeskComponent* com : AComList) {
    if (auto* table = qobject_cast<TFeskTable*>(com)) table->BeginPropertyRecord(PropName);
  }
  const bool hasUndoValue = UndoValue != nullptr && !UndoValue->GetPropName().isEmpty();
  // Needs a list that is not empty, which AssignComPropValue checks. The last component decides
  // for the whole list whether the property is a colour.
  TFeskComponent* last = AComList.last();
  const QMetaProperty prop = FindPublishedProperty(*last->metaObject(), PropName);
  // A colour changed live has its old values only in the panel's undo value.
  if (prop.isValid() && IsColorProperty(*last->metaObject(), prop.name()) && !hasUndoValue) return;
  QStringList also;
  if (PropName == QLatin1String("IsAutoSize") || PropName == QLatin1String("SizeLocked") ||
      IsBoundProp(PropName)) {
    // A change of one side or of the sizing can move the others, so all four are kept and go back
    // together.
    also = kBoundNames;
  } else if (PropName == QLatin1String("Text") || PropName == QLatin1String("MultilineText")) {
    also = {QStringLiteral("LinkContent")};
  } else if (kFontNames.contains(PropName)) {
    also = kFontNames;
  }
  for (qsizetype i = 0; i < AComList.size(); ++i) {
    TFeskComponent* com = AComList[i];
    QList<TUndoKeyValue> values;
    // A table gets an empty list only to hold its place. For a text, a table and a text the third
    // list must still belong to the third component.
    if (qobject_cast<TFeskTable*>(com) != nullptr) {
      AResult.append(values);
      continue;
    }
    // The panel's old values are taken by position, so they must be in the same order as AComList.
    values.append(TUndoKeyValue(PropName, hasUndoValue ? UndoValue->GetValues().value(i)
                                                       : com->GetComponentPropValue(PropName)));
    for (const QString& name : std::as_const(also)) {
      values.append(TUndoKeyValue(name, com->GetComponentPropValue(name)));
    }
    AResult.append(values);
  }
}

void TFeskPageWorker::RecordUndoValuesAfter(const QList<TFeskComponent*>& AComList,
                                            const TUndoValueLists& AUndoLists) {
  // Tables are closed before the return below, because BeginPropertyRecord has run for them even
  // when a live colour change left AUndoLists empty.
  for (TFeskComponent* com : AComList) {
    if (auto* table = qobject_cast<TFeskTable*>(com)) table->EndEditRecord();
  }
  if (AUndoLists.isEmpty() || !FUndoManager) return;
  auto cmd = std::make_unique<TPropertyCmd>();
  for (qsizetype i = 0; i < AUndoLists.size() && i < AComList.size(); ++i) {
    TFeskComponent* com = AComList[i];
    for (const TUndoKeyValue& old : AUndoLists[i]) {
      // The new value is read back from the component, so the command holds what was really
      // applied after limits and conversion, not what was typed.
      cmd->AddPropValue(com, old.PropName, old.Value, com->GetComponentPropValue(old.PropName),
                        kCompressedNames.contains(old.PropName), false);
    }
  }
  try {
    // The property is already set by now, so a failure costs only the undo step and is logged.
    // This also runs inside the catch block of AssignComPropValue, where another exception would
    // leave that function before the error is reported.
    FUndoManager->AddCommand(std::move(cmd));
  } catch (const std::exception& e) {
    TLogger::GetInstance().Warn(QStringLiteral("Property change not recorded: ") + QString::fromUtf8(e.what()));
  }
}

// A forced report, or one not caused by the panel, goes to OnComPropChange and marks the content
// as changed. Without force, a change that comes from the panel can only switch its Width and
// Height fields on or off. Nothing happens without a page or in other worker states.
void TFeskPageWorker::NotifyPropertiesChange(TFeskComponent* ACom, const QStringList& PropNameArray,
                                             bool force) {
  if (FCurrentPage == nullptr) return;
  if (FWorkerStatus != TPageWorkerStatus::WsNormal && FWorkerStatus != TPageWorkerStatus::WsPreview)
    return;
  if (force || !FIsValueFromInspector) {
    // No component stands for the selection, as in the panel's other reports.
    if (OnComPropChange && !FIsPreview) OnComPropChange(ACom, PropNameArray);
    DoContentChanged(TPageContentChangedType::CcComProperyChanged);
    return;
  }
  // While a panel value is applied only the panel's width and height follow
  // a change of the automatic size or the size lock.
  if (FActiveGroup == nullptr || FActiveGroup->SelItems().size() != 1) return;
  if (!PropNameArray.contains(QStringLiteral("IsAutoSize")) &&
      !PropNameArray.contains(QStringLiteral("SizeLocked"))) {
    return;
  }
  const TComSizeModes modes = FActiveGroup->SelItems().first()->SizeModes();
  if (!OnComEnableChangeFromInspector) return;
  // A side can be edited while its direction is in the size modes, so with SmHori alone Width is
  // on and Height is off.
  OnComEnableChangeFromInspector(FActiveGroup, QStringLiteral("Width"), modes.Contains(TDirection::SmHori));
  OnComEnableChangeFromInspector(FActiveGroup, QStringLiteral("Height"), modes.Contains(TDirection::SmVert));
}

// Works on the whole selection or not at all. The first loop only gathers, so one component that
// is not a text or lacks StylesEnum ends the call before anything has changed.
void TFeskPageWorker::SetSelectedTextComponentFontStyle(TFontStyle FontStyle) {
  if (FActiveGroup == nullptr || FActiveGroup->SelItems().isEmpty()) return;
  const TFeskComList sel = FActiveGroup->SelItems();
  QList<TFeskTextComponent*> texts;
  for (TFeskComponent* com : sel) {
    auto* text = qobject_cast<TFeskTextComponent*>(com);
    if (text == nullptr || !Publishes(com, QStringLiteral("StylesEnum"))) return;
    texts.append(text);
  }
  const TPublishedEnumInfo* info = FindPublishedEnum(QMetaType::fromType<TFontStyles>());
  if (info == nullptr) return;
  // The style's ordinal is its bit position. Ordinal 1 gives bit 2, so adding it to a set of 1
  // gives 3 and removing it gives 1 again.
  const int bit = 1 << static_cast<int>(FontStyle);
  // The first text decides for all, so a mixed selection ends up alike: if the first has the style
  // it is removed everywhere, otherwise it is added everywhere.
  const bool remove = texts.first()->GetTextFontStyles().Contains(FontStyle);
  for (TFeskTextComponent* text : std::as_const(texts)) {
    TFontStylesEnum* styles = text->GetStylesEnum();
    int bits = info->ToOrdinalOrBits(QVariant::fromValue(styles->FontStyles));
    bits = remove ? (bits & ~bit) : (bits | bit);
    styles->FontStyles = info->FromOrdinalOrBits(bits).value<TFontStyles>();
    text->SetStylesEnum(styles);
    // The message carries no value, so receivers read the styles from the component, which has to
    // be updated before this.
    text->DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(QStringLiteral("StylesEnum"),
                                                                         QVariant(), nullptr, false),
                        false);
    text->Repaint();
  }
}

// One switch drives the link, remark and interactive flags of all components below the root group.
// An equal value is not filtered out, so calling it again also reaches components added since. The
// callback runs even without a root group.
void TFeskPageWorker::SetIsShowComLinkFlag(bool Value) {
  FIsShowComLinkFlag = Value;
  if (FRootGroup != nullptr) {
    TFeskComList all;
    FRootGroup->GetAllChildComs(all);
    for (TFeskComponent* com : std::as_const(all)) {
      com->SetLinkFlagVisible(Value);
      com->SetRemarkFlagVisible(Value);
      com->SetInteractiveFlagVisible(Value);
    }
  }
  if (OnComLinkFlagVisibleChanged) OnComLinkFlagVisibleChanged(this);
}

}  // namespace tavlo
