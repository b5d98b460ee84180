/*
 * Implements a colour box whose drop-down combines swatch rows, a hex edit, an alpha slider, a
 * gradient editor and a picker. BuildPopup makes the drop-down on first opening, so code outside
 * it must cope with FPopup being null. Changes made in the parts mostly run through UpdateColor,
 * which records a recent colour, spreads the value with SyncSubControls and fires the events in
 * DoChange. DropDown places the popup inside the active form and hooks that form's mouse and
 * resize events; Close undoes this. The open box is registered in the colours manager, so other
 * code can close it.
 */
#include "properties/combo_color_box.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include "core/color_dropdown_close.h"
#include "foundation/clipboard.h"
#include "foundation/deferred_call.h"
#include "foundation/message_strs.h"
#include "properties/color_picker.h"
#include "properties/color_pictures.h"
#include "properties/color_selectors.h"
#include "toolkit/dialog_form.h"
#include "toolkit/form_ui_manager.h"
#include "toolkit/hint_manager.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {
constexpr int kPopupWidth = 282;
constexpr TAlphaColor kComboRgbMask = 0x00FFFFFFu;

// Replaces the alpha byte and clamps first: 0.5 gives 0x80, while 1.2 gives 0xFF instead of
// overflowing the byte.
TAlphaColor WithAlpha(TAlphaColor color, float alpha) {
  return (color & kComboRgbMask) | (static_cast<TAlphaColor>(std::nearbyint(std::clamp(alpha, 0.f, 1.f) * 255)) << 24);
}

}  // namespace

TLsComboColorBox::TLsComboColorBox(QWidget* parent) : TLsColorBox(parent) {
  resize(60, 22);
  setFocusPolicy(Qt::StrongFocus);
  FShowArrow = true;
  FStyle = TLsColorBoxInnerStyle::isInner;
}

TLsComboColorBox::~TLsComboColorBox() {
  // Unhooks from the form while this object is still whole, without firing OnCloseBox.
  Close(false);
  // The popup is parented to the form and not to this box, so destroying the box would not take it
  // along.
  delete FPopup;
}

// --- settings ---------------------------------------------------------------

void TLsComboColorBox::SetIsUseGradient(bool value) {
  FIsUseGradient = value;
  UpdatePopupLayout();
}

void TLsComboColorBox::SetIsUseAlpha(bool value) {
  FIsUseAlpha = value;
  // Before the first opening only the flag is kept; BuildPopup applies it by calling this setter
  // again at its end.
  if (!FPopup) return;
  FAlphaWorker->setVisible(value);
  FNullColorButton->setVisible(value);
}

void TLsComboColorBox::SetShowPicker(bool value) {
  FShowPicker = value;
  if (!FPopup) return;
  if (!FPicker) {
    FPicker = new TPicker(FButtonLayout);
    FPicker->OnClick = [this](QObject*) {
      // The drop-down closes before picking starts, and the picked colour comes back through
      // OnPickColorChanged while it is closed.
      Close(true);
      FPicker->Start();
    };
    FPicker->OnPickColorChanged = [this](QObject*, TAlphaColor color) {
      FPicker->Stop();
      DoColorChanged(color);
    };
  }
  // The button strip is 179 wide. A slider of 120 at x = 2 and three buttons of 18 end at 176;
  // shrinking the slider to 104 ends them at 160 and leaves room for the picker.
  FAlphaWorker->resize(value ? 104 : 120, 22);
  FPicker->setVisible(value);
  UpdatePopupLayout();
}

void TLsComboColorBox::SetExpandModes(TLsColorBoxExpandModes value) {
  FExpandModes = value;
  // The layout is refreshed before the event, so a handler sees the drop-down in its new size.
  UpdatePopupLayout();
  if (OnExpandModeChange) OnExpandModeChange(this);
}

void TLsComboColorBox::ToggleExpandMode(TLsColorBoxExpandMode mode) {
  TLsColorBoxExpandModes modes = FExpandModes;
  if (modes.Contains(mode)) modes.Exclude(mode);
  else modes.Include(mode);
  SetExpandModes(modes);
}

// Takes deep copies, so the caller's list may change or go away. A null list keeps the earlier
// copies.
void TLsComboColorBox::SetPrevColors(const TColorValueList* value) {
  if (!value) return;
  FPrevColors.clear();
  for (const auto& v : *value) FPrevColors.push_back(v->Clone());
}

// The pointer is stored, not copied, so the list must outlive this box or be replaced first. The
// same holds for the two local lists below.
void TLsComboColorBox::SetProjectFavoriteColors(TColorValueList* value) {
  FProjectFavoriteColors = value;
  if (FProjectFavColorSelector) FProjectFavColorSelector->SetColors(value);
}

void TLsComboColorBox::SetLocalFavoriteColors(TColorValueList* value) {
  FLocalFavoriteColors = value;
  if (FLocalFavColorSelector) FLocalFavColorSelector->SetColors(value);
}

void TLsComboColorBox::SetLocalRecentColors(TColorValueList* value) {
  FLocalRecentColors = value;
  if (FRecentColorSelector) FRecentColorSelector->SetColors(value);
}

void TLsComboColorBox::GetColorValue(TColorValue* value) const {
  if (!value) return;
  value->Color = FColor;
  value->FillKind = FFillKind;
  value->Gradient = FGradient;
}

void TLsComboColorBox::SetColorValue(const TColorValue* value) {
  if (!value) return;
  SetColor(value->Color);
  if (value->UseGradient) {
    SetFillKind(value->FillKind);
    // Assigned last, because DoColorChanged writes into FGradient as well and could overwrite an
    // earlier assignment.
    FGradient = value->Gradient;
  } else {
    SetFillKind(TColorFillKind::ftSolid);
  }
}

void TLsComboColorBox::AfterConstruction() { UpdatePopupLayout(); }

// --- the drop-down ----------------------------------------------------------

void TLsComboColorBox::ConnectSelector(TColorSelectorBase* selector) {
  selector->OnChanged = [this, selector](QObject*, TAlphaColor color, float alpha, bool mouse) {
    // A swatch without its own alpha reports -1 and takes the slider's value. The selector is
    // passed as sender so that it is not set again by its own change.
    UpdateColor(selector, WithAlpha(color, alpha == -1 ? SliderAlpha() : alpha), mouse, TNotifyChangeMode::cmChanged);
  };
  selector->OnHovered = [this](QObject*, TAlphaColor color, float alpha, bool) {
    // Hovering must not replace text the user is typing. Otherwise it previews in the edit and the
    // colour sample without committing.
    if (FColorEdit->IsEditting()) return;
    SyncSubControls(nullptr, WithAlpha(color, alpha == -1 ? SliderAlpha() : alpha), false);
  };
}

// Before the drop-down exists there is no slider, so the current colour's own alpha byte is used.
float TLsComboColorBox::SliderAlpha() const { return FAlphaWorker ? FAlphaWorker->Value() : AlphaOf(FColor) / 255.f; }

void TLsComboColorBox::BuildPopup() {
  FPopup = new QWidget;
  FPopup->setObjectName(QStringLiteral("colorBoxPopup"));
  FPopup->setAutoFillBackground(true);
  FPopup->setStyleSheet(QStringLiteral("#colorBoxPopup { background: #E0E0E0; border: 1px solid black; }"));
  FPopup->setAttribute(Qt::WA_StyledBackground);
  FPopup->resize(kPopupWidth, 300);
  FPopup->hide();

  FRecentColorSelector = new TRecentColorSelector(FPopup);
  FRecentColorSelector->resize(262, 16);
  FFillKindText = new QLabel(Msg(TFeskMessageID::msgColorFillKind), FPopup);
  FFillKindCombobox = new QComboBox(FPopup);
  FFillKindCombobox->addItem(Msg(TFeskMessageID::msgColorFillSolid));
  FFillKindCombobox->addItem(Msg(TFeskMessageID::msgColorFillLinearGradient));
  FGradientWorker = new TGradientWorker(FPopup);
  FBaseLayout = new QWidget(FPopup);
  FBaseLayout->resize(262, 22);
  FColorShower = new TLsColorBox(FBaseLayout);
  FColorShower->setGeometry(0, 0, 22, 22);
  FColorEdit = new TColorEdit(FBaseLayout);
  FColorEdit->setGeometry(23, 0, 60, 22);
  // Six characters hold RRGGBB; the alpha comes from the slider.
  FColorEdit->setMaxLength(6);
  FButtonLayout = new QWidget(FBaseLayout);
  FButtonLayout->setGeometry(83, 0, 262 - 83, 22);
  FAlphaWorker = new TAlphaWorker(FButtonLayout);
  FAlphaWorker->setGeometry(2, 0, 120, 22);
  auto makeButton = [this](const char* picture) {
    auto* b = new TLSSpeedButton(FButtonLayout);
    b->resize(18, 18);
    b->SetBitmapSize(16);
    b->SetBitmap(ColorBoxPicture(QString::fromLatin1(picture)));
    return b;
  };
  FMoreButton = makeButton("color_box_advColor");
  FCopyButton = makeButton("color_box_copy");
  FNullColorButton = makeButton("color_box_nullColor");
  FColorGrid = new TColorSelector(FPopup);
  FAdvPanel = new TAdvColorPanel(FPopup);
  FProjectFavColorSelector = new TFavColorSelector(FPopup);
  FProjectFavColorSelector->resize(262, 50);
  FProjectFavColorSelector->SetComboColorBox(this);
  FProjectFavColorSelector->OnColorsEdited = [this](TUsefulColorSelector*) {
    if (OnProjectFavoritesEdited) OnProjectFavoritesEdited(this);
  };
  FLocalFavColorSelector = new TFavColorSelector(FPopup);
  FLocalFavColorSelector->resize(262, 40);
  FLocalFavColorSelector->SetComboColorBox(this);
  FProjectFavPanelSwithButton = new QLabel(FPopup);
  FLocalFavPanelSwithButton = new QLabel(FPopup);
  FProjectFavPanelSwithButton->resize(16, 16);
  FLocalFavPanelSwithButton->resize(16, 16);
  FProjectFavPanelSwithLabel = new QLabel(Msg(TFeskMessageID::msgColorProjectFav), FPopup);
  FLocalFavPanelSwithLabel = new QLabel(Msg(TFeskMessageID::msgColorLocalFav), FPopup);
  FFavPanelSplitLine = new QWidget(FPopup);
  FFavPanelSplitLine->setStyleSheet(QStringLiteral("background: #C0C0C0;"));
  FFavPanelSplitLine->setAttribute(Qt::WA_StyledBackground);

  // Connecting the selectors before they get their colour is harmless, as their SetColor fires no
  // events.
  for (TColorSelectorBase* s : std::initializer_list<TColorSelectorBase*>{
           FColorGrid, FRecentColorSelector, FProjectFavColorSelector, FLocalFavColorSelector})
    ConnectSelector(s);
  FRecentColorSelector->SetColors(FLocalRecentColors);
  FProjectFavColorSelector->SetColors(FProjectFavoriteColors);
  FLocalFavColorSelector->SetColors(FLocalFavoriteColors);

  // The parts start from the box's state, before they report anything to it.
  for (TColorSelectorBase* s : std::initializer_list<TColorSelectorBase*>{
           FColorGrid, FRecentColorSelector, FProjectFavColorSelector, FLocalFavColorSelector})
    s->SetColor(FColor);
  FAdvPanel->SetColor(FColor);
  FAlphaWorker->SetValue(AlphaOf(FColor) / 255.f);
  FFillKindCombobox->setCurrentIndex(FFillKind == TColorFillKind::ftGradient ? 1 : 0);
  FGradientWorker->SetGradient(FGradient);
  SyncSubControls(nullptr, FColor, false);

  FColorEdit->OnColorChanged = [this](QObject*, TAlphaColor color, float, bool) {
    // The edit supplies RGB alone, so the slider's alpha is added before the colour goes on.
    UpdateColor(FColorEdit, WithAlpha(color, SliderAlpha()), false, TNotifyChangeMode::cmChanged);
  };
  FColorEdit->OnTestColorChanged = [this](QObject*, TAlphaColor color, float, bool) {
    // An unfinished entry shows in the colour sample and changes nothing else.
    FColorShower->SetColor(WithAlpha(color, SliderAlpha()));
  };
  // While the slider moves, the colour is committed and spread to the other parts, but DoChange is
  // not called. Listeners of the box hear of it once the slider reports OnChanged.
  FAlphaWorker->OnChanging = [this](QObject*, float v) { SyncSubControls(FAlphaWorker, WithAlpha(FColor, v), true); };
  FAlphaWorker->OnChanged = [this](QObject*, float v) {
    UpdateColor(FAlphaWorker, WithAlpha(FColor, v), false, TNotifyChangeMode::cmChanged);
  };
  FGradientWorker->OnSelectChanged = [this](QObject*) {
    const TAlphaColor c = FGradientWorker->GradientColor();
    UpdateColor(FGradientWorker, c, false, TNotifyChangeMode::cmChanged);
    FAlphaWorker->SetValue(AlphaOf(c) / 255.f);
  };
  FGradientWorker->OnAngleChanged = [this](QObject*) { SetGradient(FGradientWorker->Gradient()); };
  FAdvPanel->OnChanging = [this](QObject*) {
    UpdateColor(FAdvPanel, FAdvPanel->Color(), false, TNotifyChangeMode::cmChanging);
  };
  FAdvPanel->OnChanged = [this](QObject*, bool mouse) {
    UpdateColor(FAdvPanel, FAdvPanel->Color(), mouse, TNotifyChangeMode::cmChanged);
  };
  // The activated signal comes from a user's choice and not from setCurrentIndex, so
  // DoColorChanged and DoGradientChanged can set the index without coming back here.
  connect(FFillKindCombobox, &QComboBox::activated, this, [this](int index) {
    if (index == 1) {
      FFillKind = TColorFillKind::ftGradient;
      // Switching to a gradient puts the shown colour into the editor's current stop; switching
      // back to solid takes that stop's colour.
      FGradientWorker->SetGradientColor(FColorShower->Color());
      DoGradientChanged(FGradientWorker->Gradient());
    } else {
      FFillKind = TColorFillKind::ftSolid;
      FColorShower->SetColor(FGradientWorker->GradientColor());
      DoColorChanged(FGradientWorker->GradientColor());
    }
    UpdatePopupLayout();
  });
  FNullColorButton->OnClick = [this](QObject*) {
    // Clears the alpha and keeps the RGB: 0xFF336699 becomes 0x00336699. The recent list still
    // stores it as opaque, since AddRecentColor sets the alpha byte itself.
    UpdateColor(FNullColorButton, FColor & kComboRgbMask, true, TNotifyChangeMode::cmChanged);
  };
  FCopyButton->OnClick = [this](QObject*) { SetClipboardText(ColorToHexDigits(FColor)); };
  FMoreButton->OnClick = [this](QObject*) { ToggleExpandMode(TLsColorBoxExpandMode::emAdvance); };
  // Plain labels have no click signal, so their mouse releases are caught in eventFilter.
  for (QLabel* l : {FProjectFavPanelSwithButton, FProjectFavPanelSwithLabel, FLocalFavPanelSwithButton,
                    FLocalFavPanelSwithLabel})
    l->installEventFilter(this);

  // These setters did nothing to the parts while FPopup was null. Calling them again applies the
  // stored flags, and the first also creates the picker.
  SetShowPicker(FShowPicker);
  SetIsUseAlpha(FIsUseAlpha);
  UpdatePopupLayout();
}

// Gives the top of the area below the colour grid. With recent colours and the fill row it is 290,
// matching a row at 10, fill kind at 36, edit line at 68 and a 180 high grid at 100, plus a margin
// of 10. Hiding the fill row gives 258, and showing the gradient editor gives 336. These constants
// must follow any change to the positions in UpdatePopupLayout.
int TLsComboColorBox::LowerSectionsTop() const {
  int t = FShowRecentColors ? 290 : 270;
  if (!FIsUseGradient) t -= 32;
  else if (FFillKind == TColorFillKind::ftGradient) t += 46;
  return t;
}

// Recomputes the whole arrangement from the flags, so it can be called after any setting changes;
// it does nothing until the drop-down is built.
void TLsComboColorBox::UpdatePopupLayout() {
  if (!FPopup) return;
  // Buttons after the slider, left to right.
  int bx = FAlphaWorker->isHidden() ? 2 : FAlphaWorker->x() + FAlphaWorker->width();
  for (TLSSpeedButton* b : {FMoreButton, FCopyButton, FNullColorButton, static_cast<TLSSpeedButton*>(FPicker)}) {
    // The picker is null until SetShowPicker has created it.
    if (!b || b->isHidden()) continue;
    b->move(bx, 2);
    bx += b->width();
  }

  FRecentColorSelector->move(10, 10);
  FRecentColorSelector->setVisible(FShowRecentColors);
  // The row of 16 plus margins above and below puts the next part at 36.
  int y = FShowRecentColors ? FRecentColorSelector->height() + 20 : 10;
  const bool gradient = FFillKind == TColorFillKind::ftGradient;
  FFillKindText->setVisible(FIsUseGradient);
  FFillKindCombobox->setVisible(FIsUseGradient);
  if (FIsUseGradient) {
    FFillKindText->setGeometry(10, y, 60, 22);
    FFillKindCombobox->setGeometry(70, y, 202, 22);
    y += 32;
    FGradientWorker->setVisible(gradient);
    if (gradient) {
      FGradientWorker->setGeometry(10, y, 262, 36);
      y += 46;
    }
  } else {
    FGradientWorker->hide();
  }
  FBaseLayout->move(10, y);
  y += 32;
  FColorGrid->setGeometry(10, y, 262, FColorGrid->height());

  const int t = LowerSectionsTop();
  const bool adv = FExpandModes.Contains(TLsColorBoxExpandMode::emAdvance);
  const bool proj = FExpandModes.Contains(TLsColorBoxExpandMode::emFavorite);
  const bool glob = FExpandModes.Contains(TLsColorBoxExpandMode::emGlobalFavorite);
  FAdvPanel->setVisible(adv);
  FProjectFavColorSelector->setVisible(proj);
  FLocalFavColorSelector->setVisible(glob);
  const int a = adv ? 128 : 0;
  FAdvPanel->move(10, t);
  // The 20 pixels hold the heading line of the project favourites. When they are collapsed, the
  // local favourites start at 40 to clear both headings.
  FProjectFavColorSelector->move(10, t + a + 20);
  const int projBottom = FProjectFavColorSelector->y() + FProjectFavColorSelector->height();
  FLocalFavColorSelector->move(10, proj ? projBottom + 20 : t + a + 40);
  FFavPanelSplitLine->setGeometry(10, FLocalFavColorSelector->y() - 20, FProjectFavColorSelector->width(), 1);

  const int advBottom = FAdvPanel->y() + FAdvPanel->height();
  // The headings sit just above their sections, which means below the advanced panel when it is
  // open. The second heading follows the project section or stands 20 below the first.
  FProjectFavPanelSwithButton->move(4, (adv ? advBottom : t) + 2);
  FLocalFavPanelSwithButton->move(4, proj ? projBottom + 2 : FProjectFavPanelSwithButton->y() + 20);
  for (auto [picture, label, shown] : {std::make_tuple(FProjectFavPanelSwithButton, FProjectFavPanelSwithLabel, proj),
                                       std::make_tuple(FLocalFavPanelSwithButton, FLocalFavPanelSwithLabel, glob)}) {
    label->adjustSize();
    label->move(picture->x() + picture->width() + 2, picture->y() + (picture->height() - label->height()) / 2);
    picture->setPixmap(ColorBoxPicture(QString::fromLatin1(shown ? "color_box_up" : "color_box_down")));
  }
  // Hides the headings and the line, not the favourite rows, whose visibility depends on the
  // expand modes.
  for (QWidget* w : std::initializer_list<QWidget*>{FProjectFavPanelSwithButton, FLocalFavPanelSwithButton,
                                                    FProjectFavPanelSwithLabel, FLocalFavPanelSwithLabel,
                                                    FFavPanelSplitLine})
    w->setVisible(FShowFavoriteColors);

  int h;
  // The lowest expanded section sets the height, and the corrections below reserve space for
  // headings still under it. With the top at 290, favourites shown and nothing expanded, the
  // result is 290 + 10 + 40 = 340.
  if (glob) h = FLocalFavColorSelector->y() + FLocalFavColorSelector->height() + 10;
  else if (proj) h = projBottom + 20;
  else if (adv) h = advBottom + 20;
  else h = t;
  if (FShowFavoriteColors) {
    if (!glob) h += 10;
    if (adv && !proj && !glob) h += 20;
    else if (!proj && !glob) h += 40;
  } else if (adv) {
    h -= 10;
  }
  FPopup->resize(kPopupWidth, h);
  UpdatePopupPosition();
}

void TLsComboColorBox::UpdatePopupPosition() {
  // There is no form while the drop-down is closed, so layout changes made then leave it where it
  // is.
  if (!FPopup || !FCurrentActiveForm) return;
  QWidget* form = FCurrentActiveForm;
  const QPoint topLeft = mapTo(form, QPoint(0, 0));
  int x = topLeft.x();
  int y = topLeft.y() + height();
  // Opens above the box when there is no room below. In a form 600 high, a box at y = 400 with
  // height 22 and a popup of 340 would end at 762, so the popup goes to y = 60. If that is above
  // the form's edge, y becomes 1.
  if (y + FPopup->height() > form->height()) y = topLeft.y() - FPopup->height();
  if (x + FPopup->width() > form->width()) x = form->width() - FPopup->width();
  if (y < 0) y = 1;
  FPopup->move(x, y);
}

bool TLsComboColorBox::IsDroppedDown() const { return FPopup && FCurrentActiveForm && FPopup->isVisible(); }

void TLsComboColorBox::DropDown(bool IsDispatchEvent) {
  QWidget* form = QApplication::activeWindow();
  if (!form) form = window();
  if (!form) return;
  if (!FPopup) BuildPopup();
  // Kept in form coordinates, the same as FPopup's geometry, for the hit tests in FormMouseDown.
  FStateButtonRect = QRect(mapTo(form, QPoint(0, 0)), size());
  // Must be set before UpdatePopupLayout, because UpdatePopupPosition returns early without a
  // form.
  FCurrentActiveForm = form;
  // setParent hides the widget, so show() has to come after it.
  FPopup->setParent(form);
  UpdatePopupLayout();
  FPopup->show();
  FPopup->raise();
  GetColorsManager().SetCurrentColorBox(this);
  FHookManager = &FormUIManagerOf(form);
  // Remembered while the form is intact; Close compares it with a new cast to recognise a dialog
  // that is being destroyed.
  FHookedOnDialog = qobject_cast<TFrmDialogBase*>(form) != nullptr;
  FHookManager->HookMouseDown(MakeHook<TMouseEvent>(this, &TLsComboColorBox::FormMouseDown));
  FHookManager->HookFormResize(MakeHook<TFormNotifyEvent>(this, &TLsComboColorBox::FormResize));
  if (IsDispatchEvent && OnPopupBox) OnPopupBox(this);
}

void TLsComboColorBox::Close(bool IsDispatchEvent) {
  // Looks at the slot directly, so closing during shutdown does not create a new manager. Another
  // box that has opened since stays registered.
  if (ColorsManagerInstance() && ColorsManagerInstance()->CurrentColorBox() == this)
    ColorsManagerInstance()->SetCurrentColorBox(nullptr);
  if (FHookManager) {
    // A dialog being destroyed has already freed its manager with its members.
    const bool managerGone = FHookedOnDialog && !qobject_cast<TFrmDialogBase*>(FCurrentActiveForm.data());
    if (!managerGone) {
      FHookManager->UnHookMouseDown(MakeHook<TMouseEvent>(this, &TLsComboColorBox::FormMouseDown));
      FHookManager->UnHookFormResize(MakeHook<TFormNotifyEvent>(this, &TLsComboColorBox::FormResize));
    }
    FHookManager = nullptr;
  }
  // Nothing is open, so a repeated Close ends here without a second OnCloseBox.
  if (!FCurrentActiveForm || !FPopup) {
    FCurrentActiveForm = nullptr;
    return;
  }
  FPopup->hide();
  // The state is cleared before the event, so a handler already sees the box as closed and may
  // open it again.
  FCurrentActiveForm = nullptr;
  FStateButtonRect = QRect();
  if (IsDispatchEvent && OnCloseBox) OnCloseBox(this);
}

void TLsComboColorBox::FormMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
  if (FStateButtonRect.isEmpty()) return;
  const QPointF p(x, y);
  if (FPopup && QRectF(FPopup->geometry()).contains(p)) return;
  // A press on the box itself is left to mousePressEvent. Closing here too would make that handler
  // find the drop-down closed and open it again.
  if (QRectF(FStateButtonRect).contains(p)) return;
  Close(true);
}

void TLsComboColorBox::FormResize(QObject*) { Close(true); }

bool TLsComboColorBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == FProjectFavPanelSwithButton || watched == FProjectFavPanelSwithLabel)
      ToggleExpandMode(TLsColorBoxExpandMode::emFavorite);
    else if (watched == FLocalFavPanelSwithButton || watched == FLocalFavPanelSwithLabel)
      ToggleExpandMode(TLsColorBoxExpandMode::emGlobalFavorite);
  }
  // The release is passed on after toggling, so the labels still receive it.
  return TLsColorBox::eventFilter(watched, event);
}

void TLsComboColorBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (IsDroppedDown()) Close(true);
  else DropDown(false);
}

// --- colour flow ------------------------------------------------------------

void TLsComboColorBox::UpdateColor(QObject* Sender, TAlphaColor AColor, bool IsCauseByMouse,
                                   TNotifyChangeMode ChangeMode) {
  // If the sender is deleted before a deferred run, this becomes null and no part is skipped in
  // the synchronisation.
  QPointer<QObject> sender(Sender);
  auto steps = [this, sender, AColor, ChangeMode] {
    // The recent list is updated before SyncSubControls, so its SetColor can find the new swatch.
    // Changes still in progress are not recorded, which keeps a drag from filling the list.
    if (ChangeMode == TNotifyChangeMode::cmChanged && FRecentColorSelector)
      FRecentColorSelector->AddRecentColor(AColor);
    SyncSubControls(sender, AColor, true);
    DoChange(ChangeMode);
    update();
  };
  if (!IsCauseByMouse) {
    steps();
    return;
  }
  // A mouse-caused change waits for the mouse handling to finish; others
  // arriving meanwhile are dropped.
  if (FSyncThreadDoing) return;
  FSyncThreadDoing = true;
  // The box may be destroyed while the call waits; steps holds a plain this, so it must not run in
  // that case.
  QPointer<TLsComboColorBox> alive(this);
  CallBySyncThread([alive, steps] {
    if (!alive) return;
    steps();
    alive->FSyncThreadDoing = false;
  });
}

// Without IsCommit this is a preview that touches the edit and the colour sample. With it, FColor
// changes and the other parts follow, except the sender, which already has the value and would
// otherwise be set in the middle of its own event.
void TLsComboColorBox::SyncSubControls(QObject* Sender, TAlphaColor AColor, bool IsCommit) {
  if (FColorEdit) {
    FColorEdit->SetColor(AColor);
    FColorShower->SetColor(AColor);
  }
  if (!IsCommit) return;
  GetHintManager().SetHint(this, QStringLiteral("#") + ColorToHexDigits(AColor));
  FColor = AColor;
  // The hint and FColor are updated even when the drop-down was never built.
  if (!FPopup) return;
  for (TColorSelectorBase* s : std::initializer_list<TColorSelectorBase*>{
           FColorGrid, FProjectFavColorSelector, FLocalFavColorSelector, FRecentColorSelector}) {
    if (s != Sender) s->SetColor(AColor);
  }
  if (Sender != FAdvPanel) FAdvPanel->SetColor(AColor);
  if (Sender != FAlphaWorker) FAlphaWorker->SetValue(AlphaOf(AColor) / 255.f);
  // In gradient mode the new colour goes to the editor's current stop, and the resulting gradient
  // is then set on the box.
  if (FFillKind == TColorFillKind::ftGradient && Sender != FGradientWorker) {
    FGradientWorker->SetGradientColor(AColor);
    SetGradient(FGradientWorker->Gradient());
  }
}

void TLsComboColorBox::DoChange(TNotifyChangeMode ChangeMode) {
  if (ChangeMode == TNotifyChangeMode::cmChanged) {
    if (OnChanged) OnChanged(this);
    // The copies are updated after OnChanged, so a handler can still read the former colours from
    // them. Changes in progress leave them alone.
    for (auto& prev : FPrevColors) {
      prev->Color = FColor;
      prev->FillKind = FFillKind;
      prev->Gradient = FGradient;
    }
  } else if (OnChanging) {
    OnChanging(this);
  }
}

void TLsComboColorBox::DoColorChanged(TAlphaColor AColor) {
  TLsColorBox::DoColorChanged(AColor);
  if (FPopup) {
    FFillKindCombobox->setCurrentIndex(0);
    FGradientWorker->SetGradientColor(AColor);
    // The gradient is kept in step with a solid colour, so switching the fill kind later starts
    // from it.
    FGradient = FGradientWorker->Gradient();
  } else {
    // The drop-down is made on its first opening; before it, the colour is the start stop.
    FGradient.Color = AColor;
  }
  // A null sender makes all the parts take the colour, whichever of them it came from.
  SyncSubControls(nullptr, AColor, true);
  DoChange(TNotifyChangeMode::cmChanged);
}

void TLsComboColorBox::DoGradientChanged(const TFillGradient& AGradient) {
  TLsColorBox::DoGradientChanged(AGradient);
  if (FPopup) {
    FGradientWorker->SetGradient(AGradient);
    // Passing the gradient editor as sender keeps the colour from being written back into it.
    // FColor becomes the colour of its current stop.
    SyncSubControls(FGradientWorker, FGradientWorker->GradientColor(), true);
    FFillKindCombobox->setCurrentIndex(1);
  }
  DoChange(TNotifyChangeMode::cmChanged);
}

// --- the store's side --------------------------------------------------------

void TFeskColorsManager::Close() {
  // The box clears FCurrentColorBox itself inside Close, so the pointer needs no reset here.
  if (FCurrentColorBox) FCurrentColorBox->Close(true);
}

void RegisterColorsManagerClose() {
  SetCloseColorDropDownProc([] {
    // The slot is checked at the time of the call, so the callback stays valid after
    // FreeColorsManager and then does nothing.
    if (ColorsManagerInstance()) ColorsManagerInstance()->Close();
  });
}

}  // namespace tavlo
