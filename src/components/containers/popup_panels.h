/*
 * Turns a pop-up request into generated interaction commands and carries the pop-up through its
 * life in preview. SetCurrentCmdParamValue stores the request and rebuilds the commands of the
 * panel's first entry; doBeforeInteractionStart and doAfterInteractionFinish then handle the two
 * ends of the run. Open moves the content to the place its policy gives, and Close moves it back.
 * After a finished show, root mouse hooks wait for the click that closes. The last request and the
 * toggled flag together tell whether the pop-up shows, so they must change together. The derived
 * kinds supply the content, and the drawer also replaces the commands and the free placement.
 */
#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QVariant>
#include <memory>

#include "components/base/component_markers.h"
#include "components/base/fesk_childable_group.h"
#include "components/base/fesk_invisual_interactive_com.h"
#include "components/base/group_kind_interfaces.h"
#include "components/containers/panel_kinds.h"
#include "core/editor_types.h"
#include "core/interaction_types.h"

namespace tavlo {

// TRange is incomplete in this header, so code that reads its members or destroys an owned one
// belongs in a source file that includes its definition.
class TInteractiveCommand;
class TInteractiveEntry;
class TRange;

// The base of the pop-up kinds: a marker on the page that opens to a
// full-page "background" panel and a "content" child which interaction
// commands show, place and hide in preview.
class TFeskPopupPanelBase : public TFeskInvisualInteractiveCom, public IPopupPanelBase, public ICompositeCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tavlo::TPopupPanelAniType AniType READ AniType WRITE SetAniType)
  Q_PROPERTY(bool IsBackgroundFade READ IsBackgroundFade WRITE SetIsBackgroundFade)
  Q_PROPERTY(bool IsShowBackground READ IsShowBackground WRITE SetIsShowBackground)
  Q_PROPERTY(tavlo::TRange* DelayBeforePopup READ DelayBeforePopup WRITE SetDelayBeforePopup)
  Q_PROPERTY(tavlo::TPopupPanelCloseByClickMode CloseByClickMode READ CloseByClickMode WRITE SetCloseByClickMode)
  Q_PROPERTY(tavlo::TPopupPanelPositionPolicy PositionPolicy READ PositionPolicy WRITE SetPositionPolicy)
  Q_PROPERTY(tavlo::TRange* PositionMargin READ PositionMargin WRITE SetPositionMargin)
  Q_PROPERTY(tavlo::TPopupPositoinScreenMode PositionScreenMode READ PositionScreenMode WRITE SetPositionScreenMode)
  Q_PROPERTY(tavlo::TPopupPositoinComMode PositionComMode READ PositionComMode WRITE SetPositionComMode)

 public:
  TFeskPopupPanelBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                      int AZOrder);
  // Declared here and defined out of line because the unique_ptr members own TRange objects: an
  // inline destructor would need the complete type and fail to compile where only the forward
  // declaration is known.
  ~TFeskPopupPanelBase() override;

  // Null until the child exists and again once it is destroyed, since a QPointer backs it. Check
  // it, or ask HasPopupParts, before use.
  TFeskComponent* Content() const { return FContent; }
  TFeskPanel* Background() const { return FBackground; }
  // Holds a TCommandPopupState as an int. A null QVariant means no request is in force, which is
  // also the state after preview ends.
  const QVariant& CurrentCmdParamValue() const { return FCurrentCmdnParamValue; }

  void SetColor(TAlphaColor Value) override;
  TPopupPanelAniType AniType() const { return FAniType; }
  void SetAniType(TPopupPanelAniType Value) { FAniType = Value; }
  // Used in place of AniType on phones and pads. Elsewhere AniType decides, and BuildPopupCommands
  // maps it to the fade, zoom-in or no-effect value of this same enum.
  TPopupPanelAniType_Mobile AniType_Mobile() const { return FAniType_Mobile; }
  void SetAniType_Mobile(TPopupPanelAniType_Mobile Value) { FAniType_Mobile = Value; }
  TAniInterpolationType AniInterpolationType() const { return FAniInterpolationType; }
  bool IsBackgroundFade() const { return FIsBackgroundFade; }
  void SetIsBackgroundFade(bool Value) { FIsBackgroundFade = Value; }
  bool IsShowBackground() const { return FIsShowBackground; }
  void SetIsShowBackground(bool Value);
  // The panel keeps ownership, so the caller must not delete the result. The value is rounded to a
  // whole number when the commands are built.
  TRange* DelayBeforePopup() const { return FDelayBeforePopup.get(); }
  void SetDelayBeforePopup(const TRange* Value);
  TRange* AniDuration() const { return FAniDuration.get(); }
  void SetAniDuration(const TRange* Value);
  TPopupPanelCloseByClickMode CloseByClickMode() const { return FCloseByClickMode; }
  void SetCloseByClickMode(TPopupPanelCloseByClickMode Value) { FCloseByClickMode = Value; }
  TPopupPanelPositionPolicy PositionPolicy() const { return FPositionPolicy; }
  // Refused on a blank project for ppScreenFix: the designer is told on every
  // second attempt; reading a page refuses silently.
  void SetPositionPolicy(TPopupPanelPositionPolicy Value);
  // Counts for the top and bottom screen modes and for the four source-relative modes. Centred and
  // free placement ignore it.
  TRange* PositionMargin() const { return FPositionMargin.get(); }
  void SetPositionMargin(const TRange* Value);
  TPopupPositoinScreenMode PositionScreenMode() const { return FPositionScreenMode; }
  void SetPositionScreenMode(TPopupPositoinScreenMode Value) { FPositionScreenMode = Value; }
  TPopupPositoinComMode PositionComMode() const { return FPositionComMode; }
  void SetPositionComMode(TPopupPositoinComMode Value) { FPositionComMode = Value; }

  // Both fixed children are there.
  bool HasPopupParts() const { return FBackground != nullptr && FContent != nullptr; }

  void doSetIsEditing(bool Value) override;
  void doSetIsPreview(bool Value) override;
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  void doBeforeInteractionStart() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doAfterInteractionFinish(bool ByTerminate) override;
  void doAfterNewComCreated() override;
  void doCreateNewComChildren() override;
  void Open() override;
  void Close() override;

  // Made and returns the kind's content child.
  virtual TFeskComponent* CreatePopupContent() = 0;
  // Adds the content's show (AValue 0) or hide commands to AEntry.
  virtual void BuildPopupCommands(TInteractiveEntry* AEntry, int AValue);
  // Like the two methods below, computes a place from the content's present position and moves
  // nothing itself. Open picks one of the three by PositionPolicy and applies the result, so an
  // override only has to return the point.
  virtual QPointF GetFreePopupPosition();
  virtual QPointF GetScreenPopupPosition();
  virtual QPointF GetSourcePopupPosition();

  // IPopupPanelBase
  void SetCurrentCmdParamValue(int AValue) override;
  TFeskGroup* GetContentGroup() override;
  // ICompositeCom
  bool IsCanTransToPopup() override { return false; }
  bool IsCanTransToMaster() override { return false; }

  // The last value shows the pop-up.
  bool IsPopupShowing() const;
  // The root mouse hooks are in place.
  bool IsMouseDownHooked() const { return FMouseDownHooked; }
  // Can stay true while the down hook is already gone: a closing press removes the down hook at
  // once and leaves this one for the release that follows.
  bool IsMouseUpHooked() const { return FMouseUpHooked; }
  // X and Y arrive in scene coordinates, as the hook wrapper has already converted them from
  // window points.
  void OnRootMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  // Ignores its own coordinates. When the close mode is cmClickAllArea it replays the click at the
  // point remembered from the press.
  void OnRootMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);

 protected:
  // The place of the content on the screen: the project's default page size
  // on phones and pads, the current page's elsewhere.
  QSizeF PopupScreenSize();
  // A "PopupPanelContent" child "content" centred on the root, with the menu
  // or alert the kind puts inside.
  TFeskGroup* CreateContentGroup();
  QSizeF RootSize();
  // Adds one generated command aimed at ATarget under "atFire".
  TInteractiveCommand* AddGeneratedCmd(TInteractiveEntry* AEntry, const QString& ACmdName, TFeskComponent* ATarget);
  // Does nothing when the entry or the target is null, so callers need no check of their own.
  void RemoveGeneratedCmd(TInteractiveEntry* AEntry, const QString& ACmdName, TFeskComponent* ATarget);

  TAniInterpolationType FAniInterpolationType = TAniInterpolationType::aiNone;
  // The two effect settings live side by side and the platform picks one when the commands are
  // built, so changing the one that is not in use has no visible result there.
  TPopupPanelAniType_Mobile FAniType_Mobile = TPopupPanelAniType_Mobile::aniFade;
  TPopupPanelAniType FAniType = TPopupPanelAniType::dnNone;
  bool FIsBackgroundFade = false;
  bool FIsShowBackground = false;
  float FOldBackgroundAlpha = 112;
  // By default a press outside the content closes the pop-up, while one inside it does not.
  TPopupPanelCloseByClickMode FCloseByClickMode = TPopupPanelCloseByClickMode::cmClickOutSizeArea;
  // The command builders and placement methods read these ranges without a null check, so they
  // have to exist before the first request.
  std::unique_ptr<TRange> FDelayBeforePopup;
  std::unique_ptr<TRange> FAniDuration;
  std::unique_ptr<TRange> FPositionMargin;
  TPopupPositoinComMode FPositionComMode = TPopupPositoinComMode::pcBottom;
  // Decides which of the two mode fields matters: ppScreenFix reads FPositionScreenMode,
  // ppSourceCom reads FPositionComMode, and ppFree reads neither.
  TPopupPanelPositionPolicy FPositionPolicy = TPopupPanelPositionPolicy::ppFree;
  TPopupPositoinScreenMode FPositionScreenMode = TPopupPositoinScreenMode::psCenter;

 private:
  // 0 builds the show commands, any other value the hide commands. It expects entry 0 to exist
  // already.
  void ApplyPopupState(int AValue);
  void ApplyBackgroundShown();
  void HookRootMouse();
  void UnhookRootMouseDown();
  void UnhookRootMouseUp();
  void ClosePopupByClick();
  TFeskComponent* FindTopComAt(QPointF AAbsolute);
  bool IsPointOnPopupSource(QPointF AAbsolute);

  // Both children are tracked through QPointer, so deleting one turns HasPopupParts false instead
  // of leaving a dangling pointer.
  QPointer<TFeskPanel> FBackground;
  QPointer<TFeskComponent> FContent;
  QVariant FCurrentCmdnParamValue;
  // The content's place and size as preview began, put back when preview ends. FOldContentPosition
  // below is narrower: it covers a single opening and holds no size.
  QRectF FContentOldRect;
  QPointF FOldContentPosition;
  // True between an Open that moved the content and the Close that moves it back. It keeps Close
  // from applying a stale position when nothing was moved.
  bool FContentPosChanged = false;
  int FPopupTipsCount = 0;
  bool FIsReadingXml = false;
  // Each hook has its own flag because the two are removed at different moments. The flags also
  // make hooking twice or unhooking twice harmless.
  bool FMouseDownHooked = false;
  bool FMouseUpHooked = false;
  // The component under a closing press in the cmClickAllArea mode, kept until the release. It
  // becomes null by itself if the component is destroyed in between.
  QPointer<TFeskComponent> FDownComponent;
  // In FDownComponent's own coordinates, so the point stays right if that component moves before
  // the release.
  QPointF FDownComponentMousePos;
};

// "PopupPanel".
class TFeskPopupPanel : public TFeskPopupPanelBase {
  Q_OBJECT
  Q_PROPERTY(tavlo::TPopupPanelAniType_Mobile AniType_Mobile READ AniType_Mobile WRITE SetAniType_Mobile)
  Q_PROPERTY(tavlo::TRange* AniDuration READ AniDuration WRITE SetAniDuration)

 public:
  using TFeskPopupPanelBase::TFeskPopupPanelBase;
  // Adds nothing to the plain content group; effects, placement and closing all come from the
  // base.
  TFeskComponent* CreatePopupContent() override { return CreateContentGroup(); }
};

// "HoverPanel": shown and hidden by "Hover" commands of its source.
class TFeskHoverPanel : public TFeskPopupPanelBase, public IHoverPanel {
  Q_OBJECT

 public:
  using TFeskPopupPanelBase::TFeskPopupPanelBase;
  TFeskComponent* CreatePopupContent() override { return CreateContentGroup(); }
  void InitInteractiveCmdsSupported() override;
  void GetTargetEvents(TEventRecoList& AList) override;
  // IHoverPanel
  void SetCurrentCmdParamValue(int AValue) override { TFeskPopupPanelBase::SetCurrentCmdParamValue(AValue); }
};

// "AlertWindow": its content holds an "Alert".
class TFeskAlertWindow : public TFeskPopupPanelBase {
  Q_OBJECT
  Q_PROPERTY(tavlo::TPopupPanelAniType_Mobile AniType_Mobile READ AniType_Mobile WRITE SetAniType_Mobile)

 public:
  TFeskAlertWindow(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  TFeskComponent* Alert() const { return FAlert; }
  TFeskComponent* CreatePopupContent() override;
  void doAfterNewComCreated() override;
  void Open() override;

 private:
  // A QPointer, so it turns null if the alert is destroyed. Test it before use.
  QPointer<TFeskComponent> FAlert;
};

// "PopupMenu": its content holds a "List" (phones, pads) or a "Menu".
class TFeskPopupMenu : public TFeskPopupPanelBase {
  Q_OBJECT

 public:
  TFeskPopupMenu(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  TFeskComponent* Menu() const { return FMenu; }
  TFeskComponent* CreatePopupContent() override;
  void doAfterNewComCreated() override;
  void Open() override;

 private:
  QPointer<TFeskComponent> FMenu;
};

// "SlidingDrawer": a panel sliding in from a side of a phone or pad page.
class TFeskSlidingDrawer : public TFeskPopupPanelBase {
  Q_OBJECT
  Q_PROPERTY(tavlo::TDrawerSlideDirecton DrawerSlideDirection READ DrawerSlideDirection WRITE SetDrawerSlideDirection)

 public:
  TFeskSlidingDrawer(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                     int AZOrder);
  TDrawerSlideDirecton DrawerSlideDirection() const { return FDrawerSlideDirection; }
  void SetDrawerSlideDirection(TDrawerSlideDirecton Value) { FDrawerSlideDirection = Value; }

  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doAfterNewComCreated() override;
  void doSetIsEditing(bool Value) override;
  TFeskComponent* CreatePopupContent() override;
  // Replaces the base version entirely: the drawer ignores AniType and AniType_Mobile and slides
  // by Move commands both ways.
  void BuildPopupCommands(TInteractiveEntry* AEntry, int AValue) override;
  // Returns a place just outside the page on the drawer's side, the same one its show commands
  // start from.
  QPointF GetFreePopupPosition() override;

 private:
  // Fixes the sign of the sliding distances and the starting edge, so the placement and both
  // command sequences must read the same value.
  TDrawerSlideDirecton FDrawerSlideDirection = TDrawerSlideDirecton::sdLeft;
};

// "PopupPanelContent": the content group of the pop-ups; its visibility
// follows the generated commands only.
class TFeskPopupPanelContent : public TFeskCanEmptyGroup {
  Q_OBJECT

 public:
  TFeskPopupPanelContent(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                         int AZOrder);

 protected:
  // With this empty body, setting the show state does none of the base class's work for this
  // group. Removing the override would let other callers change the visibility behind the
  // generated commands.
  void DoSetIsShow(bool Value) override {}
  void DrawCom() override;
};

}  // namespace tavlo
