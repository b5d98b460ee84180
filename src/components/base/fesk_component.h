#pragma once

#include <QMargins>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>
#include <pugixml.hpp>

#include "components/base/component_types.h"
#include "components/base/lazy_range.h"
#include "core/dispatcher_control.h"
#include "core/editor_records.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "core/page_worker_interfaces.h"
#include "core/prop_object.h"
#include "core/range.h"
#include "foundation/option_types.h"
#include "platform/alpha_color.h"
#include "platform/canvas.h"

class QGraphicsDropShadowEffect;
class QMetaProperty;
class QTimer;

namespace tavlo {

class TFeskComModel;
class TFeskComStateList;
class TFeskComXmlReader;
class TFeskComState;
class TFeskGroup;

// The identity of a page's root group, which is the one component created
// without a parent group.
inline const QString kRootGroupID = QStringLiteral("621CFE42-60CC-48BB-A615-C257C072AFEF");

// The drop shadow as the component describes it to its effect.
struct TShadowParams {
  float Direction = 45;  // degrees, clockwise from the positive x axis
  float Opacity = 0.5f;
  float Distance = 3;
  float Softness = 0.3f;
  TAlphaColor Color = kAlphaColorBlack;
};

// The base of every component on a page: identity and type, catalogue model,
// geometry and appearance, visibility and lock, interaction states, page links
// and interaction entries, and the "control" element that mirrors it.
//
// Construction has two steps: the constructor checks the type identifier and
// sets plain fields; AfterConstruction then runs the steps that call
// overridable operations, in order (kinds extend DoConstruct, not their
// constructors). The factory and the groups call both.
class TFeskComponent : public TFeskDispatcherControl {
  Q_OBJECT
  // Published: reachable by name, in declaration order.
  Q_PROPERTY(tavlo::TPageLinkEventType LinkEvent READ GetLinkEvent WRITE SetLinkEvent)
  Q_PROPERTY(tavlo::TRange* LinkAniDuration READ GetLinkAniDuration WRITE SetLinkAniDuration)
  Q_PROPERTY(float ScaleX READ GetScaleX WRITE SetScaleX)
  Q_PROPERTY(float ScaleY READ GetScaleY WRITE SetScaleY)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(tavlo::TRange* Alpha100 READ GetAlpha100 WRITE SetAlpha100)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(QString LinkContent READ GetLinkListXMLStr WRITE SetXMLStrToLinkList)
  Q_PROPERTY(float X READ GetX WRITE SetX)
  Q_PROPERTY(float Y READ GetY WRITE SetY)
  Q_PROPERTY(QString RemarkText READ RemarkText WRITE SetRemarkText)
  Q_PROPERTY(QString ExternalURL READ ExternalURL WRITE SetExternalURL)
  Q_PROPERTY(bool IsCommentCom READ IsCommentCom WRITE SetIsCommentCom)
  Q_PROPERTY(bool IsShow READ IsShow WRITE SetIsShow)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(float RotateAngle READ GetRotateAngle WRITE SetRotateAngle)
  Q_PROPERTY(QPointF RotationCenter READ RotationCenter WRITE SetRotationCenter)

 public:
  using TTriggerLinkEvent = std::function<void(TFeskComponent* ACom, __TFeskLink* ALink)>;
  using TComLinkEvent = std::function<void(TFeskComponent* ACom, const TTriggerRecord& ATrigger)>;
  using TComEvent = std::function<void(TFeskComponent* ACom)>;
  using TSenderEvent = std::function<void(QObject* Sender)>;
  using TMouseDispatchEvent = std::function<void(QObject* Sender, Qt::MouseButton Button,
                                                 Qt::KeyboardModifiers Shift, float X, float Y)>;
  using TPropChangedEvent =
      std::function<void(TFeskComponent* ACom, const QString& APropName, const QVariant& AUndoValue,
                         TFeskComState* AState, const QVariant& AValue)>;

  // Raises "Com type ID error. " for an empty type identifier before anything
  // is made. AZOrder -1 appends to the parent group, 0 or more inserts there
  // (clamped), another negative value does not insert.
  TFeskComponent(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);
  ~TFeskComponent() override;

  // The creation routine: the construction steps that call overridable
  // operations, then the size modes to restore, doAfterConstruction, and the
  // end of IsCreateRuning.
  void AfterConstruction();
  bool IsCreateRuning() const { return FIsCreateRunning; }

  // Identity and model.
  const QString& ID() const { return FID; }
  // The caller keeps identities unique within the page.
  void ResetID(const QString& AID) { FID = AID; }
  const QString& TypeID() const { return FTypeID; }
  TFeskComModel* Model() const { return FModel; }
  virtual QString GetDisplayName();
  QString DisplayName() { return GetDisplayName(); }
  IPageWorkerLayer* PageLayer() const { return FPageLayer; }
  // The page editor behind the layer; none for other layers.
  IFeskPageWorker* PageWorker() const { return PageWorkerOf(FPageLayer); }
  TFeskGroup* ParentGroup() const { return FParentGroup; }

  // Place in the parent group and the page's group tree.
  // Moves the component to the index among its siblings (clamped) and has the
  // parent renumber its items.
  void DoChangeZOrder(int NewIndex, bool IsAddUndo);
  // Takes the component out of its parent group and puts it into AGroup at
  // AIndex (-1 appends); its position keeps its value, now in AGroup's
  // coordinates. No notification: grouping tells the listeners itself.
  void MoveToGroup(TFeskGroup* AGroup, int AIndex);
  void BringtoFrontSelf();
  void SendToBackSelf();
  void BringForwardSelf(int Step);
  // Step is zero or negative.
  void SendBackwardSelf(int Step);
  // The page's root group. Raises "Root group can not be found." when the walk
  // ends elsewhere.
  TFeskGroup* GetGroupGroup();  // test seam: kept for the tests.
  // The identities of the enclosing groups below the root group, outermost
  // first, joined by ",".
  QString GetGroupPathToRootGroup() const;
  // Whether a component of the type may be created inside the group.
  static bool CanCreateComToHere(TFeskGroup* AGroup, const QString& ATypeID);
  // The component's own element as last read or written, without writing it first.
  pugi::xml_node StoredXmlNode() const { return FXmlNode; }

  // The page's platform; the catalogue's platform without a layer.
  TFeskPlatform PagePlatform() const;
  bool IsMobilePlatform() const;
  bool IsWebPlatform() const;
  bool IsLandscape() const;

  // Sizes kinds take when first placed.
  float GetDefaultBarHeight() const { return 48; }
  float GetDefaultIconBarHeight() const { return 56; }
  float GetDefaultButtonHeight() const;
  float GetDefaultCheckBoxHeight() const;
  float GetDefaultRadioButtonHeight() const { return GetDefaultCheckBoxHeight(); }
  float GetDefaultInputHeight() const;
  float GetDefaultItemHeight() const;
  float GetDefaultIconSize() const { return 24; }
  int GetDefaultTextSize() const;
  static QSizeF GetDefaultSize() { return QSizeF(60, 60); }

  // Wrappers of the virtual XML operations.
  void ComPropertyToXML(pugi::xml_node ComNode);
  void ComXMLToProperty(pugi::xml_node ComNode);  // test seam: kept for the tests.
  // Writes the component into its own "control" element and returns it.
  pugi::xml_node GetXmlNode();
  // Loads the component from another element of its type; its identity stays.
  // Raises "Type different, cannot set this value to component xml data." for
  // an element of another type, changing nothing.
  void SetXmlNode(const pugi::xml_node& Value);

  // Property access by name (published properties only). Reading gives an
  // unassigned value for an unknown name; writing never raises.
  QVariant GetComponentPropValue(const QString& PropName);
  void SetComponentPropValue(const QString& PropName, const QVariant& Value);
  QVariant GetPropObjectValue(const QMetaProperty& APropInfo, QObject* APropObject);
  void AddPropertyChangeNotify(const TComPropertyChangeEvent& AEvent);
  void RemovePropertyChangeNotify(const TComPropertyChangeEvent& AEvent);
  // Calls the listeners from the last registered to the first.
  void NotifyPropertyChange(const QString& APropName, const QVariant& AValue);
  // Tells the page editor's property panel that the properties changed;
  // nothing off a page editor. The second form only for a published name.
  void NotifyPanelOfProperties(const QStringList& ANames);
  void NotifyPanelOfPublishedProperty(const char* APropName);

  // Geometry.
  float GetX() const { return static_cast<float>(x()); }
  float GetY() const { return static_cast<float>(y()); }
  void SetX(float Value) { setX(Value); }
  void SetY(float Value) { setY(Value); }
  void SetPoisition(float AX, float AY);
  // Below a minimum (when both minimum sides are non-zero) a side is left as it is.
  void SetWidth(float Value);
  void SetHeight(float Value);
  void SetSize(const QSizeF& Value);
  QSizeF MinSize() { return GetMinSize(); }
  void SetMinSize(const QSizeF& Value) { FMinSize = Value; }
  float GetScaleX() const { return FScaleX; }
  float GetScaleY() const { return FScaleY; }
  void SetScaleX(float Value);
  void SetScaleY(float Value);
  QPointF Scale() const { return QPointF(FScaleX, FScaleY); }
  float GetRotateAngle() const { return static_cast<float>(rotation()); }
  void SetRotateAngle(float Value) { setRotation(Value); }
  // Relative to the size: (0.5, 0.5) is the middle.
  QPointF RotationCenter() const { return FRotationCenter; }
  void SetRotationCenter(const QPointF& Value);
  TRange* Rotation() const { return FRotation.get(); }
  void SetRotation(const TRange* Value);
  TComSizeModes SizeModes() const { return FSizeModes; }
  void SetSizeModes(const TComSizeModes& Value);
  bool SizeLocked() const { return FSizeLocked; }
  void SetSizeLocked(bool Value) { DoSetSizeLocked(Value); }
  bool IsAutoSize() const { return FIsAutoSize; }
  void SetIsAutoSize(bool Value);
  int ZOrder() const { return FZOrder; }
  void SetZOrder(int Value) { FZOrder = Value; }
  const TRectRatios& RectRatios() const { return FRectRatiosInGroup; }
  void SetRectRatios(const TRectRatios& Value) { FRectRatiosInGroup = Value; }
  // In preview the hit test also needs the component shown in its parent.
  void SetHitTest(bool Value);

  // Property panel.
  void SetPropInitiaToInspector() { UpdatePropsEnabled(); }
  void SetPropVisible(const QString& APropName, bool AVisible, bool ARefresh);
  void SetPropEnabled(const QString& APropName, bool AEnabled);

  // Appearance.
  TAlphaColor Color() { return GetColor(); }
  TAlphaColor BorderColor() const { return FBorderColor; }
  bool BorderVisible() const { return FBorderVisible; }
  TRange* Alpha() const { return FAlpha.get(); }
  TRange* GetAlpha100();
  void SetAlpha100(TRange* Value);
  TFeskComStatus2 Status() const { return FStatus; }
  bool CanMove() const { return FCanMove; }
  void SetCanMove(bool Value);
  const QString& Alias() const { return FAlias; }
  void SetAlias(const QString& Value);
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value) { FCaption = Value; }
  bool IsCommentCom() const { return FIsCommentCom; }
  TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  bool IsMakingSnapShot() const { return FIsMakeSnapshot; }
  void SetIsMakingSnapShot(bool Value);
  bool LinkFlagVisible() const { return FLinkFlagVisible; }
  void SetLinkFlagVisible(bool Value);
  bool InteractiveFlagVisible() const { return FInteractiveFlagVisible; }
  void SetInteractiveFlagVisible(bool Value);
  float LinkAreaOpacity() const { return FLinkAreaOpacity; }
  void SetLinkAreaOpacity(float Value);
  bool IsShowLinkAreaWhenHover() const { return FIsShowLinkAreaWhenHover; }
  bool IsForceHitTestInPreview() const { return FIsForceHitTestInPreview; }
  void SetIsForceHitTestInPreview(bool Value) { FIsForceHitTestInPreview = Value; }
  bool IsIgnorenalHitTestCheckInPreview() const { return FIsIgnorenalHitTestCheckInPreview; }
  void SetIsIgnorenalHitTestCheckInPreview(bool Value) { FIsIgnorenalHitTestCheckInPreview = Value; }
  bool IsSelectedState() const { return FIsSelectedState; }
  void SetIsSelectedState(bool Value) { FIsSelectedState = Value; }
  bool IsDisableState() const { return FIsDisableState; }
  void SetIsDisableState(bool Value) { FIsDisableState = Value; }
  bool IsFocusState() const { return FIsFocusState; }
  void SetIsFocusState(bool Value) { FIsFocusState = Value; }
  bool IsHovered() const { return FIsHovered; }
  void SetIsHovered(bool Value);
  bool IsEditing() const { return FIsEditing; }
  void SetIsEditing(bool Value);
  bool IsDrawNoShowState() const { return FIsDrawNoShowState; }
  const TStrokeBrush& SelStroke() const { return FSelStroke; }
  const TBrush& SelFill() const { return FSelFill; }

  // Shadow.
  bool UseShadowEffect() const { return FIsUseShadowEffect; }
  void SetUseShadowEffect(bool Value);
  TRange* ShadowAngle() const { return FShadowAngle.get(); }
  TRange* ShadowBlur() const { return FShadowBlur.get(); }
  TRange* ShadowOffset() const { return FShadowOffset.get(); }
  void SetShadowAngle(const TRange* Value);  // test seam: kept for the tests.
  void SetShadowBlur(const TRange* Value);  // test seam: kept for the tests.
  void SetShadowOffset(const TRange* Value);  // test seam: kept for the tests.
  TAlphaColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TAlphaColor Value);
  // The parameters last applied; the effect exists once the shadow was first on.
  const TShadowParams& ShadowParams() const { return FShadowParams; }
  QGraphicsDropShadowEffect* ShadowEffect() const { return FShadowEffect; }

  // Scroll bars.
  bool ShowHorizontalScrollBar() const { return FIsShowHorizontalBar; }
  bool ShowVerticalScrollBar() const { return FIsShowVerticalbar; }
  void SetShowHorizontalScrollBar(bool Value);
  void SetShowVerticalScrollBar(bool Value);
  TRange* HScrollProgress() const { return FHorizontalProgress.get(); }
  TRange* VScrollProgress() const { return FVerticalProgress.get(); }
  void SetHScrollProgress(const TRange* Value);
  void SetVScrollProgress(const TRange* Value);
  void SetHorizontalScrollBarRect(const QRectF& ARect);
  void SetVerticalScrollBarRect(const QRectF& ARect);
  // 14 while either bar shows.
  float GetScrollBarWidth() const;

  // Remark and hint.
  const QString& RemarkText() const { return FRemarkText; }
  void SetRemarkText(const QString& Value);
  bool RemarkFlagVisible() const { return FRemarkTextFlagVisible; }
  void SetRemarkFlagVisible(bool Value);
  bool RemarkTextShowed() const { return FRemarkTextShowed; }
  bool HintVisible() const { return FHintVisible; }
  void SetHintVisible(bool Value) { FHintVisible = Value; }

  // Visibility, lock.
  bool IsShow() const { return FIsShow; }
  void SetIsShow(bool Value);
  bool IsShowInParent() const { return FIsShowInParent; }
  bool HitTestChangedByIsShow() const { return FHitTestChangedByIsShow; }
  void SetHitTestChangedByIsShow(bool Value) { FHitTestChangedByIsShow = Value; }
  bool Locked() const { return FIsLocked; }
  // In an edited group a locked child takes no presses; IsUpdateSel clears the
  // group's selection when locking and selects the component alone when
  // unlocking. Then tells the listeners and dispatches "Locked".
  void SetIsLocked(bool Value, bool IsUpdateSel);

  // Drawing suspension.
  void SuspendDrawing() { ++FSuspendDrawingCounter; }
  void ResumeDrawing();
  bool IsDrawingEnabled() const { return FSuspendDrawingCounter == 0; }

  // Editor state.
  bool IsPreview() const { return FIsPreview; }
  bool IsSelected() const { return FIsSelected; }
  void SetIsSelected(bool Value) { FIsSelected = Value; }
  bool IsInMultiSelectScope() const { return FIsInMultiSelectScope; }
  void SetIsInMultiSelectScope(bool Value) { FIsInMultiSelectScope = Value; }
  TSelectionMode SelectionMode() const { return FSelectionMode; }
  void SetSelectionMode(TSelectionMode Value) { FSelectionMode = Value; }
  bool IsSnapAlignInnerRect() const { return FIsSnapAlignInnerRect; }
  void SetIsSnapAlignInnerRect(bool Value) { FIsSnapAlignInnerRect = Value; }
  bool IsSizingProportionAllowed() const { return FIsSizingProportionAllowed; }
  void SetIsSizingProportionAllowed(bool Value) { FIsSizingProportionAllowed = Value; }
  bool IsProportionAlways() const { return FIsProportionAlways; }
  void SetIsProportionAlways(bool Value) { FIsProportionAlways = Value; }
  bool CanEdited() const { return FCanEdited; }
  void SetCanEdited(bool Value) { FCanEdited = Value; }
  bool IsCanTransToOtherCom() const { return FIsCanTransToOtherCom; }
  void SetIsCanTransToOtherCom(bool Value) { FIsCanTransToOtherCom = Value; }
  const QString& RepeatID() const { return FRepeatID; }
  void SetRepeatID(const QString& Value) { FRepeatID = Value; }
  void SetIsIgnoreLongPress(bool Value) { FIsIgnoreLongPress = Value; }
  const TFeskComAssistActionKinds& AssistActionKinds() const { return FAssistActionKinds; }
  float BoundGap() const { return FBoundGap; }
  int HoverIndex() const { return FLinkAreaHoverIndex; }
  const TTriggerRecord& CurrentHoverTrigger() const { return FCurrentHoverTrigger; }
  const QMargins& CanvasPadding() const { return FCanvasPadding; }
  int MeasuredW() const { return FMeasuredW; }
  int MeasuredH() const { return FMeasuredH; }

  // Events.
  void SetOnTriggerLinkEvent(TTriggerLinkEvent Value) { FOnTriggerLinkEvent = std::move(Value); }
  const TTriggerLinkEvent& OnTriggerLinkEvent() const { return FOnTriggerLinkEvent; }
  void SetOnTriggerExternalLinkEvent(TComEvent Value) { FOnTriggerExternalLinkEvent = std::move(Value); }
  void SetOnComLinkEnter(TComLinkEvent Value) { FOnComLinkEnter = std::move(Value); }
  void SetOnComLinkLeave(TComLinkEvent Value) { FOnComLinkLeave = std::move(Value); }
  void SetOnInteractiveParamChanged(TInteractiveParamChangedEvent Value) {
    FOnInteractiveParamChanged = std::move(Value);
  }
  const TInteractiveParamChangedEvent& OnInteractiveParamChanged() const { return FOnInteractiveParamChanged; }
  void SetOnInteractionFinish(TSenderEvent Value) { FOnInteractionFinish = std::move(Value); }
  void SetOnBeforeStopPreviewFinished(TSenderEvent Value) {
    FOnBeforeStopPreviewFinished = std::move(Value);
  }
  void SetOnRemarkMouseDownDispatch(TMouseDispatchEvent Value) {
    FOnRemarkMouseDownDispatch = std::move(Value);
  }
  void SetOnPropChanged(TPropChangedEvent Value) { FOnPropChanged = std::move(Value); }

  // States.
  TFeskComStateList* States() const { return FStates.get(); }
  const std::vector<TFeskComStateReco>& StatesSupported() const { return FStatesSupported; }
  bool IsInState() const { return FIsInState; }
  void SetIsInState(bool Value) { FIsInState = Value; }

  // Page links.
  TFeskLinks* Links() const { return FLinks.get(); }
  // A new link to the page over a copy of Area, or over the local rectangle.
  __TFeskLink* AddLink(const QString& TargetPageID, const TFeskLinkArea* Area);
  // Every link to the page loses its target and its area.
  void EmptyLink(const QString& LinkTargetPageID);
  __TFeskLink* GetPageLinkByPoint(QPointF LocalPoint) const;
  // The 16 x 16 square in the bottom-right corner of the link's area.
  static QRectF GetLinkFlagRect(const __TFeskLink* ALink);
  TPageLinkEventType GetLinkEvent() const;
  void SetLinkEvent(TPageLinkEventType Value);
  TRange* GetLinkAniDuration();
  void SetLinkAniDuration(TRange* Value);
  TRange* LinkAniAutoDelay() const { return FLinkAniAutoDelay.get(); }
  QString GetLinkListXMLStr() const;
  void SetXMLStrToLinkList(const QString& Value);

  // Interaction entries.
  TInteractiveEntries* InteractiveEntries() const { return FInteractiveEntries.get(); }
  // The commands the component offers as a target; InitInteractiveCmdsSupported
  // notes them at construction and they are made when first asked for here.
  TInteractiveCommandList* InteractiveCmdsSupported() const;
  std::vector<TPropNameValue>& InteractivePropDictionary() { return FInteractivePropDictionary; }
  TInteractiveEntry* AddEntry(const TFeskLinkArea* Area);
  // Copies the area of link AIndex to interaction entry AIndex when both exist.
  void SyncEntryAreaWithLink(int AIndex);
  // Leaves one entry over the local rectangle.
  void ClearInteractiveDatas();
  void RemoveInteractiveTargetByID(const QString& TargetID);
  bool HasTerminteCmd(const TFeskComponent* TargetCom) const;
  // The events to offer, restricted to those the target accepts (obligatory
  // events stay).
  void QueryInteractiveEventsSupported(TEventRecoList& AEvents, TFeskComponent* ATargetCom);
  // Why ATargetCom cannot be a target of the entry; empty when it can.
  QString QueryCanSetAsInteractiveTarget(TInteractiveEntry* AEntry, const QString& AEventType,
                                         const QString& ACmdName, TFeskComponent* ATargetCom);
  // Raises "A entry parameter must be assigned." without entry or target.
  TInteractiveRecord AddInteractiveCmd(TInteractiveEntry* AEntry, const QString& AEventType,
                                       bool IsChecked, const QString& ACmdName,
                                       TFeskComponent* ATargetCom);
  TInteractiveRecord& LastInteractiveRec() { return FLastInteractiveRec; }
  bool InteractionHasExecuted() const { return FInteractionHasExecuted; }
  void SetInteractionHasExecuted(bool Value) { FInteractionHasExecuted = Value; }
  bool IsToggled() const { return FIsToggled; }
  void SetIsToggled(bool Value) { FIsToggled = Value; }
  const QString& IgnoreRestorePropName() const { return FIgnoreRestorePropName; }
  void SetIgnoreRestorePropName(const QString& Value) { FIgnoreRestorePropName = Value; }
  bool IsSupportSetAsSource() const { return FIsSupportSetAsSource; }
  void SetIsSupportSetAsSource(bool Value) { FIsSupportSetAsSource = Value; }
  bool IsSupportSetAsTarget() const { return FIsSupportSetAsTarget; }
  void SetIsSupportSetAsTarget(bool Value) { FIsSupportSetAsTarget = Value; }
  TFeskComponent* InteractiveSourceCom() const { return FInteractiveSourceCom; }
  void SetInteractiveSourceCom(TFeskComponent* Value) { FInteractiveSourceCom = Value; }
  bool IsStopTriggerInteractionByMouseUp = false;

  // External link: normalised when set.
  const QString& ExternalURL() const { return FExternalURL; }
  void SetExternalURL(const QString& Value);

  // Whether the component's own stored element keeps the child components'
  // elements of the element it reads; a group that makes its children at once
  // writes them from the children and keeps no copy.
  virtual bool KeepsStoredChildren() const { return true; }

  // Virtual operations, in slot order.
  virtual void GetCoreRect(QRectF& ARect);
  virtual void DoSetIsShowInParent(bool Value);
  virtual void doDrawingResumed() {}
  virtual TAlphaColor GetColor();
  virtual void SetColor(TAlphaColor Value);
  virtual void DoClickItemInPreview(int AIndex) {}
  virtual void DoToggleCheckInPreview() {}
  virtual void DoToggleSwitchInPreview() {}
  virtual void doAfterLinkAdded(__TFeskLink* ALink);
  virtual void DoSetIsShow(bool Value) {}
  virtual void doSetIsEditing(bool Value) {}
  virtual void DoSetSizeLocked(bool Value);
  virtual void DoSetIsAutoSize(bool Value) {}
  virtual void DoSetBorderVisible(bool Value) {}
  virtual bool DoContainSelectionPoint(QPointF APoint);
  virtual void UpdateDefaultLinkArea();
  virtual void LoadModelDefaults();
  virtual void SetBorderColor(TAlphaColor Value);
  virtual void SetBorderVisible(bool Value);
  virtual void UpdatePropsEnabled();
  virtual void SetStatus(TFeskComStatus2 Value);
  virtual void SetAlpha(const TRange* Value);
  virtual void SetIsCommentCom(bool Value);
  virtual void doLinkAreaOpacityChanged() {}
  virtual void InitInteractiveCmdsSupported();
  virtual void doBeforeInteractionStart() {}
  virtual void SetIsShowLinkAreaWhenHover(bool Value) { FIsShowLinkAreaWhenHover = Value; }
  virtual void GetSourceEvents(TEventRecoList& AList);
  virtual void GetTargetEvents(TEventRecoList& AList);
  virtual void PropertyToXML(pugi::xml_node ComNode);
  virtual void XMLToProperty(pugi::xml_node ComNode);
  virtual void doAfterConstruction() {}
  // A change made through the property panel.
  virtual void PropChangedProc(const QString& APropName, const QVariant& Value,
                               const QVariant& UndoValue, TFeskComState* State);
  virtual void doBeforeStopPreviewAction();
  virtual void DoDoubleClickAfterSelected(float AX, float AY) {}
  virtual QRectF GetValidBound();
  virtual bool IntersectsWith(const QRectF& ARect);
  virtual QSizeF GetMinSize() { return FMinSize; }
  virtual bool GetSelectionPath(QPainterPath& APath) { return false; }
  virtual float GetSelectionStrokeThickness() { return 1; }
  virtual bool DoExecuteReturnKey() { return true; }
  virtual void doAfterInteractionFinish(bool ByTerminate);
  virtual bool doBeforeSkipPage() { return true; }
  virtual void SetIsDrawNoShowState(bool Value);

  // Pointer behaviour in the editor and in preview (fesk_component_pointer.cpp).
  // The local rectangle grown by the bound gap on every side.
  bool PointInObjectLocal(float X, float Y) const;
  // The selection test, without the band.
  bool ContainSelectionPoints(QPointF Point) { return DoContainSelectionPoint(Point); }
  // A press an editor overlay hands on, in local coordinates.
  void PassMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF Point) {
    MouseDown(Button, Shift, Point);
  }
  // A release an overlay hands on, in local coordinates.
  void PassMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF Point) {
    MouseUp(Button, Shift, Point);
  }
  // The valid entry and the valid link under a local point.
  void FillTrigger(TTriggerRecord& ATrigger, QPointF AMousePos) const;
  // The local point of the last pointer event.
  QPointF LastMousePos() const { return FMousePos; }
  bool HasPageLinkOrComInteraction(const TTriggerRecord& ATrigger) const;
  // Follows the record's page link 10 ms later (true) when the event is the
  // link's, or starts the entry's interaction for the event.
  bool TriggerInteraction(const QString& AEventType, const TTriggerRecord& ATrigger,
                          bool IsForceExecInteraction);
  // Hands the entry's first behaviour for the event to the interaction
  // manager once every target is found on the page.
  virtual void StartInteraction(const QString& AEventType, TInteractiveEntry* AEntry,
                                TFeskComponent* RootSource);
  virtual void SetIsPreview(bool Value);
  virtual void doSetIsPreview(bool Value);
  void RestoreState(const QString& AStateType);
  void ApplyState(const QString& AStateType);
  void RestoreAllStates();
  void RestorePropsForInteraction();
  bool AllStatesChecked() const;
  // Inside a plain nested group a component without link, interaction, URL
  // or states lets presses through to the group.
  void UpdateHitTestInPreview();
  // Started by a press in preview; none before the first.
  QTimer* LongPressTimer() const { return FLongPressTimer.get(); }

  // Drawing frame: skin, the kind's content, scroll bars, then the editor's
  // decorations or the preview's link areas (fesk_component_paint.cpp).
  // The canvas the component is being painted on; none outside painting.
  TCanvas* Canvas() const { return FCanvas; }
  // The component painted without selection and flags; the caller owns it.
  QImage MakeShotFeatureBitmap();
  void RefreshLinkArea() { FillBackground(); }
  virtual QRectF GetSkinInnerRect();
  virtual QRectF GetSnapAlignInnerRect() { return GetSkinInnerRect(); }
  virtual void UpdateRemarkFlag();
  TControl* RemarkTextFlag() const { return FRemarkTextFlag; }
  // The hovered link or entry, whose area preview shows when hover display is on.
  void SetHoverIndex(int Value) { FLinkAreaHoverIndex = Value; }

 protected:
  void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers Shift, QPointF point) override;
  void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) override;
  void MouseEnter() override;
  void DoMouseLeave() override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
  // The press handling of the control itself, run where the component's own
  // press handling leaves room for it (groups hand presses to the editor here).
  virtual void DoControlMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) {}
  // Painted for preview: the component's own flag or its layer's.
  bool IsPaintingPreview() const;

  void Paint(QPainter* painter) override;
  virtual void AfterPaint();
  void FillBackground();
  virtual void DrawComSkin();
  virtual void DrawModelSkin();
  virtual void DrawPlainSkin() {}
  virtual void DrawCom() {}
  virtual void doBeforePaint() {}
  virtual void DrawSelectionState();
  virtual void DrawHoverFrame();
  virtual void DrawSelectedFrame();
  virtual void DrawLinkFlag(int AIndex);
  virtual void DrawLinkAreas();

 private:
  bool IsPageRootGroup() const;
  void SelectOrPassMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point);
  void PreviewMouseUp(Qt::MouseButton Button);
  void LeftButtonUp(bool IsDouble);
  bool IsDoubleClickUp();
  void LongPressTimerProc();
  void SaveStateOldValues();
  void RestoreStates(const QString* AStateType);
  void DrawOutlineFrame();
  void DrawScrollBars();
  TCanvas* FCanvas = nullptr;
  TControl* FRemarkTextFlag = nullptr;  // a child item, owned by the component

 protected:
  // The construction steps that call overridable operations; kinds call the
  // base first, then add their own.
  virtual void DoConstruct();

  void Resize() override;

  // Typed access to the element last handed to PropertyToXML or XMLToProperty.
  bool ReadXmlBoolean(const QString& APropName);
  void WriteXmlBoolean(const QString& APropName, bool AValue);
  float ReadXmlFloat(const QString& APropName);
  void WriteXmlFloat(const QString& APropName, float AValue);
  qint64 ReadXmlInteger(const QString& APropName);
  // An integer element read into a range, held like every number read.
  float ReadXmlRangeInteger(const QString& APropName);
  void WriteXmlInteger(const QString& APropName, qint64 AValue);
  QString ReadXmlString(const QString& APropName);
  void WriteXmlString(const QString& APropName, const QString& AValue);

  // The local rectangle less the model's padding.
  QRectF PaddedRect() const;
  void DispatchPropertyChange(const QString& APropName, const QVariant& AValue);

  TAlphaColor FColor = 0xFFFFFFFFu;
  TAlphaColor FBorderColor = 0xFF666666u;
  TAlphaColor FBackgroundColor = 0xFFFFFFFFu;
  bool FIsCreateRunning = true;
  QSizeF FMinSize{4, 4};
  TComSizeModes FSizeModes{TDirection::SmHori, TDirection::SmVert};
  TComSizeModes FNormalSizeMode;
  bool FIsAutoDrawlSkin = true;
  bool FCanDrawModelSkin = true;
  bool FIsActualBorderVisible = true;
  bool FIsFillSelectedBackground = true;
  bool FShowHorizontalBarAllowed = true;
  bool FShowVerticalbarAllowed = true;
  TFeskComAssistActionKinds FAssistActionKinds;
  bool FIsSupportSetAsSource = true;
  bool FIsSupportSetAsTarget = true;
  int FMeasuredW = 0;
  int FMeasuredH = 0;
  QMargins FCanvasPadding;

 private:
  void ApplyShadow();
  void ReadStates(const pugi::xml_node& ComNode);
  void WriteStates(pugi::xml_node ComNode);

  std::unique_ptr<TFeskComXmlReader> FXmlReader;
  IPageWorkerLayer* FPageLayer = nullptr;
  std::unique_ptr<std::vector<TComPropertyChangeEvent>> FPropertyChangeEventList;
  pugi::xml_node FXmlNode;
  TFeskGroup* FParentGroup = nullptr;
  QPointF FMousePos;
  TFeskComModel* FModel = nullptr;
  bool FHintVisible = true;
  bool FRemarkTextFlagVisible = false;
  bool FRemarkTextShowed = false;
  TRectRatios FRectRatiosInGroup{1, 1, 1, 1};
  bool FIsEditing = false;
  TTriggerLinkEvent FOnTriggerLinkEvent;
  bool FLinkFlagVisible = false;
  bool FIsSelected = false;
  float FBoundGap = 1;
  bool FIsMakeSnapshot = false;
  TSelectionMode FSelectionMode = TSelectionMode::SmAuto;
  QRectF FHorizontalScrollBarRectF;
  QRectF FVerticalScrollBarRectF;
  bool FIsUseNewHorizontalRectF = false;
  bool FIsUseNewVerticalRectF = false;
  TMouseDispatchEvent FOnRemarkMouseDownDispatch;
  TComLinkEvent FOnComLinkLeave;
  TComLinkEvent FOnComLinkEnter;
  TComEvent FOnTriggerExternalLinkEvent;
  float FLinkAreaOpacity = 0;
  int FLinkAreaHoverIndex = -1;
  bool FIsShowLinkAreaWhenHover = false;
  std::unique_ptr<TInteractiveCommandList> FInteractiveCmdsSupported;
  std::vector<TPropNameValue> FInteractivePropDictionary;
  bool FInteractionHasExecuted = false;
  TInteractiveParamChangedEvent FOnInteractiveParamChanged;
  bool FIsToggled = false;
  bool FInteractiveFlagVisible = false;
  TSenderEvent FOnInteractionFinish;
  TTriggerRecord FLastHoverTrigger;
  TTriggerRecord FCurrentHoverTrigger;
  QPointF FMouseDownPoint;
  quint32 FMouseDownTickcount = 0;
  quint32 FMouseUpTickcount = 0;
  std::unique_ptr<QTimer> FLongPressTimer;
  bool FIsDoubleClickPress = false;
  TFeskComponent* FInteractiveSourceCom = nullptr;
  QString FIgnoreRestorePropName;
  QRectF FLastHoverTriggerArea;
  std::unique_ptr<TFeskComStateList> FStates;
  bool FIsDisableState = false;
  bool FIsSelectedState = false;
  bool FIsFocusState = false;
  int FDblClickCount = 0;
  bool FLeftBtnPress = false;
  TLazyRange FLinkAniDuration{400, 0, 1000000, 100};
  TLazyRange FLinkAniAutoDelay{0, 0, 1000000, 100};
  bool FIsIgnoreLongPress = false;
  std::vector<TFeskComStateReco> FStatesSupported;
  bool FCanEdited = true;
  bool FIsInState = false;
  TSenderEvent FOnBeforeStopPreviewFinished;
  bool FIsForceHitTestInPreview = false;
  bool FIsIgnorenalHitTestCheckInPreview = false;
  TTriggerRecord FOldTrigger;
  TPropChangedEvent FOnPropChanged;
  bool FIsDrawNoShowState = true;
  bool FIsCanTransToOtherCom = true;
  QGraphicsDropShadowEffect* FShadowEffect = nullptr;  // owned by the item once set
  bool FIsUseShadowEffect = false;
  TLazyRange FShadowOffset{3, 0, 10, 1};
  TLazyRange FShadowAngle{45, 0, 360, 45};
  TLazyRange FShadowBlur{0.5f, 0, 1, 0.1f};
  TAlphaColor FShadowColor = kAlphaColorBlack;
  TShadowParams FShadowParams;
  bool FIsHovered = false;
  bool FIsInMultiSelectScope = false;
  TLazyRange FRotation{0, -360, 360, 1};
  std::unique_ptr<TInteractiveEntries> FInteractiveEntries;
  bool FIsShow = true;
  bool FHitTestChangedByIsShow = true;
  bool FSizeLocked = false;
  bool FIsLocked = false;
  QString FCaption;
  QString FAlias;
  QString FRemarkText;
  QString FExternalURL;
  bool FIsCommentCom = false;
  bool FBorderVisible = true;
  bool FIsAutoSize = false;
  int FZOrder = 0;
  bool FCanMove = true;
  bool FIsShowHorizontalBar = false;
  bool FIsShowVerticalbar = false;
  TFeskComStatus2 FStatus = TFeskComStatus2::MsEnabled;
  QString FID;
  std::unique_ptr<TFeskLinks> FLinks;
  QString FTypeID;
  TLazyRange FVerticalProgress{0, 0, 100, 10};
  TLazyRange FHorizontalProgress{0, 0, 100, 10};
  bool FIsSnapAlignInnerRect = false;
  bool FIsSizingProportionAllowed = true;
  bool FIsProportionAlways = false;
  bool FIsPreview = false;
  std::unique_ptr<TRange> FAlpha;
  TLazyRange FAlpha100{100, 0, 100, 10};
  TStrokeBrush FSelStroke;
  TBrush FSelFill;
  TStrokeBrush FNoShowStroke;
  TBrush FNoShowFill;
  bool FOldHitTest_ForPreview = false;
  bool FOldIsShow_ForPreview = false;
  QString FRepeatID;
  int FSuspendDrawingCounter = 0;
  bool FIsShowInParent = true;
  TInteractiveRecord FLastInteractiveRec;
  float FScaleX = 1;
  float FScaleY = 1;
  QPointF FRotationCenter{0.5, 0.5};
};

}  // namespace tavlo
