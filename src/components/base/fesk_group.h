#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>
#include <pugixml.hpp>

#include "components/base/fesk_component.h"
#include "core/dispatcher_messages.h"
#include "core/editor_types.h"

class QImage;
class QMenu;

namespace tavlo::platform {
enum class TAlignLayout;
}

namespace tavlo {

class TFeskRootGroup;

using TFeskComList = QList<TFeskComponent*>;

// Which rectangle a group is edited in.
TAVLO_ENUM(TGroupChildCoordinateMode, cmAbsolute, cmRelative)
// Whether the selected children share one type.
TAVLO_ENUM(TComSelectionMode, CsNone, CsSameType, CsMultiType)
// Alignment and equal spacing of the selection.
TAVLO_ENUM(TComsAlignment, CaLeft, CaCenter, CaRight, CaTop, CaMiddle, CaBottom, CaEqualSpaceHori,
           CaEqualSpaceVert)
// Equal sizes or a given size for the selection.
TAVLO_ENUM(TComsSizeMode, CsShrikToSmallestHori, CsGrowToLargestHori, CsByValueHori,
           CsShrikToSmallestVert, CsGrowToLargestVert, CsByValueVert)

// A group listener: a method bound to an object. Two listeners are the same
// when both the object and the method are; GroupEvent builds one.
template <typename... Args>
struct TFeskGroupMethodEvent {
  const void* Object = nullptr;
  QByteArray Method;
  std::function<void(Args...)> Call;

  explicit operator bool() const { return static_cast<bool>(Call); }
  bool operator==(const TFeskGroupMethodEvent& other) const {
    return Object == other.Object && Method == other.Method;
  }
};

template <typename T, typename... Args>
TFeskGroupMethodEvent<Args...> GroupEvent(T* object, void (T::*method)(Args...)) {
  TFeskGroupMethodEvent<Args...> event;
  event.Object = object;
  event.Method = QByteArray(typeid(T).name()) +
                 QByteArray(reinterpret_cast<const char*>(&method), sizeof(method));
  event.Call = [object, method](Args... args) { (object->*method)(args...); };
  return event;
}

using TFeskGroupAddChildEvent = TFeskGroupMethodEvent<TFeskGroup*, const TFeskComList&>;
using TFeskGroupRemoveChildEvent = TFeskGroupMethodEvent<TFeskGroup*, const TFeskComList&>;
using TFeskGroupChildZOrderChangedEvent = TFeskGroupMethodEvent<TFeskGroup*>;
using TFeskGroupSelectedsChangedEvent = TFeskGroupMethodEvent<>;
using TFeskGroupEditChangedEvent = TFeskGroupMethodEvent<>;

using TFeskOnComCreated = std::function<void(TFeskGroup* AGroup, TFeskComponent* ANewCreatedCom,
                                             bool IsSetComEventsIncludeChildren)>;
using TFeskBeforeDeleteCom = std::function<void(TFeskComponent* Com, bool IsUpdateInteraction)>;
using TFeskBeforeDeleteSelComs = std::function<void(const TFeskComList& Coms)>;
using TFeskGroupEditingStateChange = std::function<void(QObject* Sender, bool IsEditState)>;
using TFeskNotifyEvent = std::function<void(QObject* Sender)>;

// A group's clipping of children as it was before group editing began.
struct TFeskGroupClipChilrenRecord {
  QPointer<TFeskGroup> Group;
  bool ClipChilrenValue = false;
};

// The link between the component and the group; it declares nothing of its own.
class TFeskGroupBase : public TFeskComponent {
  Q_OBJECT
 public:
  using TFeskComponent::TFeskComponent;
};

// A component that holds components: selection groups, containers and a page's
// root group. It owns its children, which are also its visual children; the
// position of a child in Items is its z-order.
//
// A component constructed with a group as its parent group is already in that
// group's Items (and among its visual children) at the z-order it was created
// with: -1 or an index at or beyond the count appends. Callers renumber with
// ResetComsZOrder when they are done inserting.
class TFeskGroup : public TFeskGroupBase {
  Q_OBJECT
 public:
  TFeskGroup(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
             int AZOrder);
  ~TFeskGroup() override;

  void Clear() {}

  // Variants: the root group class answers true to IsRootGroup, the invisual
  // interactive components (pop-ups, timers) to IsInvisualInteractiveCom.
  virtual bool IsRootGroup() const { return false; }
  virtual bool IsInvisualInteractiveCom() const { return false; }
  // The root group raises its OnBeforeStopPreviewAllFinished with itself.
  virtual void DoBeforeStopPreviewAllFinished() {}
  // The root group of the page that holds the group. Raises "Tavlo internal
  // error, not find root group!" when none is reached.
  TFeskGroup* RootGroup();
  // The walk of RootGroup from any component; none when it ends elsewhere.
  static TFeskGroup* RootGroupOf(TFeskComponent* AStart);

  // Children and selection.
  const TFeskComList& Items() const { return FItems; }
  const TFeskComList& SelItems() const { return FSelItems; }
  // Children kept by a delayed deletion until DestroyDelayedFreeComs.
  int DelayFreeCount() const { return static_cast<int>(FDelayFreeItems.size()); }
  // Called by a child that is being freed, so that no list keeps it.
  void ForgetChild(TFeskComponent* ACom);
  // Moves a child to another index of Items and among the visual children
  // (clamped to the list); the caller renumbers.
  void MoveChildCom(TFeskComponent* ACom, int ANewIndex);

  // Listener registration.
  void AddComsAddNotify(const TFeskGroupAddChildEvent& AEvent);
  void AddComsRemoveNotify(const TFeskGroupRemoveChildEvent& AEvent);
  void AddComsZOrderChangedNotify(const TFeskGroupChildZOrderChangedEvent& AEvent);
  void AddComsSelectedChangedNotify(const TFeskGroupSelectedsChangedEvent& AEvent);
  void AddGroupEditChangedNotify(const TFeskGroupEditChangedEvent& AEvent);
  void RemoveComsAddNotify(const TFeskGroupAddChildEvent& AEvent);
  void RemoveComsRemoveNotify(const TFeskGroupRemoveChildEvent& AEvent);
  void RemoveComsZOrderChangedNotify(const TFeskGroupChildZOrderChangedEvent& AEvent);
  void RemoveComsSelectedChangedNotify(const TFeskGroupSelectedsChangedEvent& AEvent);
  void RemoveGroupEditChangedNotify(const TFeskGroupEditChangedEvent& AEvent);

  // Notifications; listeners are called from the last registered to the first.
  void NotificationComsAdd(const TFeskComList& AComs);
  void NotificationComsRemove(const TFeskComList& AComs);
  void NotificationComsZOrderChanged();
  void NotificationComsSelecteChanged();
  void NotificationGroupEditChanged();

  // Selection primitives; a null component is ignored, nobody is notified.
  void AddComToSelItems(TFeskComponent* Com);
  void RemoveComToSelItems(TFeskComponent* Com);
  TFeskComponent* GetSelOneItem() const;
  TComSelectionMode GetComSelecionMode() const;
  bool SelItemsCanMove() const;
  bool SelItemsCanSize() const;
  void RefreshSels();

  // Lookups.
  TFeskComponent* GetComByID(const QString& AComID, bool UseRecursion);
  TFeskComponent* GetTopZOrderCom(QPointF AbsolutePos, bool IsIgnoreLockedCom);
  // P in the group's local coordinates.
  TFeskComponent* FindLockedComByPoint(QPointF P);

  // Collections and counts.
  void GetAllChildComs(TFeskComList& AList);
  int GetComCount();
  int GetAllChildComCount();
  int GetTotalComsCount();  // test seam: kept for the tests.

  // Geometry.
  QRectF GetSelComsRect();
  QRectF GetRotationRect(TFeskComponent* ACom);
  void ConfirmSizeModeAndMinSize();

  // Z-order maintenance.
  void ResetComsZOrder();
  void SetInvisualComsBringtoFront();

  // Editing and mouse.
  void OnSelfDblClick(QObject* Sender);
  void EndEditGroupByClick(float X, float Y);  // test seam: kept for the tests.
  void OnSelfMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                       float X, float Y);
  void OnSelfResize(QObject* Sender);
  void ClearHoverExcept(TFeskComponent* ACom);
  void BeforeStopPreviewAction();

  // Context menu (not owned).
  void SetGroupPopupMenu(QMenu* Value);
  QMenu* GroupPopupMenu() const;
  void SetCanDisplayPopupMenu(bool Value);
  QMenu* InstalledPopupMenu() const;

  // Clipping of the visual children.
  bool ClipChildren() const;
  void SetClipChildren(bool Value);

  // Selection and removal.
  void SelNone(bool IsUpadteSelection);
  void SelOneItem(TFeskComponent* ACom);
  void SelAll();
  void SelCurrentItems();
  bool CanDeleteChildCom();
  // With none: the selection. Raises OnBeforeDeleteSelComs with a non-empty list.
  void BeforeDelComs(const TFeskComList* AComs);
  void DeleteCom2(TFeskComponent* Com, bool IsAddUndo, bool AutoUnGroup, bool IsUpdateInteraction);
  void DeleteAllComs(bool ADelayFreeCom, bool IsAddUndo);
  void DestroyDelayedFreeComs();
  void UnLockCom(TFeskComponent* Com, bool IsAddUndo);
  void UnLockComSize(TFeskComponent* Com, bool IsAddUndo);

  // Properties.
  bool IsStopZOrdeChangedNotify() const { return FIsStopZOrderChangedNotify; }
  void SetIsStopZOrdeChangedNotify(bool Value) { FIsStopZOrderChangedNotify = Value; }
  bool IsStopEditChangedNotify() const { return FIsStopEditChangedNotify; }
  void SetIsStopEditChangedNotify(bool Value) { FIsStopEditChangedNotify = Value; }
  bool ImmediatelyResolveChildNodes() const { return FImmediatelyResolveChildNodes; }
  bool IsAllowChildChangeByResize() const { return FIsAllowChildChangeByResize; }
  void SetIsAllowChildChangeByResize(bool Value) { FIsAllowChildChangeByResize = Value; }
  const TFeskNotifyEvent& OnSelectedItemChange() const { return FOnSelectedItemChange; }
  void SetOnSelectedItemChange(TFeskNotifyEvent Value) { FOnSelectedItemChange = std::move(Value); }
  const TFeskOnComCreated& OnComCreated() const { return FOnComCreated; }
  void SetOnComCreated(TFeskOnComCreated Value) { FOnComCreated = std::move(Value); }
  const TFeskGroupEditingStateChange& OnEditingStateChange() const { return FOnEditingStateChange; }
  void SetOnEditingStateChange(TFeskGroupEditingStateChange Value) {
    FOnEditingStateChange = std::move(Value);
  }
  const TFeskBeforeDeleteCom& OnBeforeDeleteCom() const { return FOnBeforeDeleteCom; }
  void SetOnBeforeDeleteCom(TFeskBeforeDeleteCom Value) { FOnBeforeDeleteCom = std::move(Value); }
  const TFeskBeforeDeleteSelComs& OnBeforeDeleteSelComs() const { return FOnBeforeDeleteSelComs; }
  void SetOnBeforeDeleteSelComs(TFeskBeforeDeleteSelComs Value) {
    FOnBeforeDeleteSelComs = std::move(Value);
  }
  platform::TAlignLayout ChildrenLayoutMode() const { return FChildrenLayoutMode; }
  void SetChildrenLayoutMode(platform::TAlignLayout Value) { FChildrenLayoutMode = Value; }
  const QRectF& OldBoundBeforeEdit() const { return FOldBoundBeforeEdit; }
  void SetOldBoundBeforeEdit(const QRectF& Value) { FOldBoundBeforeEdit = Value; }
  QPointF ItemsOldAvailablePosBeforeEdit() const { return FItemsOldAvailablePosBeforeEdit; }
  void SetItemsOldAvailablePosBeforeEdit(QPointF Value) { FItemsOldAvailablePosBeforeEdit = Value; }
  TModeGroupEditMode EditMode() const { return FEditMode; }
  void SetEditMode(TModeGroupEditMode Value) { FEditMode = Value; }
  bool IsForceCreateChild() const { return FIsForceCreateChild; }
  void SetIsForceCreateChild(bool Value) { FIsForceCreateChild = Value; }
  bool IsChildrenLayoutAutoSize() const { return FIsChildrenLayoutAutoSize; }
  void SetIsChildrenLayoutAutoSize(bool Value) { FIsChildrenLayoutAutoSize = Value; }
  TGroupChildCoordinateMode ChildrenCoordinateMode() const { return FChildrenCoordinateMode; }
  void SetChildrenCoordinateMode(TGroupChildCoordinateMode Value) {
    FChildrenCoordinateMode = Value;
  }
  bool IsAllowEmpty() const { return FIsAllowEmpty; }
  void SetIsAllowEmpty(bool Value) { FIsAllowEmpty = Value; }
  QSizeF EmptySize() const { return FEmptySize; }
  void SetEmptySize(QSizeF Value) { FEmptySize = Value; }
  QPointF EmptyPos() const { return FEmptyPos; }
  void SetEmptyPos(QPointF Value) { FEmptyPos = Value; }
  QPointF PosOffset() const { return FPosOffSet; }
  void SetPosOffset(QPointF Value) { FPosOffSet = Value; }
  bool IsIgnoreParentGroupEdit() const { return FIsIgnoreParentGroupEdit; }
  void SetIsIgnoreParentGroupEdit(bool Value) { FIsIgnoreParentGroupEdit = Value; }
  QPointF MousePoint() const { return FMousePoint; }
  TFeskGroup* ContentPanel() { return GetContentPanel(); }
  TFeskGroup* OwnerPanel() { return GetOwnerPanel(); }

  // Virtual operations the group adds, in slot order.
  virtual void DoAutoLayoutChildren();
  virtual void RefreshIsShowIfMaster();
  virtual void doNewGroupCreated() {}
  virtual void doAfterNewComCreated();
  virtual bool IsEditingGroup();
  virtual void OffsetSelection(float X, float Y, bool IsChange);
  virtual void RefreshSelectFrame();
  virtual TFeskGroup* GetContentPanel() { return this; }
  virtual TFeskGroup* GetOwnerPanel() { return ParentGroup(); }

  // Children from XML and the group's own XML
  // A new child of the type at Pos (the group's coordinates); none when the
  // group may not create it or the factory yields nothing.
  virtual TFeskComponent* CreateNewCom(const QString& TypeID, QPointF Pos, bool IsAddUndo,
                                       const QString& AAlias);
  // A malformed text raises the parser's error before anything is created.
  void CreateComItemsByXMLStr(const QString& XMLStr, TFeskComList* AResultList, QPointF OffsetPos,
                              TCreateComFromXMLZOrderMode ZOrderMode, bool IsForceAsRepeater);
  void CreateComItemsByXMLNode(pugi::xml_node ComItemsNode, TFeskComList* AResultList,
                               QPointF OffsetPos, TCreateComFromXMLZOrderMode ZOrderMode,
                               bool IsForceAsRepeater);
  // Creates the children kept in the group's own XML node, once.
  void ResolveChildNodes();
  void SetImmediatelyResolveChildNodes(bool Value);
  bool KeepsStoredChildren() const override { return !FImmediatelyResolveChildNodes; }
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  // End of the children from XML.

  virtual TFeskComponent* DoFindTopInteractiveTargetCom(TFeskComponent* ASelCom,
                                                        QPointF AbsolutePos);
  virtual void FindTopInteractiveTargetCom(QPointF AbsolutePos, TFeskComponent*& ResultCom);
  virtual QRectF GetAvailableComsRect(const TFeskComList& Coms);
  virtual TFeskComponent* GetComByAlias(const QString& Alias);
  virtual void AdjustChildRect() {}
  virtual void doChildComMoved(TFeskComponent* ACom) {}
  virtual void doChildComSized(TFeskComponent* ACom) {}
  virtual QRectF GetEditingRect();
  virtual QRectF GetContentAbsoluteBounds();
  virtual TFeskGroup* GetChildGroupIfIgnoreSelfEdit();

  // Component operations the group overrides.
  void DoSetIsShowInParent(bool Value) override;
  void DoSetIsShow(bool Value) override;
  void doSetIsEditing(bool Value) override;
  void doLinkAreaOpacityChanged() override;
  void SetIsShowLinkAreaWhenHover(bool Value) override;
  void SetIsDrawNoShowState(bool Value) override;
  QString GetDisplayName() override;
  bool doBeforeSkipPage() override;

  // -- group operations --
  // Each operation on the selection records one undo step.
  void ChangeComsAlignment(TComsAlignment Mode);
  // Equal gaps between three or more selected; the outer two stay. Raises
  // "Invalid params." for a mode other than the two equal-space modes.
  void SetComsEqualSpace(TComsAlignment Mode);
  // Value is used by the by-value modes only (-1 for the others).
  void ChangeComsSize(TComsSizeMode Mode, float Value);
  void ChangeComsZOrder(TComsZOrderMode Mode);
  // How far the one-step modes move: up to the nearest child above (below)
  // that overlaps the selection, else to the end. The backward step is zero
  // or negative.
  int GetBringForwardStep();
  int GetBringBackwardStep();
  void MoveComToZOrder(TFeskComponent* ACom, int ToZOrder);
  // Switch the lock (the size lock) of every selected component.
  void LockComs();
  void LockComsSizeSwitch();
  // Deletes the selection when CanDeleteChildCom allows it. A group left
  // without children goes too, and a group that may not be empty is dissolved
  // when one child stays; all of it is one undo step.
  void DeleteSelComs(bool IsAddUndo);
  // Copy sheets of the group's components; the empty text for none.
  QString GetComXmlDataSheet(TFeskComponent* ASourceCom);
  QString GetComsXmlDataSheet(const TFeskComList& ASourceComList);
  QString GetSelComXmlDataSheets();
  // Copies of the selection, each above its source and moved by Offset,
  // become the selection. A failure removes the copies made so far and passes
  // the error on.
  void CloneCom(QPointF Offset);
  // The components of a copy sheet join the group on top, in sheet order, with
  // new IDs, and become the selection; List receives them. A creation error
  // passes on after the created ones are recorded and selected.
  void ImportCom(const QString& XMLDataStr, TFeskComList& List, QPointF Pos);
  // A new image component showing URL; none when the group may not make one.
  TFeskComponent* ImportImage(const QString& URL, QPointF Pos, bool AddUndo);
  // The selected components on a transparent picture of their joint rectangle
  // at the screen's scale; a null image without selection or when painting
  // fails. The selection is cleared first, so no frame shows.
  QImage MakeScreenShotForSelComs();
  // -- end of group operations --

 protected:
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void DoControlMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void DblClick() override;
  void Resize() override;
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
  // Only inside an edited group whose content it is.
  void DrawSelectionState() override;

  // Removes one child without the before-delete event and the notifications.
  void InternalRemoveCom(TFeskComponent* Com, bool IsAddUndo, bool AutoUnGroup);

  // The node walk of the creation from XML.
  static void DoCreateComItems(TFeskGroup* ATarget, TFeskGroup* ATopGroup, bool IsForceAsRepeater,
                               TCreateComFromXMLZOrderMode ZOrderMode, QPointF OffsetPos,
                               TFeskComList* AResultList, pugi::xml_node AListNode);

 private:
  friend class TFeskComponent;
  // Joins a child under construction to Items and the visual children.
  void InsertConstructedCom(TFeskComponent* ACom, int AZOrder);
  // Puts the visual children in the order of Items.
  void RestackChildCom(TFeskComponent* ACom, int AOldIndex, int ANewIndex);
  void DoNotifyComRemovedNotification(TFeskComponent* ACom);
  // Asks the worker editor to update the selection display.
  void UpdateWorkerSelection(bool AIsRaiseEvent);
  void OnChildPreviewStopFinished(QObject* Sender);
  void RestoreClipRecords();

  bool FIsStopZOrderChangedNotify = false;
  std::unique_ptr<QList<TFeskGroupAddChildEvent>> FAddChildEvents;
  std::unique_ptr<QList<TFeskGroupRemoveChildEvent>> FRemoveChildEvents;
  std::unique_ptr<QList<TFeskGroupChildZOrderChangedEvent>> FChangeChildZOrderEvents;
  std::unique_ptr<QList<TFeskGroupSelectedsChangedEvent>> FSelChangedEvents;
  std::unique_ptr<QList<TFeskGroupEditChangedEvent>> FEditChangedEvents;
  TFeskComList FItems;
  TFeskComList FSelItems;
  // A kept component that the platform frees meanwhile drops out.
  QList<QPointer<TFeskComponent>> FDelayFreeItems;
  TFeskNotifyEvent FOnSelectedItemChange;
  QPointF FMousePoint;
  QPointer<QObject> FGroupPopupMenu;  // menus, not owned
  QPointer<QObject> FInstalledPopupMenu;
  TFeskOnComCreated FOnComCreated;
  platform::TAlignLayout FChildrenLayoutMode{};
  bool FIsChildrenLayoutAutoSize = true;
  QRectF FOldBoundBeforeEdit;
  QPointF FItemsOldAvailablePosBeforeEdit;
  TModeGroupEditMode FEditMode = TModeGroupEditMode::emNormal;
  bool FIsAllowEmpty = false;
  TGroupChildCoordinateMode FChildrenCoordinateMode = TGroupChildCoordinateMode::cmAbsolute;
  QPointF FPosOffSet;
  bool FIsIgnoreParentGroupEdit = false;
  TFeskGroupEditingStateChange FOnEditingStateChange;
  QPointF FEmptyPos;
  QSizeF FEmptySize{50, 50};
  TFeskBeforeDeleteSelComs FOnBeforeDeleteSelComs;
  TFeskBeforeDeleteCom FOnBeforeDeleteCom;
  bool FIsForceCreateChild = false;
  bool FIsAllowChildChangeByResize = true;
  std::vector<TFeskGroupClipChilrenRecord> FGroupClipchildrenRecordList;
  bool FImmediatelyResolveChildNodes = true;
  bool FIsStopEditChangedNotify = false;
  // The second press of a double click is not handed to the editor.
  bool FIsDoubleClickPress = false;
};

}  // namespace tavlo
