/*
 * Builds pop-up components out of two children, a background panel as large as the page and a
 * content part. The base makes the background, then calls CreatePopupContent, where the alert
 * window, menu and drawer supply their own content; doAfterNewComCreated finds both parts by alias
 * and sets them up, so it has to run after creation. Sizes and places are worked out from the root
 * group's size. Loading writes mostly straight to the fields, and the background takes its colour
 * and shown state from them during set-up.
 */
#include "components/containers/popup_panels.h"

#include "components/base/fesk_factory.h"
#include "components/containers/panel_kinds.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "document/page_document.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/alpha_color.h"
#include "platform/canvas.h"
#include "toolkit/alert.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

const QString kPopupBackgroundAlias = QStringLiteral("background");
const QString kPopupContentAlias = QStringLiteral("content");
constexpr TAlphaColor kPopupPanelColor = 0x70000000u;

// Replaces the top byte and keeps the lower three: 0x70336699 with alpha 0 gives 0x00336699.
// AAlpha counts from 0 to 255 and is not limited here, so the caller has to stay in that range.
TAlphaColor WithAlpha(TAlphaColor AColor, float AAlpha) {
  return (AColor & 0x00FFFFFFu) | (static_cast<TAlphaColor>(RoundHalfEvenInt(AAlpha)) << 24);
}

bool IsPhoneOrPad(TFeskPlatform APlatform) {
  return APlatform == TFeskPlatform::MtMobile || APlatform == TFeskPlatform::MtPad;
}

}  // namespace

// Base.

TFeskPopupPanelBase::TFeskPopupPanelBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskInvisualInteractiveCom(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FDelayBeforePopup(std::make_unique<TRange>(0, 0, 1000000, 100)),
      FAniDuration(std::make_unique<TRange>(200, 0, 1000000, 100)),
      FPositionMargin(std::make_unique<TRange>(0, 0, 10000, 1)) {
  RegisterPublishedEnums<TPopupPanelAniType, TPopupPanelAniType_Mobile, TPopupPanelCloseByClickMode,
                         TPopupPanelPositionPolicy, TPopupPositoinScreenMode, TPopupPositoinComMode,
                         TDrawerSlideDirecton>();
  SetIsSupportSetAsSource(false);
  SetEditMode(TModeGroupEditMode::emCreateDeleteChildDeny);
  SetBorderVisible(false);
  // The field is set directly because there is no background to pass the colour to yet;
  // doAfterNewComCreated does that.
  FColor = kPopupPanelColor;
}

TFeskPopupPanelBase::~TFeskPopupPanelBase() {
  // Hooks go with their owner: the next click reaches the page.
  UnhookRootMouseDown();
  UnhookRootMouseUp();
}

void TFeskPopupPanelBase::SetColor(TAlphaColor Value) {
  TFeskInvisualInteractiveCom::SetColor(Value);
  if (FBackground != nullptr) FBackground->SetColor(Value);
}

void TFeskPopupPanelBase::SetIsShowBackground(bool Value) {
  FIsShowBackground = Value;
  ApplyBackgroundShown();
}

// Hiding works through the background's alpha, not its Visible state, and leaves Color()
// untouched. With Color() at 0x70000000, hiding remembers 112 and gives the background alpha 0;
// showing puts 112 back over the present colour. Without a background nothing happens, and
// doAfterNewComCreated calls this again once there is one.
void TFeskPopupPanelBase::ApplyBackgroundShown() {
  if (FBackground == nullptr) return;
  if (FIsShowBackground) {
    FBackground->SetColor(WithAlpha(Color(), FOldBackgroundAlpha));
  } else {
    FOldBackgroundAlpha = AlphaOf(Color());
    FBackground->SetColor(WithAlpha(Color(), 0));
  }
}

void TFeskPopupPanelBase::SetDelayBeforePopup(const TRange* Value) {
  // Only the number is taken over, so the limits of the panel's own range stay; null changes
  // nothing.
  if (Value != nullptr) FDelayBeforePopup->Value = Value->Value;
}

void TFeskPopupPanelBase::SetAniDuration(const TRange* Value) { FAniDuration->CopyFrom(Value); }

void TFeskPopupPanelBase::SetPositionMargin(const TRange* Value) {
  if (Value != nullptr) FPositionMargin->Value = Value->Value;
}

void TFeskPopupPanelBase::SetPositionPolicy(TPopupPanelPositionPolicy Value) {
  // A blank project refuses ppScreenFix. While loading, the value is kept and logged instead, so
  // that opening a document neither changes it nor raises a dialog.
  if (PagePlatform() == TFeskPlatform::MtBlank && Value == TPopupPanelPositionPolicy::ppScreenFix) {
    if (FIsReadingXml) {
      TLogger::GetInstance().Warn(ID() + QStringLiteral(": positionPolicy ppScreenFix kept on a blank project"));
      FPositionPolicy = Value;
      return;
    }
    // The message appears at every second refusal: the counter goes 0, 1, 0, so the first attempt
    // shows it, the second is silent and the third shows it again.
    if (FPopupTipsCount % 2 == 0) TAlert::Ok(Msg(TFeskMessageID::msgComPopupPanelPositionPolicyIsIllegal));
    FPopupTipsCount = (FPopupTipsCount + 1) % 2;
    NotifyPanelOfProperties({QStringLiteral("PositionPolicy")});
    return;
  }
  FPositionPolicy = Value;
  UpdatePropsEnabled();
}

void TFeskPopupPanelBase::UpdatePropsEnabled() {
  TFeskInvisualInteractiveCom::UpdatePropsEnabled();
  // Free placement enables the timing and the one animation type that fits the platform;
  // ppScreenFix and ppSourceCom enable the margin and their own mode. On a phone with ppSourceCom
  // that leaves PositionMargin and PositionComMode out of the seven properties.
  const bool phone = IsMobilePlatform();
  const bool free = FPositionPolicy == TPopupPanelPositionPolicy::ppFree;
  SetPropEnabled(QStringLiteral("AniType"), !phone && free);
  SetPropEnabled(QStringLiteral("AniType_Mobile"), phone && free);
  SetPropEnabled(QStringLiteral("PositionMargin"), !free);
  SetPropEnabled(QStringLiteral("PositionScreenMode"), FPositionPolicy == TPopupPanelPositionPolicy::ppScreenFix);
  SetPropEnabled(QStringLiteral("PositionComMode"), FPositionPolicy == TPopupPanelPositionPolicy::ppSourceCom);
  SetPropEnabled(QStringLiteral("AniDuration"), free);
  SetPropEnabled(QStringLiteral("DelayBeforePopup"), free);
}

void TFeskPopupPanelBase::InitInteractiveCmdsSupported() {
  TInteractiveCommandList* cmds = InteractiveCmdsSupported();
  // The cast asks the finished object, so one base method serves both command names. During the
  // base constructor it could not see an interface that only a derived class adds.
  const QString name = dynamic_cast<IHoverPanel*>(this) != nullptr ? QStringLiteral("Hover")
                                                                    : QStringLiteral("Popup State Change");
  cmds->doCreateCommandInit(name);
  cmds->AssignParam(name, QStringLiteral("Value"), QString(), static_cast<int>(TCommandPopupState::psToggle));
  cmds->AssignParam(name, QStringLiteral("AniType"), QString(), static_cast<int>(FAniType_Mobile));
  cmds->AssignParam(name, QStringLiteral("AniInterpolation"), QString(), static_cast<int>(FAniInterpolationType));
}

void TFeskPopupPanelBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskInvisualInteractiveCom::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("isBackgroundFade"), FIsBackgroundFade);
  WriteXmlString(QStringLiteral("aniType_Mobile"), EnumToStored(FAniType_Mobile));
  WriteXmlString(QStringLiteral("aniType"), EnumToStored(FAniType));
  WriteXmlString(QStringLiteral("closeByClickMode"), EnumToStored(FCloseByClickMode));
  WriteXmlBoolean(QStringLiteral("isShowBackground"), FIsShowBackground);
  WriteXmlFloat(QStringLiteral("delayBeforePopup"), FDelayBeforePopup->Value);
  WriteXmlFloat(QStringLiteral("aniDuration"), FAniDuration->Value);
  WriteXmlString(QStringLiteral("positionPolicy"), EnumToStored(FPositionPolicy));
  WriteXmlFloat(QStringLiteral("positionMargin"), FPositionMargin->Value);
  WriteXmlString(QStringLiteral("positionScreenMode"), EnumToStored(FPositionScreenMode));
  WriteXmlString(QStringLiteral("positionComMode"), EnumToStored(FPositionComMode));
}

void TFeskPopupPanelBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskInvisualInteractiveCom::XMLToProperty(ComNode);
  FIsBackgroundFade = ReadXmlBoolean(QStringLiteral("isBackgroundFade"));
  FAniType_Mobile = StoredToEnum<TPopupPanelAniType_Mobile>(ReadXmlString(QStringLiteral("aniType_Mobile")));
  FAniType = StoredToEnum<TPopupPanelAniType>(ReadXmlString(QStringLiteral("aniType")));
  FCloseByClickMode = StoredToEnum<TPopupPanelCloseByClickMode>(ReadXmlString(QStringLiteral("closeByClickMode")));
  FIsShowBackground = ReadXmlBoolean(QStringLiteral("isShowBackground"));
  // The numbers are held to their ranges: a stored delay of -5 is read as 0.
  FDelayBeforePopup->Value = FDelayBeforePopup->Clamped(ReadXmlFloat(QStringLiteral("delayBeforePopup")));
  FAniDuration->Value = FAniDuration->Clamped(ReadXmlFloat(QStringLiteral("aniDuration")));
  // SetPositionPolicy looks at this flag to keep a stored ppScreenFix on a blank project. It has
  // to be down again before the designer changes the policy, or the refusal would no longer take
  // place.
  FIsReadingXml = true;
  SetPositionPolicy(StoredToEnum<TPopupPanelPositionPolicy>(ReadXmlString(QStringLiteral("positionPolicy"))));
  FIsReadingXml = false;
  FPositionMargin->Value = FPositionMargin->Clamped(ReadXmlFloat(QStringLiteral("positionMargin")));
  FPositionScreenMode = StoredToEnum<TPopupPositoinScreenMode>(ReadXmlString(QStringLiteral("positionScreenMode")));
  FPositionComMode = StoredToEnum<TPopupPositoinComMode>(ReadXmlString(QStringLiteral("positionComMode")));
}

void TFeskPopupPanelBase::doCreateNewComChildren() {
  TFeskInvisualInteractiveCom::doCreateNewComChildren();
  // Both parts are made under the force flag. It is lowered on failure too, before the exception
  // goes on, so a failed build does not leave it raised.
  SetIsForceCreateChild(true);
  try {
    CreateNewCom(QStringLiteral("Panel"), QPointF(0, 0), false, kPopupBackgroundAlias);
    CreatePopupContent();
  } catch (...) {
    SetIsForceCreateChild(false);
    throw;
  }
  SetIsForceCreateChild(false);
}

// Goes through the parent when there is one. Without any root the result is a default QSizeF,
// whose width and height are -1 rather than 0.
QSizeF TFeskPopupPanelBase::RootSize() {
  TFeskGroup* root = ParentGroup() != nullptr ? ParentGroup()->RootGroup() : RootGroup();
  return root != nullptr ? root->Size() : QSizeF();
}

TFeskGroup* TFeskPopupPanelBase::CreateContentGroup() {
  auto* content = qobject_cast<TFeskGroup*>(
      CreateNewCom(QStringLiteral("PopupPanelContent"), QPointF(0, 0), false, kPopupContentAlias));
  if (content == nullptr) return nullptr;
  content->SetSize(content->EmptySize());
  const QSizeF root = RootSize();
  // Centred on the page: a root of 1000 by 600 and content of 300 by 200 give (350, 200).
  content->SetPosition(QPointF(RoundHalfEvenInt(root.width() / 2 - content->Width() / 2),
                               RoundHalfEvenInt(root.height() / 2 - content->Height() / 2)));
  // Alpha 0 has an effect beyond looks: TFeskPopupPanelContent draws its dashed outline only for a
  // fully transparent colour.
  content->SetColor(0x00FFFFFFu);
  content->SetBorderVisible(false);
  content->SetIsLocked(true, false);
  return content;
}

void TFeskPopupPanelBase::doAfterNewComCreated() {
  TFeskInvisualInteractiveCom::doAfterNewComCreated();
  FBackground = qobject_cast<TFeskPanel*>(GetComByAlias(kPopupBackgroundAlias));
  FContent = GetComByAlias(kPopupContentAlias);
  if (!HasPopupParts()) return;
  FBackground->SetIsShowTip(false);
  FBackground->SetSize(RootSize());
  FBackground->SetBorderVisible(false);
  FBackground->SetSizeModes(TComSizeModes());
  FBackground->SetCanMove(false);
  FBackground->SetEditMode(TModeGroupEditMode::emReadonly);
  FBackground->SetIsSupportSetAsTarget(false);
  FBackground->SetIsLocked(true, false);
  FBackground->SetCanEdited(false);
  FBackground->SetVisible(false);
  // The colour goes first and ApplyBackgroundShown follows at the end: the other way round, the
  // full colour would undo the alpha 0 of a switched-off background.
  FBackground->SetColor(Color());
  FBackground->SetIgnoreRestorePropName(QStringLiteral("Visible"));
  FContent->SetIgnoreRestorePropName(QStringLiteral("Visible"));
  FContent->SetCanEdited(false);
  ApplyBackgroundShown();
}

void TFeskPopupPanelBase::doSetIsEditing(bool Value) {
  TFeskInvisualInteractiveCom::doSetIsEditing(Value);
  if (Value && HasPopupParts()) {
    FContent->SetVisible(true);
    FBackground->SetVisible(true);
  }
}

TFeskGroup* TFeskPopupPanelBase::GetContentGroup() { return qobject_cast<TFeskGroup*>(FContent.data()); }

// Hover panel.

void TFeskHoverPanel::InitInteractiveCmdsSupported() { TFeskPopupPanelBase::InitInteractiveCmdsSupported(); }

void TFeskHoverPanel::GetTargetEvents(TEventRecoList& AList) {
  // On mobile platforms no hover event is offered, so the list stays as it came.
  if (IsMobilePlatform()) return;
  auto reco = std::make_unique<TEventReco>();
  reco->EventType = QStringLiteral("atMouseHovered");
  reco->EventCaption = Msg(TFeskMessageID::msgEventMouseHover);
  AList.Add(std::move(reco));
}

// Alert window.

TFeskAlertWindow::TFeskAlertWindow(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPopupPanelBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  FIsShowBackground = true;
  FIsBackgroundFade = true;
}

TFeskComponent* TFeskAlertWindow::CreatePopupContent() {
  auto* content = qobject_cast<TFeskGroup*>(
      CreateNewCom(QStringLiteral("PopupPanelContent"), QPointF(0, 0), false, kPopupContentAlias));
  if (content == nullptr) return nullptr;
  const QSizeF root = RootSize();
  // The width is two thirds of the page's shorter side, the height 0.65 of that width. A landscape
  // page of 1920 by 1080 gives w = 720 and h = 468, placed at (600, 306).
  const int w = RoundHalfEvenInt(IsLandscape() ? root.height() * 2 / 3 : root.width() * 2 / 3);
  const int h = RoundHalfEvenInt(w * 0.65);
  content->SetColor(0x00FFFFFFu);
  content->SetBorderVisible(false);
  content->SetIsLocked(true, false);
  content->SetSize(QSizeF(w, h));
  content->SetPosition(QPointF(RoundHalfEvenInt(root.width() / 2 - w / 2.0),
                               RoundHalfEvenInt(root.height() / 2 - h / 2.0)));
  if (!FeskFactory().HasKind(QStringLiteral("Alert"))) {
    TLogger::GetInstance().Warn(QStringLiteral("AlertWindow: no \"Alert\" kind, the content stays empty"));
    return content;
  }
  // The flag is raised on the content, since it is the content that makes the child; the one
  // raised in doCreateNewComChildren is set on the pop-up itself.
  content->SetIsForceCreateChild(true);
  TFeskComponent* alert = content->CreateNewCom(QStringLiteral("Alert"), content->Position(), false,
                                                QStringLiteral("alert"));
  content->SetIsForceCreateChild(false);
  if (alert != nullptr) alert->SetBounds(QRectF(content->Position(), QSizeF(w, h)));
  return content;
}

void TFeskAlertWindow::doAfterNewComCreated() {
  TFeskPopupPanelBase::doAfterNewComCreated();
  if (Content() == nullptr) return;
  Content()->SetIsSupportSetAsTarget(false);
  if (auto* group = qobject_cast<TFeskGroup*>(Content())) group->SetEditMode(TModeGroupEditMode::emCreateDeleteChildDeny);
}

void TFeskAlertWindow::Open() {
  TFeskPopupPanelBase::Open();
  auto* group = qobject_cast<TFeskGroup*>(Content());
  // The alert is bound only in preview and only when the content has a child. It is taken as the
  // first item, so the order of the content's children matters.
  if (!IsPreview() || group == nullptr || group->Items().isEmpty()) return;
  FAlert = group->Items().first();
  FAlert->SetIsSupportSetAsTarget(false);
}

// Pop-up menu.

TFeskPopupMenu::TFeskPopupMenu(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                               int AZOrder)
    : TFeskPopupPanelBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  // These replace the defaults of the base, whose constructor has already run; a stored menu
  // overwrites them in XMLToProperty.
  FAniType_Mobile = TPopupPanelAniType_Mobile::aniNone;
  FCloseByClickMode = TPopupPanelCloseByClickMode::cmClickAllArea;
}

TFeskComponent* TFeskPopupMenu::CreatePopupContent() {
  auto* content = qobject_cast<TFeskGroup*>(
      CreateNewCom(QStringLiteral("PopupPanelContent"), QPointF(0, 0), false, kPopupContentAlias));
  if (content == nullptr) return nullptr;
  content->SetSize(content->EmptySize());
  content->SetIsLocked(true, false);
  const QString menuType = IsMobilePlatform() ? QStringLiteral("List") : QStringLiteral("Menu");
  TFeskComponent* menu = nullptr;
  if (FeskFactory().HasKind(menuType)) {
    content->SetIsForceCreateChild(true);
    menu = content->CreateNewCom(menuType, QPointF(0, 0), false, QStringLiteral("menu"));
    content->SetIsForceCreateChild(false);
  } else {
    TLogger::GetInstance().Warn(QStringLiteral("PopupMenu: no \"") + menuType +
                                QStringLiteral("\" kind, the content stays empty"));
  }
  // The size comes before the place, because the right alignment needs the final width: a menu 120
  // wide on a page of 375 puts the content at x = 255, y = 0. Without a menu the content keeps its
  // empty size.
  if (menu != nullptr) content->SetSize(menu->Size());
  content->SetPosition(QPointF(RoundHalfEvenInt(RootSize().width() - content->Width()), 0));
  if (menu != nullptr) menu->SetPosition(content->Position());
  return content;
}

void TFeskPopupMenu::doAfterNewComCreated() {
  TFeskPopupPanelBase::doAfterNewComCreated();
  if (Content() == nullptr) return;
  Content()->SetIsSupportSetAsTarget(false);
  if (auto* group = qobject_cast<TFeskGroup*>(Content())) group->SetEditMode(TModeGroupEditMode::emCreateDeleteChildDeny);
}

void TFeskPopupMenu::Open() {
  TFeskPopupPanelBase::Open();
  auto* group = qobject_cast<TFeskGroup*>(Content());
  if (!IsPreview() || group == nullptr || group->Items().isEmpty()) return;
  FMenu = group->Items().first();
  FMenu->SetIsSupportSetAsTarget(false);
}

// Sliding drawer.

TFeskSlidingDrawer::TFeskSlidingDrawer(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPopupPanelBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  FIsShowBackground = true;
  FIsBackgroundFade = true;
}

TFeskComponent* TFeskSlidingDrawer::CreatePopupContent() {
  // Checked before the content is made. An exception from here passes through
  // doCreateNewComChildren, which lowers the force flag and lets it go on.
  if (!IsPhoneOrPad(PagePlatform())) RaiseErrorText(QStringLiteral("Can not a create slidingDrawer in this project."));
  auto* content = qobject_cast<TFeskPanel*>(CreateNewCom(QStringLiteral("Panel"), QPointF(0, 0), false,
                                                         kPopupContentAlias));
  if (content == nullptr) return nullptr;
  const QSizeF root = RootSize();
  // Four fifths of the page width and its full height: a page of 375 by 667 gives 300 by 667.
  content->SetSize(QSizeF(RoundHalfEvenInt(root.width() * 4 / 5), root.height()));
  content->SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  content->SetIsSupportSetAsSource(false);
  // With the flag off, showing or hiding the content through DoSetIsShow reaches only its border
  // layer.
  content->SetIsRecursionSetChildIsShow(false);
  return content;
}

void TFeskSlidingDrawer::doAfterNewComCreated() {
  TFeskPopupPanelBase::doAfterNewComCreated();
  // TFeskPanel starts with this flag on and does not store it, so it is switched off here as well,
  // whichever way the content was made.
  if (auto* panel = qobject_cast<TFeskPanel*>(Content())) panel->SetIsRecursionSetChildIsShow(false);
}

void TFeskSlidingDrawer::doSetIsEditing(bool Value) {
  TFeskPopupPanelBase::doSetIsEditing(Value);
  if (Value && Content() != nullptr) SelOneItem(Content());
}

void TFeskSlidingDrawer::UpdatePropsEnabled() {
  // The base still works out which properties are enabled; the position and animation type choices
  // are then hidden whatever it decided, while duration and delay are left alone.
  TFeskPopupPanelBase::UpdatePropsEnabled();
  SetPropVisible(QStringLiteral("PositionPolicy"), false, false);
  SetPropVisible(QStringLiteral("PositionMargin"), false, false);
  SetPropVisible(QStringLiteral("PositionScreenMode"), false, false);
  SetPropVisible(QStringLiteral("AniType_Mobile"), false, false);
  SetPropVisible(QStringLiteral("AniType"), false, false);
  SetPropVisible(QStringLiteral("PositionComMode"), false, true);
}

void TFeskSlidingDrawer::PropertyToXML(pugi::xml_node ComNode) {
  TFeskPopupPanelBase::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("drawerSlideDirection"), EnumToStored(FDrawerSlideDirection));
}

void TFeskSlidingDrawer::XMLToProperty(pugi::xml_node ComNode) {
  TFeskPopupPanelBase::XMLToProperty(ComNode);
  FDrawerSlideDirection = StoredToEnum<TDrawerSlideDirecton>(ReadXmlString(QStringLiteral("drawerSlideDirection")));
}

// Content group.

TFeskPopupPanelContent::TFeskPopupPanelContent(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskCanEmptyGroup(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  SetIsAllowEmpty(true);
  SetEmptySize(QSizeF(300, 200));
  SetIsIgnoreParentGroupEdit(true);
  SetIsSupportSetAsTarget(false);
}

void TFeskPopupPanelContent::DrawCom() {
  TFeskCanEmptyGroup::DrawCom();
  if (IsPreview() || !Items().isEmpty() || Canvas() == nullptr) return;
  // The prompt is centred in the part of the content that the work area shows. If only x from 200
  // to 300 of a 300 wide content is in view, the text is centred at 250 instead of 150.
  const QRectF visible = PageLayer() != nullptr
                             ? mapRectFromScene(PageLayer()->GetActualVisualWorkContentRect()).intersected(LocalRect())
                             : LocalRect();
  if (IsEditing()) {
    DrawContainerPrompt(Canvas(), visible, Msg(TFeskMessageID::msgComInteractiveDragComForEdit), Color());
    return;
  }
  // The editing case has returned above, so the outline belongs to the resting state, and is drawn
  // only while the content is transparent and not read-only.
  if (EditMode() == TModeGroupEditMode::emReadonly || AlphaOf(Color()) != 0) return;
  TStrokeBrush dash(TBrushKind::Solid, 0xFFC0C0C0u, 1);
  dash.Dash = TStrokeDash::Dash;
  // Half a pixel inwards keeps the 1 wide stroke inside the bounds: on a width of 300 the path
  // runs from 0.5 to 299.5 and the stroke fills 0 to 300.
  Canvas()->DrawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1, dash);
  DrawContainerPrompt(Canvas(), visible, Msg(TFeskMessageID::msgComInteractiveInfoDbClickToEdit), Color());
}

}  // namespace tavlo
