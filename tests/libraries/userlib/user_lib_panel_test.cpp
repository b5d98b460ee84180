/*
 * Drives the user library panel the way a user does, with menu triggers, mouse and key events, and
 * checks both the widgets and the library data behind them. Libraries are put into the shared
 * group first and Panel() then shows them as one grid per library inside an accordion. Code that
 * changes a library behind the panel's back has to call BuildLibrary() before the grids reflect
 * it. Some results arrive through the event loop, so the tests wait for them instead of checking
 * at once.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "foundation/message_strs.h"
#include "libraries/userlib/user_lib_dialogs.h"
#include "libraries/userlib/user_lib_ui_fixture.h"
#include "toolkit/drawer.h"
#include "toolkit/search_edit.h"
#include "toolkit/search_list_view.h"

namespace tavlo::test {
namespace {

using UserLibPanel = UserLibPanelTest;

// The menu's items' enabled states after it opened, by object-less text order.
QList<bool> EnabledAfterOpening(QMenu* menu, const QList<QAction*>& items) {
  // popup() returns at once, unlike exec(), so the states can be read while the menu is open.
  // Opening it is what brings the items up to date.
  menu->popup(QPoint(0, 0));
  QList<bool> states;
  for (const QAction* item : items) states << item->isEnabled();
  menu->hide();
  return states;
}

// The result is in viewport coordinates, so mouse events that use it must go to grid->viewport()
// and not to the grid.
QPoint ItemCenter(TUserLibGrid* grid, int row) { return grid->visualItemRect(grid->item(row)).center(); }

TEST_F(UserLibPanel, WithoutLibrariesTheMenusOfferOnlyNewAndImport) {
  Panel();
  EXPECT_TRUE(panel->Grids().isEmpty());
  EXPECT_EQ(panel->ContentHeight(), 0);
  // Creating and importing a library need nothing to start from. The other three items act on a
  // current library, and there is none.
  EXPECT_EQ(EnabledAfterOpening(panel->Pop_UserLib(),
                                {panel->MenuItem_CreateNewLib, panel->MenuItem_ImportExistLibs,
                                 panel->MenuItem_ImportImages, panel->MenuItem_EditLibInfo, panel->MenuItem_DisplayLib}),
            (QList<bool>{true, true, false, false, false}));
  EXPECT_EQ(EnabledAfterOpening(panel->Pop_MyLib(), {panel->MenuItem_RenameLibCom, panel->MenuItem_DeleteLibCom,
                                                     panel->MenuItem_ImportPictures}),
            (QList<bool>{false, false, false}));
  EXPECT_EQ(panel->MenuItem_CreateNewLib->text(), QStringLiteral("New library..."));
}

TEST_F(UserLibPanel, GridsTakeColumnsByWidthAndTheAccordionItsHeight) {
  QStringList seven;
  for (int i = 0; i < 7; ++i) seven << QStringLiteral("c%1").arg(i);
  Library(QStringLiteral("A"), seven);
  Library(QStringLiteral("B"), {});
  // The same seven items are laid out at two widths: 250 pixels give 3 columns, 360 give 4.
  struct Row {
    int width;
    int columns;
  } rows[] = {{250, 3}, {360, 4}};
  for (const Row& row : rows) {
    Panel(row.width, 200);
    ASSERT_EQ(panel->Grids().size(), 2);
    // The column count depends on the width, so the layout has to settle before BuildLibrary()
    // works it out.
    ASSERT_TRUE(WaitUntil([&] { return panel->ScrollBox_Coms()->width() == row.width; }));
    panel->BuildLibrary(false, QString());
    EXPECT_EQ(panel->CurrentListBox(), panel->Grids()[0]);
    EXPECT_EQ(panel->Grids()[0]->Columns(), row.columns) << row.width;
    // Drops this panel before the next round makes one with another width.
    host.reset();
  }
  Panel(250, 200);
  panel->BuildLibrary(false, QString());
  // Seven items in 3 columns take 3 rows, which makes 100 pixels a row.
  EXPECT_EQ(panel->ContentHeight(), 300) << "7 items in 3 columns";
  // The box is lower than content and titles: the accordion is as high as both and 10.
  EXPECT_EQ(panel->UserLibDrawer()->height(), 300 + 2 * 25 + 10);
  // Opening B closes A, so the content height falls from 300 to that of an empty drawer.
  QTest::mouseClick(panel->UserLibDrawer()->Items()[1]->Title(), Qt::LeftButton);
  ASSERT_EQ(panel->UserLibDrawer()->OpenItemIndex(), 1);
  EXPECT_EQ(panel->ContentHeight(), 20) << "an open empty drawer";
  // The open drawer is also remembered in the application options.
  EXPECT_EQ(GetAppOption().UserLibOpenedIndex, 1);
  // A click on the title of the open drawer closes it and leaves none open, which is index -1.
  QTest::mouseClick(panel->UserLibDrawer()->Items()[1]->Title(), Qt::LeftButton);
  EXPECT_EQ(panel->UserLibDrawer()->OpenItemIndex(), -1);
  EXPECT_EQ(panel->ContentHeight(), 0);
  // With no content to make room for, the accordion takes the height of the visible area.
  EXPECT_EQ(panel->UserLibDrawer()->height(), panel->ScrollBox_Coms()->viewport()->height());
}

TEST_F(UserLibPanel, ComponentMenuAndKeysFollowWhoMayChangeWhat) {
  TFeskUserLibAsset* own = Library(QStringLiteral("Own"), {QStringLiteral("a"), QStringLiteral("b")});
  // The ID is kept so that the library can be looked up again after changes.
  const QString ownID = own->ID();
  Panel();
  TUserLibGrid* grid = panel->Grids()[0];
  ASSERT_EQ(grid->count(), 2);
  // The order of the expected lists below: rename, delete, import pictures.
  const QList<QAction*> items{panel->MenuItem_RenameLibCom, panel->MenuItem_DeleteLibCom, panel->MenuItem_ImportPictures};
  // Importing pictures needs only a library that may be changed, not a selection.
  EXPECT_EQ(EnabledAfterOpening(panel->Pop_MyLib(), items), (QList<bool>{false, false, true})) << "nothing selected";
  grid->item(0)->setSelected(true);
  EXPECT_EQ(EnabledAfterOpening(panel->Pop_MyLib(), items), (QList<bool>{true, true, true}));
  grid->item(1)->setSelected(true);
  // Renaming needs exactly one selected component, while deleting works on several.
  EXPECT_EQ(EnabledAfterOpening(panel->Pop_MyLib(), items), (QList<bool>{false, true, true}));
  // Two selected: F2 does nothing, Delete deletes both.
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_F2);
  EXPECT_EQ(grid->findChild<QLineEdit*>(QStringLiteral("ItemRenameEdit")), nullptr);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(grid->count(), 0);
  EXPECT_TRUE(Group()->FindLib(ownID)->AssetList().isEmpty());

  // A public library: nothing of its components may change.
  TFeskUserLibAsset* lib = Group()->FindLib(ownID);
  lib->Add(Entry(QStringLiteral("c")));
  lib->UserLibInfo().FIsPublicLib = true;
  // The component and the flag were set directly on the library, so the panel has to be rebuilt to
  // show them.
  panel->BuildLibrary(false, QString());
  grid->item(0)->setSelected(true);
  // Even importing pictures is off, although it needs no selection in a library of one's own.
  EXPECT_EQ(EnabledAfterOpening(panel->Pop_MyLib(), items), (QList<bool>{false, false, false}));
  // Another account's library: its grid ignores F2 and Delete.
  lib->UserLibInfo().FIsPublicLib = false;
  // Ownership is decided by comparing this address with the signed-in account's.
  lib->UserLibInfo().FOwnerEmail = QStringLiteral("other@b.c");
  panel->BuildLibrary(true, QString());
  // The grid is fetched again after the rebuild, because the earlier pointer need not be the one
  // now shown.
  grid = panel->Grids()[0];
  EXPECT_FALSE(grid->IsOwn());
  // A component is selected and the grid has the focus, so the keys are ignored because of the
  // owner and not for lack of a target.
  grid->item(0)->setSelected(true);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Delete);
  QTest::keyClick(grid, Qt::Key_F2);
  EXPECT_EQ(grid->count(), 1);
  EXPECT_EQ(grid->findChild<QLineEdit*>(QStringLiteral("ItemRenameEdit")), nullptr);
}

TEST_F(UserLibPanel, APressAndAReleaseWithinTheSquareNameTheComponent) {
  Library(QStringLiteral("Own"), {QStringLiteral("a")});
  Panel();
  TUserLibGrid* grid = panel->Grids()[0];
  const QPoint at = ItemCenter(grid, 0);
  QStringList ended;
  QStringList started;
  // The handlers are set on the shared manager and hold references to locals of this test. A null
  // component is written as "-".
  GetUserLibManager().Event().OnComStartDragEvent = [&](QObject*, TFeskUserLibComAsset* com) {
    started << (com != nullptr ? com->Name() : QStringLiteral("-"));
  };
  GetUserLibManager().Event().OnComEndDragEvent = [&](QObject*, TFeskUserLibComAsset* com) {
    ended << (com != nullptr ? com->Name() : QStringLiteral("-"));
  };
  // The square is not symmetric: a release 4 pixels to the right is already outside, while one 4
  // pixels to the left is still inside. Only a release inside names the component, which gives
  // "a", "-", "a". Each press names it regardless.
  for (int dx : {3, 4, -4}) {
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(dx, 0));
  }
  EXPECT_EQ(started, (QStringList{"a", "a", "a"}));
  EXPECT_EQ(ended, (QStringList{"a", "-", "a"}));
  QStringList clicked;
  GetUserLibManager().Event().OnComDbClickEvent = [&](TFeskUserLibComAsset* com) { clicked << com->Name(); };
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(clicked, QStringList{"a"});
}

TEST_F(UserLibPanel, RenamingInPlaceGivesANewIdentifierOnlyForANewName) {
  TFeskUserLibAsset* lib = Library(QStringLiteral("Own"), {QStringLiteral("Old")});
  const QString libID = lib->ID();
  const QString oldID = lib->AssetList().first()->ID();
  Panel();
  TUserLibGrid* grid = panel->Grids()[0];
  // Goes through the whole edit: select, F2, type, Return. The selection is cleared first because
  // F2 works only with a single selected item. The ASSERT leaves just this lambda, not the test.
  const auto rename = [&](const QString& text) {
    grid->clearSelection();
    grid->item(0)->setSelected(true);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    // The editor exists only once F2 has opened it, so it is looked up by its object name each
    // time.
    auto* edit = grid->findChild<QLineEdit*>(QStringLiteral("ItemRenameEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 50);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
  };
  // Trimmed, this is the old name again, so the component must keep its identifier.
  rename(QStringLiteral("  Old "));
  // A change could still be waiting in the event queue. Running the queue dry first makes the
  // check for "nothing happened" mean something.
  DrainPostedEvents();
  EXPECT_EQ(Group()->FindLib(libID)->AssetList().first()->ID(), oldID);
  rename(QStringLiteral("New"));
  // The rename takes effect after the key press has returned. The library is looked up on each
  // pass instead of holding a component pointer across the change.
  ASSERT_TRUE(WaitUntil([&] { return Group()->FindLib(libID)->AssetList().first()->ID() != oldID; }));
  EXPECT_EQ(Group()->FindLib(libID)->AssetList().first()->Name(), QStringLiteral("New"));
  // The grid follows later than the data and may have no items for a moment, hence the null check.
  ASSERT_TRUE(WaitUntil([&] { return grid->item(0) != nullptr && grid->item(0)->text() == QStringLiteral("New"); }));
}

TEST_F(UserLibPanel, TheSearchFindsComponentsOfEveryShownLibrary) {
  Library(QStringLiteral("A"), {QStringLiteral("Label")});
  Library(QStringLiteral("B"), {QStringLiteral("Button 1")});
  Panel();
  // One component from each library, including the one whose drawer is closed.
  EXPECT_EQ(panel->SearchAdapter().GetCount(), 2);
  QStringList chosen;
  GetUserLibManager().Event().OnComSearchEvent = [&](TFeskUserLibComAsset* com) { chosen << com->Name(); };
  TLsSearchEdit* search = panel->Edt_SearchComs();
  GetUserLibManager().SetSearchFocus();
  ASSERT_TRUE(WaitUntil([&] { return search->hasFocus(); }));
  // Lower-case "but" must find "Button 1" and leave out "Label".
  QTest::keyClicks(search, QStringLiteral("but"));
  // Typing starts a delayed search, so the list is complete only when nothing is pending and the
  // popup is open.
  ASSERT_TRUE(WaitUntil([&] { return !search->SearchPending() && search->Popup()->IsOpen(); }));
  ASSERT_EQ(search->ListView()->ShowCount(), 1);
  TSearchListViewItem* row = search->ListView()->GetItem(0);
  // The row has to be visible before the click, or the click would not reach it.
  ASSERT_TRUE(WaitUntil([&] { return row->isVisible(); }));
  QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
  EXPECT_EQ(chosen, QStringList{"Button 1"});
}

TEST_F(UserLibPanel, TheLibraryMenuCreatesEditsAndHidesLibraries) {
  Panel();
  // Without an account index the new library is refused.
  QFile::remove(AccountIndex());
  // The refusal shows as an alert, and no dialog has been prepared to answer at this point.
  panel->MenuItem_CreateNewLib->trigger();
  EXPECT_EQ(alerts, QStringList{Msg(TFeskMessageID::msgUserLibLoadErrorHint)});
  // Clearing and loading again sets the account up anew, after which a library can be created.
  GetUserLibManager().Clear();
  GetUserLibManager().Load(QStringLiteral("a@b.c"));

  // Has to be in place before trigger(), since the dialog is answered from within that call. The
  // same holds for the edit dialog below.
  NextDialog create([](QDialog* dialog) {
    auto* add = qobject_cast<TFrm_AddLibDlg*>(dialog);
    add->Edt_Name()->setText(QStringLiteral("Kit"));
    add->Btn_Yes()->click();
  });
  panel->MenuItem_CreateNewLib->trigger();
  ASSERT_TRUE(create.Answered());
  ASSERT_EQ(Group()->ShowUserLibList().size(), 1);
  TFeskUserLibAsset* lib = Group()->ShowUserLibList().first();
  EXPECT_EQ(lib->Name(), QStringLiteral("Kit"));
  EXPECT_EQ(panel->UserLibDrawer()->OpenItemIndex(), 0) << "the new library opens";

  const QString picture = MakeTempFolder() + QStringLiteral("/t.png");
  // Twice as wide as high on purpose: the stored thumbnail must be a 150 by 150 square, not a
  // scaled copy with the old proportions.
  QImage image(300, 150, QImage::Format_ARGB32);
  image.fill(Qt::green);
  ASSERT_TRUE(image.save(picture));
  NextDialog edit([&](QDialog* dialog) {
    auto* details = qobject_cast<TFrm_AddLibDlg*>(dialog);
    details->PickThumb(picture);
    details->Btn_Yes()->click();
  });
  panel->MenuItem_EditLibInfo->trigger();
  ASSERT_TRUE(edit.Answered());
  EXPECT_EQ(QImage(lib->GetThumbFile()).size(), QSize(150, 150));
  EXPECT_TRUE(lib->UserLibInfo().IsThumbMotified());

  panel->MenuItem_DisplayLib->trigger();
  EXPECT_TRUE(Group()->ShowUserLibList().isEmpty());
  EXPECT_TRUE(panel->Grids().isEmpty());
}

TEST_F(UserLibPanel, AnItemIsARoundedCardWithItsThumbnailAboveTheName) {
  TFeskUserLibAsset* lib = Group()->CreateLib(QStringLiteral("Kit"), QString());
  TFeskUserLibComAssetEntry entry = Entry(QStringLiteral("Btn"));
  // Plain red appears nowhere else on the card, so one pixel is enough to recognise the thumbnail.
  entry.Thumb.fill(QColor(0xFF, 0x00, 0x00));
  lib->Add(entry);
  Panel();
  TUserLibGrid* grid = panel->Grids()[0];
  // The accordion places its open drawer once its opening has run.
  ASSERT_TRUE(WaitUntil([&] { return !panel->UserLibDrawer()->Animating() && grid->viewport()->height() >= 100; }));
  const QRect item = grid->visualItemRect(grid->item(0));
  // Grabs only the item's rectangle, so pixel positions below count from the card's own corner.
  const QImage shot = grid->viewport()->grab(item).toImage();
  ASSERT_FALSE(shot.isNull()) << item.x() << "," << item.y() << " " << item.width() << "x" << item.height() << " in "
                              << grid->viewport()->width() << "x" << grid->viewport()->height();
  shot.save(OutputFolder() + QStringLiteral("/user_lib_item.png"));
  const int w = shot.width();
  const int h = shot.height();
  // Pixels are 0xAARRGGBB. The border is probed at 6 and the inside at 8, so pixel 7 is left open.
  EXPECT_EQ(shot.pixel(w / 2, 6), 0xFF999999u) << "the border, 6 pixels in";
  EXPECT_EQ(shot.pixel(6, h / 2), 0xFF999999u);
  EXPECT_EQ(shot.pixel(8, h / 2), 0xFFF3F3F1u) << "inside";
  EXPECT_EQ(shot.pixel(w / 2, h / 3), 0xFFFF0000u) << "the thumbnail";
  // The rectangles are computed for an item at the origin to match the grabbed image.
  const QRect name = userlib::TItemRender::NameRect(QRect(0, 0, w, h));
  const QRect thumb = userlib::TItemRender::ThumbRect(QRect(0, 0, w, h));
  EXPECT_LT(thumb.bottom(), name.top());
  bool text = false;
  // Walks the middle line of the name's rectangle. A single pixel that differs from the card's
  // background proves that something is drawn there, without depending on the font.
  for (int x = name.left(); x <= name.right(); ++x) text = text || shot.pixel(x, name.center().y()) != 0xFFF3F3F1u;
  EXPECT_TRUE(text) << "the name is drawn under the thumbnail";
}

}  // namespace
}  // namespace tavlo::test
