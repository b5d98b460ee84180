/*
 * Assembles a combo box from a text input, a button and a list, which are child components found
 * by alias in SetupChildren. FBaseHeight is the closed height: the box grows by the list's height
 * while edited, whereas in preview the list moves to the root group and floats over the page.
 * Presses come through the box's own mouse methods and through window hooks, and a picked row
 * flows from the list into the input. Typing in preview uses a line edit laid over the input,
 * whose text EndTextInput writes back to the input and the selected row.
 */
#include "components/containers/composite_combo_box.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMouseEvent>
#include <cmath>

#include "components/base/com_model_manager.h"
#include "components/base/fesk_factory.h"
#include "components/base/text_enums.h"
#include "components/basic/button_kinds.h"
#include "components/basic/text_kinds.h"
#include "components/containers/atom_shapes.h"
#include "components/base/com_window_hooks.h"
#include "components/data/table/table_data.h"
#include "components/web/item_list_kinds.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/range.h"
#include "foundation/conversions.h"
#include "foundation/deferred_call.h"
#include "foundation/logger.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo {

namespace {

// The parts are created under these aliases and looked up by them again in SetupChildren, so both
// uses must stay the same.
const QString kComboInputAlias = QStringLiteral("input");
const QString kComboButtonAlias = QStringLiteral("button");
const QString kComboListAlias = QStringLiteral("dropDown");
constexpr float kComboButtonWidth = 24;
// The edit box's margins inside the input: left, top, right, bottom.
constexpr qreal kEditMargins[] = {3, 2, 2, 2};

// The main window's hooks report points of the window; the handlers work in
// the page's absolute (scene) coordinates.
template <typename M>
TFormUIManager::TMouseHook ComboWindowHook(TCompositeComboBox* ABox, M AMethod) {
  // MakeHook fills in the hook, and its call is then replaced by one that converts the point
  // first. Hooking and unhooking each build a hook afresh from the same box and method, so both
  // have to go through here to name the same handler.
  TFormUIManager::TMouseHook hook = MakeHook<TMouseEvent>(ABox, AMethod);
  hook.Call = [ABox, AMethod](QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, float X,
                              float Y) {
    const QPointF at = ABox->mapToScene(TComWindowHooks::FormToLocal(*ABox, X, Y));
    (ABox->*AMethod)(ASender, AButton, AShift, static_cast<float>(at.x()), static_cast<float>(at.y()));
  };
  return hook;
}
TFormUIManager::TMouseHook ComboDownHook(TCompositeComboBox* ABox) {
  return ComboWindowHook(ABox, &TCompositeComboBox::OnRootMouseDown);
}
TFormUIManager::TMouseHook ComboUpHook(TCompositeComboBox* ABox) {
  return ComboWindowHook(ABox, &TCompositeComboBox::OnRootMouseUp);
}
TFormUIManager::TMouseWheelHook ComboWheelHook(TCompositeComboBox* ABox) {
  return MakeHook<TMouseWheelEvent>(ABox, &TCompositeComboBox::OnRootMouseWheel);
}

}  // namespace

TCompositeComboBox::TCompositeComboBox(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FRowCount(std::make_unique<TRange>(5, 1, 20, 1)),
      FFontStylesEnum(std::make_unique<TFontStylesEnum>()) {
  SetBackgroundVisible(false);
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  FBaseHeight = IsMobilePlatform() ? 39 : 24;
  TControl::SetSize(QSizeF(200, FBaseHeight));
  SetClipChildren(true);
  SetChildrenCoordinateMode(TGroupChildCoordinateMode::cmRelative);
  FTextFontFamily = ComModelManager().GetFontFamily();
  FTextSize = GetDefaultTextSize();
  SetPropEnabled(QStringLiteral("Text"), false);
}

TCompositeComboBox::~TCompositeComboBox() {
  // The list goes with the combo box, also when it is open on the page.
  if (FDropDown != nullptr && FDropDown->parentItem() != this) FDropDown->setParentItem(this);
  // From here on Close returns at once, since it tests IsDestroying. The window hooks hold a plain
  // pointer to this box, so they must be withdrawn now; a later press would otherwise call into
  // freed memory.
  MarkDestroying();
  UnhookRootMouse();
  UnhookRootMouseWheel();
  // The edit box reports nothing to a combo box half gone.
  if (FEdit != nullptr) {
    FEdit->removeEventFilter(this);
    FEdit->disconnect(this);
  }
  // The edit box may belong to the page's viewport rather than to this box, so it is deleted
  // explicitly.
  delete FEdit.data();
}

QLineEdit* TCompositeComboBox::Edit() const { return FEdit.data(); }

TFeskList* TCompositeComboBox::List() const { return qobject_cast<TFeskList*>(FDropDown.data()); }

// The stored text serves only as long as there is no input; after that the input's text is the one
// that counts.
QString TCompositeComboBox::GetText() const { return FInput != nullptr ? FInput->MultilineText() : FText; }

void TCompositeComboBox::SetRowCount(const TRange* Value) {
  FRowCount->CopyFrom(Value);
  if (TFeskList* list = List()) {
    list->SetHeight(static_cast<float>(list->Items().size()) * list->ItemHeight()->Value + 2);
  }
}

void TCompositeComboBox::SetColor(TAlphaColor Value) {
  TFeskPanelGroupBase::SetColor(Value);
  if (FInput != nullptr) FInput->SetColor(Value);
  if (FBtn != nullptr) FBtn->SetColor(Value);
}

void TCompositeComboBox::SetBorderColor(TAlphaColor Value) {
  TFeskPanelGroupBase::SetBorderColor(Value);
  for (TFeskComponent* child : {static_cast<TFeskComponent*>(FInput.data()), static_cast<TFeskComponent*>(FBtn.data()),
                                FDropDown.data()}) {
    if (child != nullptr) child->SetBorderColor(Value);
  }
}

void TCompositeComboBox::DoSetBorderVisible(bool Value) {
  TFeskPanelGroupBase::DoSetBorderVisible(Value);
  for (TFeskComponent* child : {static_cast<TFeskComponent*>(FInput.data()), static_cast<TFeskComponent*>(FBtn.data()),
                                FDropDown.data()}) {
    if (child != nullptr) child->SetBorderVisible(Value);
  }
}

void TCompositeComboBox::SetTextColor(TAlphaColor Value) {
  FTextColor = Value;
  ApplyFontToChildren();
}

void TCompositeComboBox::SetTextSize(int Value) {
  FTextSize = Value;
  ApplyFontToChildren();
}

void TCompositeComboBox::SetTextFontFamily(const QString& Value) {
  FTextFontFamily = Value;
  ApplyFontToChildren();
}

TFontStylesEnum* TCompositeComboBox::GetStylesEnum() {
  // The returned object belongs to the box and is refilled on each call. Changing it has no effect
  // on the text until it is handed to SetStylesEnum.
  FFontStylesEnum->FontStyles = FInput != nullptr ? FInput->GetTextFontStyles() : FFontStyles;
  return FFontStylesEnum.get();
}

void TCompositeComboBox::SetStylesEnum(TFontStylesEnum* Value) {
  if (Value == nullptr) return;
  FFontStyles = Value->FontStyles;
  ApplyFontToChildren();
}

void TCompositeComboBox::ApplyFontToChildren() {
  // Before the children exist this does nothing and the values just wait in the fields, which is
  // why doAfterNewComCreated calls it again once the parts are set up.
  if (FInput != nullptr) {
    FInput->SetTextFontFamily(FTextFontFamily);
    FInput->SetTextColor(FTextColor);
    FInput->SetTextSize(FTextSize);
    FInput->SetTextFontStyles(FFontStyles);
  }
  if (auto* list = qobject_cast<TFeskTextComponent*>(FDropDown.data())) {
    list->SetTextFontFamily(FTextFontFamily);
    list->SetTextSize(FTextSize);
    list->SetTextFontStyles(FFontStyles);
    // The list's rows stay black whatever the input's colour.
    list->SetTextColor(0xFF000000u);
  }
}

void TCompositeComboBox::UpdatePropsEnabled() {
  TFeskPanelGroupBase::UpdatePropsEnabled();
  SetPropVisible(QStringLiteral("Text"), false, false);
}

void TCompositeComboBox::InitInteractiveCmdsSupported() {
  TInteractiveCommandList* cmds = InteractiveCmdsSupported();
  cmds->InitVisibilityCmd();
  cmds->InitMoveCmd();
  cmds->InitScaleCmd();
  cmds->InitResizeCmd();
  cmds->InitSetColorCmd(Color());
  cmds->InitSetTextColorCmd(FTextColor);
}

void TCompositeComboBox::PropertyToXML(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::PropertyToXML(ComNode);
  WriteXmlInteger(QStringLiteral("rowCount"), static_cast<qint64>(std::trunc(FRowCount->Value)));
  WriteXmlBoolean(QStringLiteral("canInput"), FCanInput);
  WriteXmlFloat(QStringLiteral("baseHeight"), FBaseHeight);
  // An existing font node and attribute are reused, because pugixml would otherwise append a
  // second one with the same name. The family is written encoded and decoded again in
  // XMLToProperty.
  pugi::xml_node font = ComNode.child("font");
  if (!font) font = ComNode.append_child("font");
  if (!font.attribute("family")) font.append_attribute("family");
  font.attribute("family").set_value(URLEncodeText(FTextFontFamily).toUtf8().constData());
  WriteXmlInteger(QStringLiteral("textColor"), static_cast<qint64>(FTextColor));
  WriteXmlInteger(QStringLiteral("textSize"), FTextSize);
  WriteXmlString(QStringLiteral("textStyles"), FontStylesToText(FFontStyles));
}

void TCompositeComboBox::XMLToProperty(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::XMLToProperty(ComNode);
  // The temporary range carries the same bounds as the constructor's, so a stored count of 0
  // becomes 1 and 35 becomes 20.
  TRange rows(0, 1, 20, 1);
  rows.Value = rows.Clamped(static_cast<float>(ReadXmlInteger(QStringLiteral("rowCount"))));
  SetRowCount(&rows);
  FCanInput = ReadXmlBoolean(QStringLiteral("canInput"));
  const float base = ReadXmlFloat(QStringLiteral("baseHeight"));
  // A stored height of zero or less is ignored and the present base height stays; a box without
  // height could not be laid out.
  if (base > 0) FBaseHeight = base;
  pugi::xml_node font = ComNode.child("font");
  if (font) FTextFontFamily = URLDecodeText(QString::fromUtf8(font.attribute("family").value()));
  FTextSize = static_cast<int>(ReadXmlInteger(QStringLiteral("textSize")));
  FTextColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("textColor")));
  FFontStyles = TextToFontStyles(ReadXmlString(QStringLiteral("textStyles")), nullptr);
  ApplyFontToChildren();
}

TFeskComponent* TCompositeComboBox::CreateNewCom(const QString& TypeID, QPointF Pos, bool IsAddUndo,
                                                 const QString& AAlias) {
  // The flag is cleared in SetupChildren once the input, button and list have been found. From
  // then on nothing more can be created inside the box.
  if (!FCanCreate) return nullptr;
  return TFeskPanelGroupBase::CreateNewCom(TypeID, Pos, IsAddUndo, AAlias);
}

void TCompositeComboBox::doCreateNewComChildren() {
  TFeskPanelGroupBase::doCreateNewComChildren();
  SetIsForceCreateChild(true);
  CreateNewCom(QStringLiteral("TextInput"), QPointF(0, 0), false, kComboInputAlias);
  CreateNewCom(QStringLiteral("Button"), QPointF(0, 0), false, kComboButtonAlias);
  if (FeskFactory().HasKind(QStringLiteral("List"))) {
    CreateNewCom(QStringLiteral("List"), QPointF(0, 0), false, kComboListAlias);
  } else {
    TLogger::GetInstance().Warn(QStringLiteral("CompositeComboBox: no \"List\" kind, the list is left out"));
  }
  SetIsForceCreateChild(false);
  // This runs again in doAfterNewComCreated, so SetupChildren has to bear being repeated on the
  // same parts.
  SetupChildren();
}

void TCompositeComboBox::doAfterNewComCreated() {
  TFeskPanelGroupBase::doAfterNewComCreated();
  SetupChildren();
  ApplyFontToChildren();
  SetEditMode(TModeGroupEditMode::emCreateDeleteChildDeny);
}

void TCompositeComboBox::SetupChildren() {
  // Any of the parts can be absent, for example the list when its kind is not registered, so the
  // code from here on checks each pointer before using it.
  FInput = qobject_cast<TFeskTextInput*>(GetComByAlias(kComboInputAlias));
  FBtn = qobject_cast<TFeskButton*>(GetComByAlias(kComboButtonAlias));
  FDropDown = GetComByAlias(kComboListAlias);
  for (TFeskComponent* part : {static_cast<TFeskComponent*>(FInput.data()), static_cast<TFeskComponent*>(FBtn.data())}) {
    if (part == nullptr) continue;
    part->SetSizeModes(TComSizeModes());
    part->SetCanMove(false);
    part->SetColor(Color());
    part->SetBorderColor(BorderColor());
    part->SetBorderVisible(BorderVisible());
    // The input and button take no hits themselves, so that a press is handled by the box, which
    // decides between typing and opening the list.
    part->SetHitTest(false);
    part->SetIsIgnorenalHitTestCheckInPreview(true);
    part->SetCanEdited(false);
    part->SetIsSupportSetAsTarget(false);
  }
  if (FInput != nullptr) {
    FInput->SetPlaceHolder(QString());
    FInput->SetCanInputTextWhenPreview(false);
  }
  if (FBtn != nullptr) {
    FBtn->SetMultilineText(QString());
    TRange none(0, 0, 0, 1);
    FBtn->SetRadius(&none);
    // The arrow is made once, on the first pass. A second one would lie over the first and the old
    // pointer would be lost.
    if (FArrow == nullptr) {
      FArrow = CreateDownArrow(FBtn);
      FArrow->SetColor(0xFF666666u);
      FArrow->SetSize(QSizeF(7, 6));
      FArrow->SetHitTest(false);
    }
  }
  if (FDropDown != nullptr) {
    FDropDown->SetHitTest(false);
    FDropDown->SetBorderColor(BorderColor());
    FDropDown->SetVisible(false);
    FDropDown->SetSizeModes(TComSizeModes());
    FDropDown->SetCanMove(false);
    FDropDown->SetIsIgnorenalHitTestCheckInPreview(true);
    FDropDown->SetIsSupportSetAsTarget(false);
    // The editor's presses on the list pick its rows.
    FDropDown->installSceneEventFilter(this);
  }
  if (TFeskList* list = List()) {
    list->SetTextFontStyles(FFontStyles);
    list->SetInterlaceColor(0xFFFFFFFFu);
    list->SetOnChange([this](QObject*) { OnDropDownChange(); });
    list->SetIsInComboBoxChild(true);
    if (list->SelectedIndex() >= 0) ShowInInput(SelectedRowText());
  }
  // The parts may be set up when the box is already in preview, so they are brought to the same
  // state here.
  for (TFeskComponent* part :
       {static_cast<TFeskComponent*>(FInput.data()), static_cast<TFeskComponent*>(FBtn.data()), FDropDown.data()}) {
    if (part != nullptr) part->SetIsPreview(IsPreview());
  }
  if (FInput != nullptr && FBtn != nullptr && FDropDown != nullptr) FCanCreate = false;
  Resize();
}

QString TCompositeComboBox::SelectedRowText() const {
  TFeskList* list = List();
  if (list == nullptr) return {};
  const int row = list->SelectedIndex();
  // An index outside the rows, including -1 for no selection, yields an empty text instead of
  // reading past the list.
  return row >= 0 && row < list->Items().size() ? list->Items().at(row) : QString();
}

void TCompositeComboBox::ShowInInput(const QString& AText) {
  if (FInput != nullptr && FInput->MultilineText() != AText) FInput->SetMultilineText(AText);
}

void TCompositeComboBox::OnDropDownChange() {
  ShowInInput(SelectedRowText());
  if (IsEditing()) UpdateDropDownHeight();
}

void TCompositeComboBox::SelectItemAt(float Y) {
  TFeskList* list = List();
  // The height test also protects the division below from a zero row height.
  if (list == nullptr || !list->isVisible() || list->ItemHeight()->Value <= 0) return;
  // Y is measured from the top of the list: with rows of 24, a press at 50 gives 2.08, cut to 2,
  // which is the third row.
  list->SetSelectedIndex(static_cast<int>(std::trunc(Y / list->ItemHeight()->Value)));
  ShowInInput(SelectedRowText());
}

bool TCompositeComboBox::sceneEventFilter(QGraphicsItem* watched, QEvent* event) {
  // This path serves the editor. In preview rows are picked on mouse release in OnRootMouseUp, and
  // doSetIsPreview clears the flag for that time.
  if (event->type() == QEvent::GraphicsSceneMousePress && FDropDownMouseDown && !IsPreview() &&
      watched == FDropDown.data()) {
    SelectItemAt(static_cast<float>(static_cast<QGraphicsSceneMouseEvent*>(event)->pos().y()));
  }
  // The press is passed on, so the list still handles it in its own way.
  return false;
}

// --- Heights ---------------------------------------------------------------------

void TCompositeComboBox::UpdateItemHeight() {
  TFeskList* list = List();
  if (list == nullptr || scene() == nullptr) return;
  const TRange* current = list->ItemHeight();
  // A copy is changed and handed over, so the list's own bounds and step are kept and its setter
  // sees a new value.
  TRange height(current->Value, current->Min, current->Max, current->Frequency);
  const qreal text = std::ceil(QFontMetricsF(list->GetTextFont()).height());
  // A row is at least as tall as the closed box: text of 18.2 rounds up to 19, and with a base
  // height of 24 the row becomes 24. A larger font makes the rows grow past it.
  height.Value = static_cast<float>(std::max<qreal>({text, FBaseHeight, height.Min}));
  if (height.Value != list->ItemHeight()->Value) list->SetItemHeight(&height);
}

float TCompositeComboBox::CalculateDropDownHeight() const {
  TFeskList* list = List();
  if (list == nullptr) return 0;
  // Five rows of 24 give 120, or 122 with a visible border.
  return static_cast<float>(list->Items().size()) * list->ItemHeight()->Value + (list->BorderVisible() ? 2 : 0);
}

void TCompositeComboBox::UpdateDropDownHeight() {
  TFeskList* list = List();
  if (list == nullptr) return;
  float height = CalculateDropDownHeight();
  if (height != list->Height()) {
    UpdateItemHeight();
    // Refreshing the row height can change the total, so it is worked out again before being
    // applied.
    height = CalculateDropDownHeight();
  }
  list->SetHeight(height);
}

void TCompositeComboBox::ExpandToDropDown() {
  UpdateDropDownHeight();
  // The box takes in the list while edited: a list of 122 under a base height of 24 makes it 146
  // high.
  if (FDropDown != nullptr) SetHeight(FDropDown->Height() + FBaseHeight);
}

void TCompositeComboBox::CollapseToBase() { SetHeight(FBaseHeight); }

void TCompositeComboBox::UpdateHeight() {
  if (FDropDown != nullptr && FDropDown->isVisible()) {
    ExpandToDropDown();
  } else {
    CollapseToBase();
  }
}

// --- Editing ---------------------------------------------------------------------

void TCompositeComboBox::doSetIsEditing(bool Value) {
  TFeskPanelGroupBase::doSetIsEditing(Value);
  // Clipping is lifted during editing so that the list can show beyond the box's closed area.
  SetClipChildren(!Value);
  if (FDropDown != nullptr) {
    FDropDown->SetVisible(Value);
    FDropDown->SetHitTest(Value && !FDropDown->Locked());
  }
  for (TFeskComponent* part : {static_cast<TFeskComponent*>(FInput.data()), static_cast<TFeskComponent*>(FBtn.data())}) {
    if (part == nullptr) continue;
    part->SetHitTest(false);
    part->SetIsLocked(true, false);
    // Ending the edit must not reveal parts of a box that its parent has hidden, so visibility
    // falls back to the box's own state.
    part->SetVisible(Value || IsShowInParent());
  }
  if (FArrow != nullptr) FArrow->SetVisible(Value || IsShowInParent());
  if (TFeskList* list = List()) list->SetIsChangePropInspector(Value);
  // The direction has to be settled before the height changes, because Resize reads it to put the
  // list above or below the input.
  UpdatePopupDirection();
  UpdateHeight();
  if (Value && FDropDown != nullptr && FDropDown->HitTest()) {
    // The selection happens after this call has returned. By then the list may be gone or the
    // editing over, so both are tested again inside the call.
    const QPointer<TFeskComponent> list = FDropDown;
    CallByTimeOut(
        1,
        [this, list] {
          if (list != nullptr && IsEditing()) SelOneItem(list);
        },
        this);
  }
}

void TCompositeComboBox::UpdatePopupDirection() {
  TFeskGroup* parent = ParentGroup();
  TFeskGroup* root = RootGroup();
  if (FInput == nullptr || parent == nullptr || root == nullptr) return;
  const QRectF I = FInput->mapRectToItem(root, FInput->LocalRect()).adjusted(1, 1, -1, -1);
  // This is where the input stands now, in the parent's coordinates. After an upward edit it lies
  // below the list, so placing the box here on leaving puts the closed box where the input was
  // seen.
  const QPointF P = FInput->mapToItem(parent, QPointF(0, 0));
  TFeskList* list = List();
  const qreal N = list != nullptr ? list->Items().size() * FInput->Height() : 0;
  FPopupDirection = TPopupDirection::pdDown;
  if (IsEditing() && PageLayer() != nullptr) {
    const QRectF V = PageLayer()->GetActualVisualWorkContentRect().adjusted(1, 1, -1, -1);
    // The list opens upwards when it would pass the bottom of the visible area and the input's
    // middle lies in the lower half. With an area from 0 to 600, an input 24 high ending at 560
    // and five rows, 560 + 120 passes 600 and 548 is beyond 300, so the box moves up by 120.
    if (I.bottom() + N > V.bottom() && I.bottom() - I.height() / 2 > V.height() / 2 + V.top()) {
      SetPosition(QPointF(P.x(), P.y() - N));
      FPopupDirection = TPopupDirection::pdUp;
      return;
    }
  }
  SetPosition(P);
}

// --- Preview ---------------------------------------------------------------------

void TCompositeComboBox::doSetIsPreview(bool Value) {
  // The list is measured while it is still in its editing state, so that it has its full height
  // when it is first opened.
  if (Value) UpdateDropDownHeight();
  // With the typing flag cleared this early, text still in the edit box is not written into the
  // list's rows on the way out of preview.
  FIsInput = false;
  FIsHooked = false;
  TFeskPanelGroupBase::doSetIsPreview(Value);
  SetHitTest(true);
  // A preview starts with the list closed, whoever showed it (a page picture
  // shows every component first).
  Close();
  FIsOpen = false;
  SetClipChildren(!Value);
  for (TFeskComponent* part :
       {static_cast<TFeskComponent*>(FInput.data()), static_cast<TFeskComponent*>(FBtn.data()), FDropDown.data()}) {
    if (part != nullptr) part->SetIsPreview(Value);
  }
  TFeskList* list = List();
  if (Value) {
    if (FInput != nullptr) FInput->SetHitTest(false);
    if (FBtn != nullptr) FBtn->SetHitTest(false);
    if (list != nullptr) {
      // Typing and picking in preview change the list's rows and selection. They are kept here and
      // put back on leaving, so the design is not altered by a preview.
      FOriginalText = list->MultilineText();
      FOriginalSelIndex = list->SelectedIndex();
    }
    FDropDownMouseDown = false;
    // The page is built before it plays: the window's hooks come with the preview.
    if (IsShowInParent()) HookRootMouse();
  } else {
    if (list != nullptr) {
      list->SetMultilineText(FOriginalText);
      list->SetSelectedIndex(FOriginalSelIndex);
    }
    ShowInInput(SelectedRowText());
    FDropDownMouseDown = true;
    Close();
    CollapseToBase();
    EndTextInput();
    delete FEdit.data();
    UnhookRootMouse();
  }
  if (!FWheelHooked) {
    GetRootUI().GetManager().HookMouseWheel(ComboWheelHook(this));
    FWheelHooked = true;
  }
}

void TCompositeComboBox::DoSetIsShow(bool Value) {
  TFeskPanelGroupBase::DoSetIsShow(Value);
  if (IsPreview()) SetHitTest(Value);
}

void TCompositeComboBox::DoSetIsShowInParent(bool Value) {
  TFeskPanelGroupBase::DoSetIsShowInParent(Value);
  const bool shown = IsShowInParent();
  // While the box is being edited its parts stay visible, whatever the parent's state.
  if (!IsEditing()) {
    if (FBtn != nullptr) FBtn->SetVisible(shown);
    if (FInput != nullptr) FInput->SetVisible(shown);
    if (FArrow != nullptr) FArrow->SetVisible(shown);
  }
  if (!IsPreview()) return;
  // The list closes before the hooks go, since it lies in the root group and would otherwise stay
  // on the page after the box is hidden.
  if (!shown) SetDropDownOpen(false);
  if (shown) {
    HookRootMouse();
  } else {
    UnhookRootMouse();
    UnhookRootMouseWheel();
  }
}

void TCompositeComboBox::DoComponentRemovedUINotification() {
  UnhookRootMouse();
  SetDropDownOpen(false);
}

void TCompositeComboBox::HookRootMouse() {
  // Both entering preview and becoming visible lead here, so the flag prevents a second
  // registration of the same handlers.
  if (FMouseHooked) return;
  TFormUIManager& manager = GetRootUI().GetManager();
  manager.HookMouseDown(ComboDownHook(this));
  manager.HookMouseUp(ComboUpHook(this));
  FMouseHooked = true;
}

void TCompositeComboBox::UnhookRootMouse() {
  if (!FMouseHooked) return;
  TFormUIManager& manager = GetRootUI().GetManager();
  manager.UnHookMouseDown(ComboDownHook(this));
  manager.UnHookMouseUp(ComboUpHook(this));
  FMouseHooked = false;
  // MouseUp registers the same press handler again, and it is gone now too, so its flag must
  // follow.
  FIsHooked = false;
}

void TCompositeComboBox::UnhookRootMouseWheel() {
  if (!FWheelHooked) return;
  GetRootUI().GetManager().UnHookMouseWheel(ComboWheelHook(this));
  FWheelHooked = false;
}

// --- Opening and closing ------------------------------------------------------------

void TCompositeComboBox::SetDropDownOpen(bool Value) {
  if (FDropDown == nullptr) return;
  // Outside preview the list does not float over the page, so a request to open it just closes it
  // and resets the state.
  if (!IsPreview()) {
    Close();
    FIsOpen = false;
    return;
  }
  if (FIsOpen == Value) return;
  if (Value && IsShowInParent()) {
    Open();
  } else {
    Close();
  }
  // The state is updated last because Close reads the old value to decide whether to withdraw the
  // press hook. A hidden box counts as closed even when asked to open.
  FIsOpen = Value && IsShowInParent();
}

void TCompositeComboBox::Open() {
  TFeskGroup* root = RootGroup();
  if (FDropDown == nullptr || root == nullptr) return;
  // The list starts right under the closed box. The point is in the parent's coordinates and is
  // mapped to the root group, which becomes the list's parent.
  const QPointF start = Position() + QPointF(0, FBaseHeight);
  QPointF at = ParentGroup() != nullptr ? ParentGroup()->mapToItem(root, start) : start;
  const qreal listHeight = FDropDown->Height();
  const auto* holder = dynamic_cast<const TControl*>(root->parentItem());
  const qreal holderHeight = holder != nullptr ? holder->Height() : root->Height();
  // The list flips above the box when it would run past the bottom and the box is in the lower
  // half. With a page 600 high, a box at 500, a base height of 24 and a list of 122: 524 + 122
  // passes 600, so the top becomes 524 - 122 - 24 = 378 and the list ends at 500, the top of the
  // box.
  if (at.y() + listHeight > holderHeight && at.y() + FBaseHeight / 2 > root->Height() / 2) {
    at.setY(at.y() - listHeight - FBaseHeight);
  }
  // One step above the highest item in the root group puts the list in front of its new siblings.
  // Its former z value is saved first so that Close can restore it.
  qreal front = 0;
  for (QGraphicsItem* item : root->childItems()) front = std::max(front, item->zValue());
  FDropDownZ = FDropDown->zValue();
  FDropDown->setParentItem(root);
  FDropDown->SetPosition(at);
  FDropDown->setZValue(front + 1);
  FDropDown->SetVisible(IsShowInParent());
  FDropDown->SetHitTest(true);
  // As a child of the root group the list no longer takes on the box's opacity, so it is copied
  // over; Close sets it back to 1.
  FDropDown->SetOpacity(Opacity());
}

void TCompositeComboBox::Close() {
  if (FDropDown == nullptr || IsDestroying()) return;
  // The press hook added by MouseUp is needed only while the list is open. Clearing its flag lets
  // the next release register it again.
  if (FIsOpen && FIsHooked) {
    GetRootUI().GetManager().UnHookMouseDown(ComboDownHook(this));
    FIsHooked = false;
  }
  // The list is taken back before it is placed, because its position is read in its parent's
  // coordinates and has to be relative to the box again.
  if (FDropDown->parentItem() != this) {
    FDropDown->setParentItem(this);
    FDropDown->setZValue(FDropDownZ);
  }
  FDropDown->SetVisible(false);
  FDropDown->SetHitTest(false);
  FDropDown->SetPosition(QPointF(0, FBaseHeight));
  FDropDown->SetOpacity(1);
}

// --- The pointer in preview ---------------------------------------------------------

void TCompositeComboBox::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) {
  // The base handler can set off actions that remove this box, so the guarded pointer is tested
  // before any member is touched.
  const QPointer<TCompositeComboBox> self(this);
  TFeskPanelGroupBase::MouseDown(Button, Shift, point);
  if (self == nullptr || !IsPreview() || !IsShowInParent()) return;
  bool typing = false;
  if (FCanInput) {
    if (FInput != nullptr && QRectF(FInput->Position(), FInput->Size()).contains(point)) {
      BeginTextInput();
      typing = true;
    } else {
      EndTextInput();
    }
  }
  // A press on an open box closes it. On a closed one it opens the list, unless it landed in the
  // input of a box that accepts typing, where it just starts the typing.
  if (FIsOpen) {
    SetDropDownOpen(false);
  } else if (!typing) {
    SetDropDownOpen(true);
  }
}

void TCompositeComboBox::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) {
  const QPointer<TCompositeComboBox> self(this);
  TFeskPanelGroupBase::MouseUp(Button, Shift, point);
  if (self == nullptr || !IsPreview() || !IsShowInParent()) return;
  if ((FIsOpen || FIsInput) && !FIsHooked) {
    // Last in the list: the press that follows reaches the others first.
    TFormUIManager& manager = GetRootUI().GetManager();
    // Removing the handler before adding it moves it to the end without leaving two copies.
    manager.UnHookMouseDown(ComboDownHook(this));
    manager.HookMouseDown(ComboDownHook(this));
    FIsHooked = true;
  }
}

void TCompositeComboBox::OnRootMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  // While the box takes hits itself, MouseDown deals with the press; acting here as well would
  // toggle the list twice.
  if (!IsShowInParent() || HitTest()) return;
  const QPointF point(X, Y);
  if (mapRectToScene(LocalRect()).adjusted(1, 1, -1, -1).contains(point)) {
    if (FCanInput && FInput != nullptr && FInput->mapRectToScene(FInput->LocalRect()).contains(point)) {
      SetDropDownOpen(false);
      BeginTextInput();
    } else {
      SetDropDownOpen(!FIsOpen);
    }
    return;
  }
  // A press inside the open list is left alone, because the row is picked on release in
  // OnRootMouseUp.
  if (FIsOpen && FDropDown != nullptr && !FDropDown->mapRectToScene(FDropDown->LocalRect()).contains(point)) {
    SetDropDownOpen(false);
    EndTextInput();
  }
}

void TCompositeComboBox::OnRootMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  if (!FIsOpen || FDropDown == nullptr) return;
  const QPointF onList = FDropDown->mapFromScene(QPointF(X, Y));
  if (!FDropDown->LocalRect().contains(onList)) return;
  SelectItemAt(static_cast<float>(onList.y()));
  // The box may be destroyed before the deferred close runs, so the call holds a guarded pointer
  // instead of this.
  const QPointer<TCompositeComboBox> self(this);
  CallByTimeOut(
      1,
      [self] {
        if (self != nullptr) self->SetDropDownOpen(false);
      },
      this);
  EndTextInput();
}

void TCompositeComboBox::OnRootMouseWheel(QObject*, Qt::KeyboardModifiers, int, bool&) {
  EndTextInput();
  SetDropDownOpen(false);
}

// --- Typing in preview --------------------------------------------------------------

void TCompositeComboBox::BeginTextInput() {
  if (!FCanInput || FInput == nullptr) return;
  if (FEdit == nullptr) {
    FEdit = new QLineEdit();
    FEdit->setObjectName(QStringLiteral("previeweditstyle"));
    FEdit->setFrame(false);
    FEdit->setAttribute(Qt::WA_TranslucentBackground);
    FEdit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    FEdit->setFocusPolicy(Qt::StrongFocus);
    FEdit->hide();
    FEdit->installEventFilter(this);
    // Return makes QLineEdit send both signals, and losing the focus sends the second by itself.
    // EndTextInput clears the typing flag, so the repeated call does nothing.
    connect(FEdit, &QLineEdit::returnPressed, this, [this] { EndTextInput(); });
    connect(FEdit, &QLineEdit::editingFinished, this, [this] { EndTextInput(); });
  }
  // A press while typing must not copy the input's text again: it is blank now, and the typed text
  // would be lost.
  if (FIsInput) {
    PlaceEdit();
    return;
  }
  FIsInput = true;
  QGraphicsView* view = PageView();
  if (view != nullptr) {
    // Giving a widget a new parent hides it, so it has to be shown again further down.
    FEdit->setParent(view->viewport());
    // It follows scrolling and zoom while shown.
    connect(view->scene(), &QGraphicsScene::changed, FEdit, [this] { PlaceEdit(); });
  }
  FEdit->setText(FInput->MultilineText());
  // The edit box is transparent, so the input's own text is blanked or it would show through
  // beneath the typed text. EndTextInput fills it in again.
  FInput->SetMultilineText(QString());
  PlaceEdit();
  QPalette palette = FEdit->palette();
  palette.setColor(QPalette::Text, QColor::fromRgba(FTextColor));
  FEdit->setPalette(palette);
  if (view != nullptr) {
    FEdit->show();
    FEdit->setFocus(Qt::MouseFocusReason);
  }
  FEdit->setCursorPosition(static_cast<int>(FEdit->text().size()));
}

QGraphicsView* TCompositeComboBox::PageView() const {
  const QGraphicsScene* page = scene();
  return page != nullptr && !page->views().isEmpty() ? page->views().first() : nullptr;
}

void TCompositeComboBox::PlaceEdit() {
  if (FEdit == nullptr || FInput == nullptr || !FIsInput) return;
  // The area is in the input's coordinates, and the lower limit of zero keeps a tiny input from
  // giving a negative size. An input of 177 by 24 leaves 172 by 20.
  const QRectF client(kEditMargins[0], kEditMargins[1],
                      std::max<qreal>(0, FInput->Width() - kEditMargins[0] - kEditMargins[2]),
                      std::max<qreal>(0, FInput->Height() - kEditMargins[1] - kEditMargins[3]));
  QGraphicsView* view = PageView();
  // The font grows with the view's zoom, as the input's text does.
  qreal zoom = 1;
  if (view != nullptr) {
    const QRectF shown = view->mapFromScene(FInput->mapRectToScene(client)).boundingRect();
    FEdit->setGeometry(shown.toAlignedRect());
    zoom = view->transform().m22() * FInput->sceneTransform().m22();
  }
  QFont font(FTextFontFamily);
  // Qt needs a pixel size above zero, hence the minimum of 1 at small zooms. A text size of 14 at
  // a zoom of 1.5 becomes 21.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(FTextSize * zoom))));
  font.setBold(FFontStyles.Contains(TFontStyle::fsBold));
  font.setItalic(FFontStyles.Contains(TFontStyle::fsItalic));
  font.setUnderline(FFontStyles.Contains(TFontStyle::fsUnderline));
  font.setStrikeOut(FFontStyles.Contains(TFontStyle::fsStrikeOut));
  // This runs at each change of the scene while typing, so the font is set only when it differs.
  if (FEdit->font() != font) FEdit->setFont(font);
}

void TCompositeComboBox::EndTextInput() {
  if (FEdit == nullptr || !FIsInput) return;
  const QString text = FEdit->text();
  // Hiding takes the focus, which would end the input a second time.
  FIsInput = false;
  if (QGraphicsView* view = PageView()) disconnect(view->scene(), &QGraphicsScene::changed, FEdit, nullptr);
  // The focus is read before hiding, as a hidden widget loses it and the test would then fail.
  const bool focused = FEdit->hasFocus();
  FEdit->hide();
  if (FInput != nullptr) FInput->SetMultilineText(text);
  TFeskList* list = List();
  // The typed text replaces the selected row: with rows A, B, C, row 1 and the text X, the list
  // becomes A, X, C. Without a valid selection the rows stay and just the input shows the text.
  if (list != nullptr && list->SelectedIndex() >= 0 && list->SelectedIndex() < list->Items().size()) {
    const QString separator = list->MultilineText().contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n")
                                                                                     : QStringLiteral("\n");
    QStringList rows = list->Items();
    const int row = list->SelectedIndex();
    rows[row] = text;
    list->SetMultilineText(rows.join(separator));
    // The selection is set again because the list's whole text has just been replaced.
    list->SetSelectedIndex(row);
  }
  FEdit->clearFocus();
  // The keys go back to the page, not to whatever follows in the focus chain.
  if (focused) {
    if (QGraphicsView* view = PageView()) view->setFocus(Qt::OtherFocusReason);
  }
}

bool TCompositeComboBox::eventFilter(QObject* watched, QEvent* event) {
  // The edit box lies over the input and gets the release in place of the page. It is converted to
  // the box's coordinates and passed to MouseUp, which registers the press hook that typing also
  // needs.
  if (watched == FEdit && event->type() == QEvent::MouseButtonRelease && FInput != nullptr) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (QGraphicsView* view = PageView()) {
      const QPointF onView = FEdit->mapTo(view->viewport(), mouse->position());
      MouseUp(mouse->button(), mouse->modifiers(), mapFromScene(view->mapToScene(onView.toPoint())));
    }
  }
  return TFeskPanelGroupBase::eventFilter(watched, event);
}

void TCompositeComboBox::Resize() {
  TFeskPanelGroupBase::Resize();
  // Only at rest is the full height the closed height. During editing it includes the list, and
  // taking it over then would make the closed box as tall as the open one.
  if (!IsPreview() && !IsEditing()) FBaseHeight = Height();
  const bool listInside = FDropDown != nullptr && FDropDown->parentItem() == this;
  const bool up = IsEditing() && FPopupDirection == TPopupDirection::pdUp && listInside;
  const qreal top = up ? FDropDown->Height() : 0;
  // The input overlaps the button by one pixel so that their borders coincide. At a width of 200
  // the input is 177 wide and the button runs from 176 to 200.
  if (FInput != nullptr) FInput->SetBounds(QRectF(0, top, Width() - kComboButtonWidth + 1, FBaseHeight));
  if (FBtn != nullptr) {
    const float x = FInput != nullptr ? FInput->Width() - 1 : Width() - kComboButtonWidth;
    FBtn->SetBounds(QRectF(x, top, kComboButtonWidth, FBaseHeight));
  }
  if (FArrow != nullptr && FBtn != nullptr) {
    // This centres the arrow on whole pixels: on a button of 24 by 24 it sits at (8,9) with a size
    // of 8 by 6.
    FArrow->SetBounds(QRectF(std::trunc(FBtn->Width() / 2 - 4), std::trunc(FBtn->Height() / 2 - 3), 8, 6));
  }
  if (FDropDown == nullptr) return;
  FDropDown->SetWidth(Width());
  // The list open on the page keeps the place it opened at.
  if (!listInside) return;
  FDropDown->SetPosition(QPointF(0, up ? 0 : (FInput != nullptr ? FInput->Height() : FBaseHeight)));
  if (!IsEditing() && !IsPreview()) UpdateItemHeight();
}

}  // namespace tavlo
