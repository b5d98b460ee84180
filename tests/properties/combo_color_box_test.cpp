/*
 * Exercises the colour box and its drop-down on live widgets: the colour and gradient state, where
 * the popup lands, what closes it, and how picked colours reach the recent and favourite lists.
 * Cases act through simulated clicks or direct calls, and counters on OnChanged and OnCloseBox
 * show which events were raised. Colour changes made with the mouse in the drop-down are applied
 * later from the event queue, so those cases wait for the new colour before checking. The open
 * state also shows in the shared store as GetIsPopup, so freeing that store keeps cases apart.
 */
#include "properties/combo_color_box.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "core/app_status.h"
#include "core/color_dropdown_close.h"
#include "properties/color_picker.h"
#include "properties/color_selectors.h"
#include "support/test_environment.h"
#include "toolkit/dialog_form.h"
#include "toolkit/form_ui_manager.h"
#include "toolkit/speed_button.h"

namespace tavlo {
namespace {

class ComboColorBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeColorsManager();
    window_.resize(600, 400);
    // The window is the parent and deletes the box when the fixture goes away.
    box_ = new TLsComboColorBox(&window_);
    box_->move(10, 10);
    box_->OnChanged = [this](QObject*) { ++changed_; };
    box_->OnCloseBox = [this](QObject*) { ++closed_; };
    window_.show();
  }
  void TearDown() override {
    // Closes while box and store both still exist, so that no open drop-down is left when the
    // store is freed.
    box_->Close(false);
    FreeColorsManager();
  }

  void Open() {
    box_->DropDown(false);
    // A failed ASSERT returns from this helper only; the calling case records the failure and runs
    // on.
    ASSERT_TRUE(box_->IsDroppedDown());
  }

  // A mouse-down as the window's own pass reports it, in window coordinates.
  void WindowMouseDown(QPoint p) {
    GetRootUI().GetManager().ExecHookMouseDown(Qt::LeftButton, {}, float(p.x()), float(p.y()));
  }

  QWidget window_;
  TLsComboColorBox* box_ = nullptr;
  int changed_ = 0;
  int closed_ = 0;
};

TEST_F(ComboColorBoxTest, SetColorRaisesOnlyForANewColourAndMakesTheFillSolid) {
  box_->SetColor(0xFF112233u);
  box_->SetGradient(TFillGradient{0xFFFF0000u, 0xFF0000FFu, 0, 1, 90});
  ASSERT_EQ(box_->FillKind(), TColorFillKind::ftGradient);
  // The setup calls above may have raised OnChanged too, so counting starts here.
  changed_ = 0;
  box_->SetColor(0xFF112233u);
  EXPECT_EQ(changed_, 0);
  EXPECT_EQ(box_->FillKind(), TColorFillKind::ftGradient);
  box_->SetColor(0xFF445566u);
  // At least one event is required; the exact number per change is not fixed by this case.
  EXPECT_GE(changed_, 1);
  EXPECT_EQ(box_->FillKind(), TColorFillKind::ftSolid);

  TColorValue value;
  value.Color = 0xFF778899u;
  value.FillKind = TColorFillKind::ftGradient;
  value.Gradient = TFillGradient{1, 2, 0, 1, 45};
  // FillKind says gradient, but UseGradient has not been set, and that flag decides: the box takes
  // the value as solid. Once the flag is set below, the same gradient is applied.
  box_->SetColorValue(&value);
  EXPECT_EQ(box_->FillKind(), TColorFillKind::ftSolid);
  value.UseGradient = true;
  value.Color = 0xFF000001u;
  box_->SetColorValue(&value);
  EXPECT_EQ(box_->FillKind(), TColorFillKind::ftGradient);
  EXPECT_EQ(box_->Gradient(), value.Gradient);
  TColorValue back;
  box_->GetColorValue(&back);
  EXPECT_TRUE(back.IsEqual(&value));
}

TEST_F(ComboColorBoxTest, NoColourKeepsTheRgbOverTheCheckerboardAndCopyGivesSixDigits) {
  box_->resize(60, 22);
  box_->SetColor(0xFF3366CCu);
  const QPoint probe(6, 6);
  EXPECT_EQ(box_->grab().toImage().pixelColor(probe), QColor(0x33, 0x66, 0xCC));
  Open();
  QTest::mouseClick(box_->NullColorButton(), Qt::LeftButton, {}, QPoint(5, 5));
  // "No colour" clears only the alpha byte, so 0xFF3366CC becomes 0x003366CC and the RGB part can
  // still be used later.
  ASSERT_TRUE(test::WaitUntil([&] { return box_->Color() == 0x003366CCu; }, 20000));
  // With zero alpha the checkerboard shows through, and the probe may fall on a white or a light
  // grey square.
  const QColor shown = box_->grab().toImage().pixelColor(probe);
  EXPECT_TRUE(shown == QColor(Qt::white) || shown == QColor(0xD3, 0xD3, 0xD3)) << shown.name().toStdString();

  // The half-transparent alpha 0x80 must not turn up in the copied text, which holds the RGB
  // digits only.
  box_->SetColor(0x803366CCu);
  QTest::mouseClick(box_->CopyButton(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "3366CC");
}

struct PlaceCase {
  QPoint boxAt;
  bool upwards;
  bool pulledIn;
};

TEST_F(ComboColorBoxTest, DropDownOpensUpwardsNearTheBottomAndStaysInsideOnTheRight) {
  // The window is 600 by 400 and the popup 282 wide. A box at x = 560 would push the popup's right
  // edge to 842, so it is moved left to 600 - 282 = 318. The last case combines this with opening
  // upwards.
  for (const PlaceCase& c : {PlaceCase{{10, 10}, false, false}, PlaceCase{{10, 370}, true, false},
                             PlaceCase{{560, 10}, false, true}, PlaceCase{{560, 200}, true, true}}) {
    box_->move(c.boxAt);
    Open();
    const QRect popup = box_->Popup()->geometry();
    EXPECT_EQ(popup.width(), 282);
    // Opening upwards puts the popup's bottom edge on the top of the box. If the popup is taller
    // than the space above, its top stays at 1 instead of leaving the window.
    if (c.upwards) EXPECT_EQ(popup.y(), std::max(1, c.boxAt.y() - popup.height())) << c.boxAt.y();
    else EXPECT_EQ(popup.y(), c.boxAt.y() + box_->height());
    EXPECT_EQ(popup.x(), c.pulledIn ? 600 - 282 : c.boxAt.x());
    EXPECT_GE(popup.y(), 1);
    box_->Close(false);
  }
}

TEST_F(ComboColorBoxTest, ClicksInsideKeepTheDropDownAndClicksElsewhereCloseIt) {
  // Connects the CloseColorDropDown call used at the end of this case to the store.
  RegisterColorsManagerClose();
  int popups = 0;
  box_->OnPopupBox = [&](QObject*) { ++popups; };
  QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(box_->IsDroppedDown());
  EXPECT_EQ(popups, 0);
  EXPECT_TRUE(GetColorsManager().GetIsPopup());

  WindowMouseDown(box_->Popup()->geometry().center());
  // A press on the box has to be left to the box's own toggle. If the window hook closed the
  // drop-down first, the click that follows would open it again.
  WindowMouseDown(box_->geometry().center());
  EXPECT_TRUE(box_->IsDroppedDown());
  EXPECT_EQ(closed_, 0);
  WindowMouseDown(QPoint(590, 390));
  EXPECT_FALSE(box_->IsDroppedDown());
  EXPECT_EQ(closed_, 1);
  EXPECT_FALSE(GetColorsManager().GetIsPopup());

  // The box itself toggles; a later window click finds no hook left.
  QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(box_->IsDroppedDown());
  QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(box_->IsDroppedDown());
  EXPECT_EQ(closed_, 2);
  WindowMouseDown(QPoint(590, 390));
  EXPECT_EQ(closed_, 2);

  // Groups clearing their selection close it through the registered point.
  box_->DropDown(true);
  // DropDown(true) raises OnPopupBox, whereas the mouse click at the start of the case did not.
  EXPECT_EQ(popups, 1);
  CloseColorDropDown();
  EXPECT_FALSE(box_->IsDroppedDown());
  EXPECT_EQ(closed_, 3);
  // With nothing open the call does nothing and raises no second close event.
  CloseColorDropDown();
  EXPECT_EQ(closed_, 3);
}

TEST_F(ComboColorBoxTest, PopupHeightFollowsTheExpandedSections) {
  box_->SetShowFavoriteolors(true);
  Open();
  const int t = box_->LowerSectionsTop();
  EXPECT_EQ(t, 270);
  EXPECT_EQ(box_->Popup()->height(), t + 50);
  int expandEvents = 0;
  box_->OnExpandModeChange = [&](QObject*) { ++expandEvents; };
  box_->SetExpandModes({TLsColorBoxExpandMode::emAdvance});
  // Expanding one section resizes the open popup at once: 270 + 128 + 20 + 10 + 20 = 448, up from
  // 320.
  EXPECT_EQ(box_->Popup()->height(), t + 128 + 20 + 10 + 20);
  EXPECT_EQ(expandEvents, 1);
  box_->SetShowFavoriteolors(false);
  box_->SetIsUseGradient(false);
  // With favourites and the gradient both switched off, the lower sections start 32 pixels higher,
  // at 238 instead of 270, and the total height becomes 376.
  EXPECT_EQ(box_->LowerSectionsTop(), 238);
  EXPECT_EQ(box_->Popup()->height(), 238 + 128 + 20 - 10);
}

TEST_F(ComboColorBoxTest, ASecondMouseChangeWhileOneIsPendingIsDropped) {
  TColorValueList recent;
  box_->SetLocalRecentColors(&recent);
  box_->SetShowRecentColors(true);
  Open();
  box_->UpdateColor(nullptr, 0xFFFF0000u, true, TNotifyChangeMode::cmChanged);
  box_->UpdateColor(nullptr, 0xFF0000FFu, true, TNotifyChangeMode::cmChanged);
  // Neither call has been applied yet: the first waits in the event queue and the second is
  // dropped because of it.
  EXPECT_TRUE(recent.empty());
  ASSERT_TRUE(test::WaitUntil([&] { return box_->Color() == 0xFFFF0000u; }, 20000));
  // Queued calls run in order: a kept second change would land before this one.
  box_->UpdateColor(nullptr, 0xFF00FF00u, true, TNotifyChangeMode::cmChanged);
  ASSERT_TRUE(test::WaitUntil([&] { return box_->Color() == 0xFF00FF00u; }, 20000));
  // Red and green are recorded, newest first, and the blue change left no entry.
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0]->Color, 0xFF00FF00u);
  EXPECT_EQ(recent[1]->Color, 0xFFFF0000u);
}

TEST_F(ComboColorBoxTest, DropDownIsBuiltOnFirstOpen) {
  EXPECT_EQ(box_->Popup(), nullptr);
  // Colour and expand modes are set while there is no drop-down, so the first open has to copy
  // both into the newly built controls.
  box_->SetColor(0xFF336699u);
  box_->SetExpandModes({TLsColorBoxExpandMode::emAdvance});
  EXPECT_EQ(box_->Popup(), nullptr);
  Open();
  EXPECT_EQ(box_->ColorEdit()->text(), "336699");
  EXPECT_EQ(box_->AdvPanel()->Color(), 0xFF336699u);
  EXPECT_FALSE(box_->AdvPanel()->isHidden());
}

TEST_F(ComboColorBoxTest, PickerClosesTheDropDownAndItsColourBecomesTheBoxColour) {
  // Starts from a new status object, so a state left by another test cannot affect the asSuspend
  // and asNormal checks.
  FreeAppStatusManager();
  // Gives the window a known plain background, 0x204080, for the picker to read.
  window_.setStyleSheet(QStringLiteral("background: #204080;"));
  box_->SetShowPicker(true);
  box_->SetColor(0xFFFFFFFFu);
  Open();
  ASSERT_NE(box_->Picker(), nullptr);
  EXPECT_FALSE(box_->Picker()->isHidden());
  QTest::mouseClick(box_->Picker(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(box_->IsDroppedDown());
  EXPECT_EQ(closed_, 1);
  // The pick panel outlives the closed drop-down and holds the application in asSuspend until the
  // pick is finished.
  ASSERT_NE(box_->Picker()->PickPanel(), nullptr);
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asSuspend);

  QWidget* panel = box_->Picker()->PickPanel();
  // The point (500, 300) lies on plain background, well away from the box. The release goes
  // straight to the panel, and sendEvent returns only after it has been handled, so the results
  // can be checked without waiting.
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(500, 300), panel->mapToGlobal(QPointF(500, 300)),
                 Qt::LeftButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(panel, &up);
  EXPECT_EQ(box_->Color(), 0xFF204080u);
  EXPECT_EQ(box_->Picker()->PickPanel(), nullptr);
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  FreeAppStatusManager();
}

TEST(ComboColorBoxDialogTest, InADialogItsOwnHooksCloseTheDropDown) {
  auto* dialog = new TFrmDialogBase;
  dialog->resize(500, 500);
  auto* box = new TLsComboColorBox(dialog->ContentArea());
  box->move(5, 5);
  int closed = 0;
  box->OnCloseBox = [&](QObject*) { ++closed; };
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  box->DropDown(false);
  ASSERT_TRUE(box->IsDroppedDown());
  // The popup belongs to the dialog, not to the content area holding the box, so its geometry is
  // already in the dialog coordinates used for the clicks below.
  ASSERT_EQ(box->Popup()->parentWidget(), dialog);
  const QPoint inside = box->Popup()->geometry().center();
  // Clicking the window handle instead of a widget sends the press through the dialog's own event
  // path, where its hooks see it.
  QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, inside);
  EXPECT_TRUE(box->IsDroppedDown());
  QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, QPoint(495, 495));
  EXPECT_FALSE(box->IsDroppedDown());
  EXPECT_EQ(closed, 1);

  // Freed while open: the box must not reach the dialog's freed hook manager.
  box->DropDown(false);
  ASSERT_TRUE(box->IsDroppedDown());
  delete dialog;
  EXPECT_FALSE(GetColorsManager().GetIsPopup());
  FreeColorsManager();
}

TEST(ComboColorBoxLifetimeTest, TheFormMayFreeTheDropDownBeforeTheBox) {
  auto* form = new QWidget;
  form->resize(400, 400);
  auto* box = new TLsComboColorBox(form);
  form->show();
  box->DropDown(false);
  ASSERT_TRUE(GetColorsManager().GetIsPopup());
  // A QPointer turns null when its widget is destroyed, so it can be tested after the form is
  // gone.
  QPointer<QWidget> popup = box->Popup();
  // The box moves into a container made after the drop-down, so the form frees
  // the drop-down first.
  auto* later = new QWidget(form);
  box->setParent(later);
  delete form;
  EXPECT_TRUE(popup.isNull());
  EXPECT_FALSE(GetColorsManager().GetIsPopup());
  // No hook of the freed box is left behind.
  GetRootUI().GetManager().ExecHookMouseDown(Qt::LeftButton, {}, 390, 390);
  FreeColorsManager();
}

TEST_F(ComboColorBoxTest, EndToEndPickFavouriteCloseSaveAndLoad) {
  const QString folder = test::MakeTempFolder(QStringLiteral("e2e"));
  const QString path = folder + QStringLiteral("/GlobalColors.xml");
  TFeskColorsManager& store = GetColorsManager();
  store.SetFilePath(path);
  store.Load();
  // The box works directly on the store's lists, so colours picked or added through it are in the
  // store without any copying.
  box_->SetLocalRecentColors(&store.GlobalRecentColors);
  box_->SetLocalFavoriteColors(&store.GlobalFavoriteColors);
  box_->SetShowRecentColors(true);
  box_->SetShowFavoriteolors(true);
  box_->SetExpandModes({TLsColorBoxExpandMode::emGlobalFavorite});
  // A grid swatch keeps the current opacity.
  box_->SetColor(0xFFFFFFFFu);

  QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(box_->IsDroppedDown());
  TColorBlock* swatch = box_->ColorGrid()->Items()[36];
  // The swatch value has no alpha of its own. Combined with the opacity 0xFF set above, picking it
  // gives 0xFF330000.
  ASSERT_EQ(swatch->Color(), 0x330000u);
  QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(7, 7));
  ASSERT_TRUE(test::WaitUntil([&] { return box_->Color() == 0xFF330000u; }, 20000));
  EXPECT_TRUE(swatch->Selected());
  QTest::mouseClick(box_->LocalFavColorSelector()->AddButton(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(store.GlobalFavoriteColors.size(), 1u);
  // Unlike the colour lists, the expand modes are not shared with the box and have to be copied
  // before saving.
  store.GlobalExpandModes = box_->ExpandModes();
  store.Close();
  EXPECT_FALSE(box_->IsDroppedDown());
  store.Save();

  // The box holds pointers to lists owned by the store, so it has to let go of them before the
  // store is freed.
  box_->SetLocalRecentColors(nullptr);
  box_->SetLocalFavoriteColors(nullptr);
  FreeColorsManager();
  TFeskColorsManager& fresh = GetColorsManager();
  fresh.SetFilePath(path);
  fresh.Load();
  // From here on the values can only come from the file, as this store was created after the save.
  ASSERT_FALSE(fresh.GlobalRecentColors.empty());
  EXPECT_EQ(fresh.GlobalRecentColors[0]->Color, 0xFF330000u);
  ASSERT_EQ(fresh.GlobalFavoriteColors.size(), 1u);
  EXPECT_EQ(fresh.GlobalFavoriteColors[0]->Color, 0xFF330000u);
  EXPECT_EQ(fresh.GlobalExpandModes, TLsColorBoxExpandModes{TLsColorBoxExpandMode::emGlobalFavorite});
}

}  // namespace
}  // namespace tavlo
