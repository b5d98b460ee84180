/*
 * Implements the recording half of the fake page editor. Apart from CountOf, each method here
 * first appends a text entry to calls and then, where it has more to do, updates a field, runs a
 * test-supplied action or returns a prepared answer. Tests compare these entries as plain text, so
 * the entry formats are part of what they rely on. VerifyComPos and AssignComPropValue go further
 * and do real work on their arguments.
 */
#include "fake_page_worker.h"

#include <algorithm>

#include "components/base/fesk_component.h"
#include "core/published_props.h"

namespace tavlo::test {

namespace {

QString Flag(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Uses the default number format, which drops trailing zeros: the point (10.0, 2.5) becomes
// "10,2.5".
QString Point(QPointF p) {
  return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

}  // namespace

int FakePageWorker::CountOf(const QString& name) const {
  // The equality test finds entries without arguments, such as "ShowTopLayer". The prefix test
  // includes the colon so that a longer name is not counted as well: "UnGroup" matches
  // "UnGroup:true,false" but not "UnGroupItem:true,false".
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const QString& call) {
    return call == name || call.startsWith(name + u':');
  }));
}

bool FakePageWorker::IsTopComOnPos(QPointF AMousePos) {
  // The position is only logged; the answer is the same for every point until the test changes
  // topComOnPos.
  calls << QStringLiteral("IsTopComOnPos:") + Point(AMousePos);
  return topComOnPos;
}

void FakePageWorker::NotifyPropertiesChange(TFeskComponent*, const QStringList& APropNames) {
  // The component is left out of the entry. An empty name list still logs
  // "NotifyPropertiesChange:", which CountOf counts.
  calls << QStringLiteral("NotifyPropertiesChange:") + APropNames.join(u',');
}

void FakePageWorker::UpdateSelection(bool AIsRaiseEvent) {
  calls << QStringLiteral("UpdateSelection:") + Flag(AIsRaiseEvent);
}

void FakePageWorker::DispatchLibraryChange(TLibType LibType) {
  calls << QStringLiteral("DispatchLibraryChange:") + EnumToName(LibType);
}

void FakePageWorker::DisplayPropertiesInInspector(const QString& APropName, bool AIsShow,
                                                  bool AIsUpdateAtOnce) {
  // The multi-argument form of arg fills all places in one pass, so a "%2" inside the property
  // name would not be replaced by a later value.
  calls << QStringLiteral("DisplayPropertiesInInspector:%1,%2,%3")
               .arg(APropName, Flag(AIsShow), Flag(AIsUpdateAtOnce));
}

void FakePageWorker::EnabledPropertiesInInspector(const QString& APropName, bool AIsEnabaled) {
  calls << QStringLiteral("EnabledPropertiesInInspector:%1,%2").arg(APropName, Flag(AIsEnabaled));
}

void FakePageWorker::SetCurrentComponentEditor(IComponentEditor* AEditor) {
  calls << QStringLiteral("SetCurrentComponentEditor");
  // Makes the editor visible through GetCurrentComponentEditor. The previous pointer is just
  // overwritten, not deleted, and null is stored like any other value.
  componentEditor = AEditor;
}

void FakePageWorker::SetCurrentPageIsModified(bool AValue) {
  calls << QStringLiteral("SetCurrentPageIsModified:") + Flag(AValue);
  // Changes pageModified alone; pageSpecialModified stays as the test set it.
  pageModified = AValue;
}

void FakePageWorker::DoContentChanged(TPageContentChangedType AType) {
  calls << QStringLiteral("DoContentChanged:") + EnumToName(AType);
}

void FakePageWorker::WorkerMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF point) {
  calls << QStringLiteral("WorkerMouseDown:") + Point(point);
}

void FakePageWorker::TopLayerMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF point) {
  calls << QStringLiteral("TopLayerMouseDown:") + Point(point);
}

void FakePageWorker::CurveAdjusterNotSelfAreaMouseDownProc(QObject*, Qt::MouseButton,
                                                           Qt::KeyboardModifiers, float X, float Y,
                                                           bool& Missed) {
  calls << QStringLiteral("CurveAdjusterNotSelfAreaMouseDownProc:") + Point(QPointF(X, Y));
  // Reports a miss for every position, so a caller always takes its path for a click outside the
  // curve adjuster.
  Missed = true;
}

TFeskComponent* FakePageWorker::GetTopMostCom(float X, float Y, bool IsIgnoreHitTest,
                                              bool IsIgnoreVisible, bool IsIgnoreIShow) {
  // The flags go in as numbers here, not through Flag, so they read 1 or 0: X 10, Y 20 and flags
  // false, false, true give "GetTopMostCom:10,20,0,0,1".
  calls << QStringLiteral("GetTopMostCom:%1,%2,%3,%4,%5")
               .arg(X)
               .arg(Y)
               .arg(IsIgnoreHitTest)
               .arg(IsIgnoreVisible)
               .arg(IsIgnoreIShow);
  return topMostCom;
}

TFeskComponent* FakePageWorker::GetTopMostCom2(float X, float Y, bool IsIgnoreHitTest) {
  calls << QStringLiteral("GetTopMostCom2:%1,%2,%3").arg(X).arg(Y).arg(IsIgnoreHitTest);
  // Shares topMostCom with GetTopMostCom but logs its own name, so the two calls can be counted
  // apart.
  return topMostCom;
}

QPointF FakePageWorker::VerifyComPos(float posX, float PosY, float W, float H) {
  calls << QStringLiteral("VerifyComPos:%1,%2,%3,%4").arg(posX).arg(PosY).arg(W).arg(H);
  // Clamped into the available area as the editor does: right edge first for
  // the width, top edge last for the height.
  qreal x = std::min<qreal>(posX, availableArea.right() - W);
  // Applied after the right-edge limit so that the left edge wins for a component wider than the
  // area. With the default area, x 1000 and width 100 give 924; width 1200 first gives -176 and
  // then 0.
  x = std::max<qreal>(x, availableArea.left());
  qreal y = std::max<qreal>(PosY, availableArea.top());
  // With the default area, y 700 and height 100 give 668. A height of 900 gives -132 here, which
  // the next line raises to 0, the top of the area.
  y = std::min<qreal>(y, availableArea.bottom() - H);
  y = std::max<qreal>(y, availableArea.top());
  return {x, y};
}

void FakePageWorker::RecordComLayoutRatios(TFeskComponent*, float OffsetX, float OffsetY,
                                           TControl*) {
  calls << QStringLiteral("RecordComLayoutRatios:") + Point(QPointF(OffsetX, OffsetY));
}

void FakePageWorker::AdjustComBound(TFeskComponent*, float OffsetX, float OffsetY, TControl*) {
  calls << QStringLiteral("AdjustComBound:") + Point(QPointF(OffsetX, OffsetY));
}

void FakePageWorker::UnGroup(bool IsAddUndo, bool IsSelComsAfterUnGroup, QList<TFeskComponent*>*) {
  // The result list is neither logged nor filled, so a caller's list stays as it was passed in.
  calls << QStringLiteral("UnGroup:%1,%2").arg(Flag(IsAddUndo), Flag(IsSelComsAfterUnGroup));
}

void FakePageWorker::UnGroupItem(TFeskGroup* AGroup, bool IsAddUndo, QList<TFeskComponent*>*,
                                 bool IsSelComsAfterUnGroup) {
  calls << QStringLiteral("UnGroupItem:%1,%2").arg(Flag(IsAddUndo), Flag(IsSelComsAfterUnGroup));
  // Runs after logging, so entries made by the action itself come later in calls. With no action
  // set, the group stays untouched.
  if (unGroupItemAction) unGroupItemAction(AGroup);
}

TFeskGroup* FakePageWorker::Group(bool IsAddUndo, const QString&) {
  calls << QStringLiteral("Group:") + Flag(IsAddUndo);
  // No group is made, so callers under test must cope with a null result.
  return nullptr;
}

TFeskGroup* FakePageWorker::GroupItem(QList<TFeskComponent*>&, bool IsAddUndo, const QString&) {
  calls << QStringLiteral("GroupItem:") + Flag(IsAddUndo);
  return nullptr;
}

TFeskMaster* FakePageWorker::Master(bool IsAddUndo, const QString&) {
  calls << QStringLiteral("Master:") + Flag(IsAddUndo);
  return nullptr;
}

TFeskMaster* FakePageWorker::MasterOfPage(bool IsAddUndo, const QString&, const QString& AMasterID) {
  calls << QStringLiteral("MasterOfPage:%1,%2").arg(Flag(IsAddUndo), AMasterID);
  return nullptr;
}

void FakePageWorker::UnMaster(bool IsAddUndo, bool IsSelComsAfterUnMaster,
                              QList<TFeskComponent*>*) {
  calls << QStringLiteral("UnMaster:%1,%2").arg(Flag(IsAddUndo), Flag(IsSelComsAfterUnMaster));
}

void FakePageWorker::EditGroup(TFeskGroup* AGroup, bool IsAddUndo, TFeskGroup*) {
  calls << QStringLiteral("EditGroup:") + Flag(IsAddUndo);
  // Receives only the group being entered; the third argument is neither logged nor passed on.
  if (editGroupAction) editGroupAction(AGroup);
}

void FakePageWorker::EndEditGroup(TFeskGroup* AGroup, bool IsAddUndo, TFeskGroup*) {
  calls << QStringLiteral("EndEditGroup:") + Flag(IsAddUndo);
  if (endEditGroupAction) endEditGroupAction(AGroup);
}

void FakePageWorker::HideTextInputer(int CloseResult) {
  calls << QStringLiteral("HideTextInputer:%1").arg(CloseResult);
}

TFeskComponent* FakePageWorker::GetComByGroupIDPath(const QString& AGroupIDPath,
                                                   const QString& AComID, bool ACreateIfNotExist) {
  // The bar separates the path from the component ID because the path may itself hold commas: path
  // "1,2", ID "5" and true give "GetComByGroupIDPath:1,2|5,true".
  calls << QStringLiteral("GetComByGroupIDPath:%1|%2,%3")
               .arg(AGroupIDPath, AComID, Flag(ACreateIfNotExist));
  return nullptr;
}

void FakePageWorker::SelComsInSpecifiedGroup(const QString& AGroupIDPath, const QString& AComIDs) {
  calls << QStringLiteral("SelComsInSpecifiedGroup:%1|%2").arg(AGroupIDPath, AComIDs);
}

void FakePageWorker::CreateComInSpecifiedGroup(const QString& AGroupIDPath, const QString&,
                                               QList<TFeskComponent*>*) {
  // Logs the path alone, leaving out the XML, and adds nothing to ComList. FakeGroupPageWorker
  // calls this for the entry and then creates the components.
  calls << QStringLiteral("CreateComInSpecifiedGroup:") + AGroupIDPath;
}

void FakePageWorker::RemoveComInteractive(TFeskComponent*) {
  calls << QStringLiteral("RemoveComInteractive");
}

void FakePageWorker::ClearInvalidInteractiveTarget(const QList<TFeskComponent*>& AComList) {
  // Only the number of components is logged, so a test can't tell from the entry which ones were
  // passed.
  calls << QStringLiteral("ClearInvalidInteractiveTarget:%1").arg(AComList.size());
}

void FakePageWorker::StartOnLoadInteraction(TFeskGroup*) {
  calls << QStringLiteral("StartOnLoadInteraction");
}

void FakePageWorker::Clear(bool ADelayFreeCom, bool NeedSave) {
  // Leaves the fields as they are: groups, selection answers and modified flags survive a Clear.
  calls << QStringLiteral("Clear:%1,%2").arg(Flag(ADelayFreeCom), Flag(NeedSave));
}

void FakePageWorker::AssignComPropValue(const QList<TFeskComponent*>& AComList, const QString& PropName, bool,
                                        IUndoValue*, TFeskComState*, const QVariant& Value) {
  // One entry is logged per call, however many components are in the list, and the value is not
  // part of it. The undo value and the state are ignored.
  calls << QStringLiteral("AssignComPropValue:") + PropName;
  for (TFeskComponent* com : AComList) {
    const QMetaProperty prop = FindPublishedProperty(*com->metaObject(), PropName);
    // Values that carry an object are written straight through the meta property. Everything else,
    // including a null object or a name not found on this component, goes to
    // WritePublishedProperty.
    if (prop.isValid() && PropertyObject(Value) != nullptr) {
      prop.write(com, Value);
    } else {
      WritePublishedProperty(*com, PropName, Value);
    }
  }
}

}  // namespace tavlo::test
