/*
 * Drives the user-library pane of the real window with mouse and keys, then compares what the page
 * holds, what the library group lists and what lies on disk. The fixture stores a library before
 * the window exists; Open() then builds the page and brings the pane forward, and OpenKit() makes
 * the grid ready for clicks. Results arrive through the event loop, so steps wait for a condition
 * before they check it. Helpers that answer a modal dialog are set up before the click that opens
 * it. Libraries are found again by ID, since the test's group and the window's are separate
 * objects.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QtEndian>
#include <functional>

#include "app/main_form.h"
#include "app/main_form_user_libs.h"
#include "components/basic/image_kind.h"
#include "core/app_status.h"
#include "core/undo_manager.h"
#include "core/page_worker_interfaces.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "libraries/userlib/user_assets_compatible.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/userlib/user_lib_dialogs.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_manager.h"
#include "libraries/userlib/user_lib_panel.h"
#include "toolkit/alert_forms.h"
#include "toolkit/drawer.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/search_edit.h"
#include "file_dialog_answer.h"
#include "libraries/python_zip.h"
#include "support/next_alert.h"
#include "support/next_dialog.h"
#include "support/png_bytes.h"
#include "toolkit/speed_button.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// The CRC of a PNG chunk (its type and data).
quint32 Crc32(const QByteArray& ABytes) {
  // PNG's CRC-32 starts with all bits set and is inverted at the end.
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : ABytes) {
    // The cast keeps a char of 0x80 or more from being sign-extended into the upper 24 bits.
    crc ^= static_cast<quint8>(byte);
    // The low bit leaves first. If it is 1, 0 - 1 wraps to all ones and the polynomial is mixed
    // in; if it is 0 the mask is 0 and the step is a plain shift.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The real window of the signed-in "designer@example.org", whose account holds
// the library "Kit" with "Btn": a Button and an Image showing a picture.
class UserLibsWindowTest : public WindowReachFixture {
 protected:
  // The base class comes first, as the steps below use its folders and the signed-in account. The
  // library has to be stored before Open(), because the window loads it from there.
  void SetUp() override {
    WindowReachFixture::SetUp();
    picture = MakeTempFolder(QStringLiteral("pic")) + QStringLiteral("/p.png");
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    // A group of its own, gone when SetUp returns. Only the two IDs are kept, and the tests use
    // them to find the same entries in the manager's group.
    TFeskUserLibGroup group;
    group.Load();
    TFeskUserLibAsset* lib = group.CreateLib(QStringLiteral("Kit"), QString());
    ASSERT_NE(lib, nullptr);
    libID = lib->ID();
    QImage thumb(100, 100, QImage::Format_ARGB32);
    thumb.fill(Qt::blue);
    // The button sits at 0,0, the component's top left corner, so its position on the page shows
    // directly where an insertion landed. The image below it has the picture's own size, 30 by 20.
    const QString sheet = QStringLiteral(
        "<ComponentLib version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\">"
        "<control controlID=\"b1\" controlTypeID=\"Button\" x=\"0\" y=\"0\" w=\"100\" h=\"30\" zOrder=\"0\">"
        "<caption>Btn</caption></control>"
        "<control controlID=\"i1\" controlTypeID=\"Image\" x=\"0\" y=\"40\" w=\"30\" h=\"20\" zOrder=\"1\">"
        "<URL>%1</URL></control></ComponentLib>")
                              .arg(picture);
    TFeskUserLibComAsset* com = lib->Add({QStringLiteral("Btn"), sheet, thumb});
    ASSERT_NE(com, nullptr);
    comID = com->ID();
  }
  // The controls are placed while the document is made, before the pane is switched. With no
  // argument the page is empty, which the tests that count insertions rely on.
  TFeskPageWorker* Open(const QString& controls = {}) {
    TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
      SetControls(document->GetFirstPage(), controls);
    });
    win->SetLeftPanelHidden(false);
    win->SwitchLibrary(TLibType::LtUserLibs);
    return worker;
  }
  // Opens the pane's libraries menu by its button, as a user does.
  void OpenPaneMenu(QMenu** AMenu) {
    // The menu comes back through a pointer because ASSERT_TRUE needs a function returning void. A
    // failed assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    TLSSpeedButton* button = Panel()->Btn_Menu();
    ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); }));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    *AMenu = Panel()->Pop_UserLib();
    ASSERT_TRUE(WaitUntil([&] { return (*AMenu)->isVisible(); })) << "the button opens the libraries menu";
  }
  TFrame_UserLibs* Panel() const { return win->Control(QStringLiteral("Pnl_MyLibs"))->findChild<TFrame_UserLibs*>(); }
  TFeskGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  // Searches the pane on each call, so a caller that asks again after a change does not hold on to
  // an older grid. Null if the pane shows no grid for Kit.
  TUserLibGrid* KitGrid() const {
    for (TUserLibGrid* grid : Panel()->Grids()) {
      if (grid->LibID() == libID) return grid;
    }
    return nullptr;
  }
  // Opens Kit's drawer with a click on its title, as a person does.
  TUserLibGrid* OpenKit() {
    TFeskDrawerGroup* drawers = Panel()->UserLibDrawer();
    for (TFeskDrawerItem* item : drawers->Items()) {
      // The drawer's TagString holds its library's ID. A drawer that is already open is not
      // clicked.
      if (item->property("TagString").toString() == libID && !item->IsOpen()) {
        QTest::mouseClick(item->Title(), Qt::LeftButton);
      }
    }
    TUserLibGrid* grid = KitGrid();
    // The accordion places its open drawer once its opening has run.
    EXPECT_TRUE(WaitUntil([&] {
      // An item's place is only good for a click once the grid is filled, the opening has ended
      // and the viewport has real height; a place read earlier could be off by the time of the
      // click.
      return grid != nullptr && grid->isVisible() && grid->count() > 0 && !drawers->Animating() &&
             grid->viewport()->height() >= 100;
    }));
    // After a failed wait the grid is still returned, possibly null, so callers assert on it.
    return grid;
  }
  QStringList Types() const {
    QStringList types;
    for (TFeskComponent* com : Root()->Items()) types << com->TypeID();
    return types;
  }

  QString picture;
  QString libID;
  QString comID;
};

TEST_F(UserLibsWindowTest, ADoubleClickInsertsTheComponentAtTwelveAsOneUndoStep) {
  TFeskPageWorker* worker = Open();
  ASSERT_NE(worker, nullptr);
  TFrame_UserLibs* panel = Panel();
  ASSERT_NE(panel, nullptr) << "the pane holds the libraries after the login";
  TUserLibGrid* grid = OpenKit();
  ASSERT_NE(grid, nullptr);
  // visualItemRect counts in the viewport's coordinates, so the mouse events go to the viewport
  // and not to the grid around it.
  const QPoint at = grid->visualItemRect(grid->item(0)).center();
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(Types(), (QStringList{"Button", "Image"}));
  TFeskComponent* button = Root()->Items()[0];
  EXPECT_EQ(QPointF(button->GetX(), button->GetY()), QPointF(12, 12));
  // "b1" is the ID in the library's sheet; a page that took it over would hold it twice after a
  // second insertion.
  EXPECT_NE(button->ID(), QStringLiteral("b1")) << "new identifiers";
  auto* image = dynamic_cast<TFeskImage*>(Root()->Items()[1]);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->IsLoadImage()) << "the picture came along";
  // The copied picture lies outside the libraries' folder, so the page does not depend on the
  // library's file.
  EXPECT_FALSE(image->URL().startsWith(GetMyLibsPath())) << "the page owns its own copy";
  // A single Undo has to remove both the button and the image.
  worker->GetUndoManager()->Undo();
  EXPECT_TRUE(Root()->Items().isEmpty()) << "one undo step";
}

TEST_F(UserLibsWindowTest, ADropInsertsAtThePointUnlessTheSourceIsGone) {
  TFeskPageWorker* worker = Open();
  ASSERT_NE(worker, nullptr);
  TUserLibGrid* grid = OpenKit();
  ASSERT_NE(grid, nullptr);
  (void)win->grab();
  const QPoint at = grid->visualItemRect(grid->item(0)).center();
  StartListDrag(grid, at);
  ASSERT_TRUE(grid->IsDrag());
  DropOnCanvas(win, QPointF(200, 150));
  // The release goes to the grid, where the drag was started, so that the second drag does not
  // begin with the button still down.
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(10, 10));
  ASSERT_EQ(Types(), (QStringList{"Button", "Image"}));
  EXPECT_EQ(QPointF(Root()->Items()[0]->GetX(), Root()->Items()[0]->GetY()), QPointF(200, 150));

  TFeskUserLibAsset* lib = GetUserLibManager().UserLibGroup()->FindLib(libID);
  // Only the file goes. The library still lists the component and the grid still shows it, so the
  // loss can be noticed no earlier than at the insertion.
  ASSERT_TRUE(QFile::remove(lib->FindComAsset(comID)->SourcePath()));
  StartListDrag(grid, at);
  DropOnCanvas(win, QPointF(300, 150));
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(10, 10));
  EXPECT_EQ(Root()->Items().size(), 2u) << "a component whose source is gone inserts nothing";
  // The double click is tried too, as it must refuse the missing source just like the drop.
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(Root()->Items().size(), 2u);
}

// After an insertion the keys are meant for the page: Delete takes the copy
// away, and the library keeps its component and the component's file.
TEST_F(UserLibsWindowTest, DeleteAfterAnInsertionRemovesTheCopyAndKeepsTheLibrarysComponent) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(OpenKit(), nullptr);
  win->activateWindow();
  // Without an active window there may be no focus widget, and the keys below are sent to
  // whichever widget has the focus.
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == win; }));
  const QString source = GetUserLibManager().UserLibGroup()->FindLib(libID)->FindComAsset(comID)->SourcePath();
  // Looks the library up afresh on each call, so it stays valid even if a deletion has replaced
  // the objects.
  const auto kept = [&] {
    TFeskUserLibAsset* lib = GetUserLibManager().UserLibGroup()->FindLib(libID);
    return lib != nullptr && lib->FindComAsset(comID) != nullptr;
  };
  const QList<QPair<const char*, std::function<void(TUserLibGrid*, QPoint)>>> insertions{
      {"a double click",
       [](TUserLibGrid* AGrid, QPoint AAt) { QTest::mouseDClick(AGrid->viewport(), Qt::LeftButton, Qt::NoModifier, AAt); }},
      {"a drag",
       [this](TUserLibGrid* AGrid, QPoint AAt) {
         StartListDrag(AGrid, AAt);
         DropOnCanvas(win, QPointF(200, 150));
         QTest::mouseRelease(AGrid->viewport(), Qt::LeftButton, Qt::NoModifier, AAt + QPoint(10, 10));
       }},
  };
  // Each pass ends with an empty page and an untouched library, which is the state the next one
  // starts from.
  for (const auto& [how, insert] : insertions) {
    SCOPED_TRACE(how);
    TUserLibGrid* grid = KitGrid();
    ASSERT_NE(grid, nullptr);
    insert(grid, grid->visualItemRect(grid->item(0)).center());
    ASSERT_EQ(Types(), (QStringList{"Button", "Image"}));
    // The person's next key comes after the window has offered its commands.
    ASSERT_TRUE(Offered("Act_DeleteCom"));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The key goes to the focus widget and not to a chosen one: if the grid had kept the focus,
    // this Delete would hit the library's component.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    // Ends on either outcome, so a Delete that hit the wrong target fails at once; the two checks
    // below tell which it was.
    EXPECT_TRUE(WaitUntil([&] { return Root()->Items().isEmpty() || !kept(); }));
    EXPECT_TRUE(Root()->Items().isEmpty()) << "the inserted copy is deleted";
    ASSERT_TRUE(kept()) << "the library's component stays";
    EXPECT_TRUE(QFileInfo::exists(source)) << "and so does its file";
    ASSERT_NE(KitGrid(), nullptr);
    EXPECT_EQ(KitGrid()->count(), 1);
  }
}

// The picture an Image of the component shows nothing with, or a component
// that cannot be made, is told in an alert; what can be inserted is.
TEST_F(UserLibsWindowTest, AnInsertionThatLosesAPictureOrCannotBeMadeSaysWhy) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(OpenKit(), nullptr);
  const TFeskUserLibComAsset* com = GetUserLibManager().UserLibGroup()->FindLib(libID)->FindComAsset(comID);
  const QString source = com->SourcePath();
  const QFileInfoList images = QDir(GetUserLibManager().UserLibGroup()->FindLib(libID)->GetPath() +
                                    QStringLiteral("/images")).entryInfoList(QDir::Files);
  // The library holds its own copy of the one picture, and this is the file the rows below damage.
  ASSERT_EQ(images.size(), 1);
  const QString image = images.first().filePath();
  const QByteArray sourceBytes = ReadFileBytes(source);
  const QByteArray imageBytes = ReadFileBytes(image);
  // A PNG whose head declares 30000 x 30000 pixels, far past what a picture may take.
  QByteArray huge = SolidPngBytes(Qt::green);
  // In a PNG the 8-byte signature and the header chunk's 4-byte length and 4-byte type come before
  // the width at 16 and the height at 20, both big-endian.
  for (int at : {16, 20}) qToBigEndian<quint32>(30000, huge.data() + at);
  // The checksum covers the type and the 13 data bytes, 17 from offset 12, and is stored right
  // after them at 29. With a stale one the file would be refused as damaged and its size would not
  // matter.
  qToBigEndian<quint32>(Crc32(huge.mid(12, 17)), huge.data() + 29);
  QByteArray deep = "<ComponentLib version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\">"
                    "<control controlID=\"b1\" controlTypeID=\"Button\" x=\"0\" y=\"0\" w=\"100\" h=\"30\" zOrder=\"0\">";
  // 400 elements inside one another, each properly closed, so the sheet is well-formed and only
  // its depth can be refused.
  deep += QByteArray("<n>").repeated(400) + QByteArray("</n>").repeated(400) + "</control></ComponentLib>";
  struct Row {
    const char* what;
    QString file;
    QByteArray bytes;  // empty: the file is removed
    QString alert;
    QStringList types;
  };
  const QList<Row> rows{
      {"a picture missing from the library", image, {}, Msg(TFeskMessageID::msgAssetErrorByImageMissing),
       {"Button", "Image"}},
      {"a picture too large to show", image, huge, Msg(TFeskMessageID::msgImgIsTooBig), {"Button", "Image"}},
      {"a sheet nested too deeply", source, deep,
       Msg(TFeskMessageID::msgUserLibImportLibFailedHint), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Both files are written back first, so each row meets only its own damage, whatever the row
    // before it changed or removed.
    WriteFileBytes(source, sourceBytes);
    WriteFileBytes(image, imageBytes);
    if (row.bytes.isEmpty()) {
      ASSERT_TRUE(QFile::remove(row.file));
    } else {
      WriteFileBytes(row.file, row.bytes);
    }
    // Has to exist before the double click, as the alert can open while the click is still being
    // handled.
    test::NextAlert answer;
    TUserLibGrid* grid = KitGrid();
    ASSERT_NE(grid, nullptr);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualItemRect(grid->item(0)).center());
    ASSERT_TRUE(WaitUntil([&] { return answer.Answered(); })) << "an alert says why";
    EXPECT_EQ(answer.Text(), row.alert);
    EXPECT_EQ(Types(), row.types);
    // A picture problem still inserts both components, the image without its picture, and one Undo
    // clears them for the next row. The sheet that cannot be read inserts nothing, so there is
    // nothing to undo.
    if (row.types.size() == 2) {
      auto* shownImage = dynamic_cast<TFeskImage*>(Root()->Items()[1]);
      ASSERT_NE(shownImage, nullptr);
      EXPECT_FALSE(shownImage->IsLoadImage());
      win->FeskPageWorker()->GetUndoManager()->Undo();
    }
    ASSERT_TRUE(Root()->Items().isEmpty());
  }
}

TEST_F(UserLibsWindowTest, AddToMyLibrariesFromTheComponentMenuAddsOneComponentAndShowsIt) {
  TFeskPageWorker* worker = Open(ShapeControl(QStringLiteral("s1"), 0, 20, 20));
  ASSERT_NE(worker, nullptr);
  win->SwitchLibrary(TLibType::LtCom);
  // Without a selection the command is not offered.
  Root()->SelNone(false);
  win->RequestActionsUpdate();
  // The action's visibility is read only when the actions are no longer suspended; before that it
  // could still show the state from before the selection was cleared.
  ASSERT_TRUE(WaitUntil([&] {
    win->RequestActionsUpdate();
    return !win->Actions()->Suspended();
  }));
  EXPECT_FALSE(win->Actions()->Action("Act_AddComToUserlib")->isVisible());
  Root()->SelOneItem(Com("s1"));
  ASSERT_TRUE(Offered("Act_AddComToUserlib"));
  EXPECT_TRUE(win->Actions()->Action("Act_AddComToUserlib")->isVisible());
  // The assertion inside returns from the lambda alone, so a dialog of another type is left
  // without its button being pressed.
  NextDialog answer([](QDialog* dialog) {
    auto* add = qobject_cast<TFrm_AddComToLibDlg*>(dialog);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->Combo_UserLibs()->currentText(), QStringLiteral("Kit"));
    add->Edt_Name()->setText(QStringLiteral("My shape"));
    add->Btn_Yes()->click();
  });
  // A right click on the shape opens the component menu; its item opens the dialog.
  QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, OnView(Com("s1"), QPointF(50, 30)));
  QMenu* menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    // The canvas builds this menu itself, so it is picked up as the active popup instead of
    // through an accessor.
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  }));
  QAction* item = nullptr;
  for (QAction* shown : menu->actions()) {
    // Found by object name, which does not change with the language of the menu's text.
    if (shown->objectName() == QLatin1String("Act_AddComToUserlib")) item = shown;
  }
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isVisible() && item->isEnabled());
  EXPECT_EQ(item->text(), Msg(TFeskMessageID::msgAddToFavorites));
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
  ASSERT_TRUE(WaitUntil([&] { return answer.Answered(); }));
  TFeskUserLibAsset* lib = GetUserLibManager().UserLibGroup()->FindLib(libID);
  ASSERT_EQ(lib->AssetList().size(), 2);
  // A new component goes to the front of the list, ahead of "Btn".
  const TFeskUserLibComAsset* added = lib->AssetList().first();
  EXPECT_EQ(added->Name(), QStringLiteral("My shape"));
  EXPECT_EQ(QImage(added->ThumbPath()).size(), QSize(100, 100));
  // The pane was switched to LtCom at the start, so this shows that adding brought the user
  // libraries back.
  EXPECT_EQ(win->CurrentLibType(), TLibType::LtUserLibs) << "the user-library tab comes forward";
  TUserLibGrid* grid = KitGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(Panel()->CurrentListBox(), grid) << "that library's drawer opens";
  EXPECT_EQ(grid->count(), 2);
}

TEST_F(UserLibsWindowTest, ARightClickInsideASelectionAddsTheWholeSelectionToMyLibraries) {
  TFeskPageWorker* worker = Open(ShapeControl(QStringLiteral("s1"), 0, 20, 20) + ShapeControl(QStringLiteral("s2"), 1, 200, 20));
  ASSERT_NE(worker, nullptr);
  // Both shapes chosen by clicks, the second with Shift.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com("s1"), QPointF(50, 30)));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, OnView(Com("s2"), QPointF(50, 30)));
  // Makes sure the Shift click added to the selection; with one shape selected, the test would
  // prove nothing about the whole selection.
  ASSERT_EQ(Root()->SelItems().size(), 2);
  NextDialog answer([](QDialog* dialog) {
    auto* add = qobject_cast<TFrm_AddComToLibDlg*>(dialog);
    ASSERT_NE(add, nullptr);
    add->Edt_Name()->setText(QStringLiteral("Pair"));
    add->Btn_Yes()->click();
  });
  QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, OnView(Com("s2"), QPointF(50, 30)));
  QMenu* menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  }));
  EXPECT_EQ(Root()->SelItems().size(), 2) << "the right click keeps the selection";
  QAction* item = nullptr;
  for (QAction* shown : menu->actions()) {
    if (shown->objectName() == QLatin1String("Act_AddComToUserlib")) item = shown;
  }
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
  ASSERT_TRUE(WaitUntil([&] { return answer.Answered(); }));
  TFeskUserLibAsset* lib = GetUserLibManager().UserLibGroup()->FindLib(libID);
  ASSERT_EQ(lib->AssetList().size(), 2);
  const TFeskUserLibComAsset* added = lib->AssetList().first();
  ASSERT_EQ(added->Name(), QStringLiteral("Pair"));
  // The list grew from one entry to two, so both shapes have to be in the sheet of the single new
  // component.
  const QString source = added->GetData();
  EXPECT_EQ(source.count(QStringLiteral("controlTypeID=\"Shape\"")), 2) << "both shapes were added";
}

TEST_F(UserLibsWindowTest, LogoutEmptiesThePaneAndAnotherAccountShowsItsOwn) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(Panel()->Grids().size(), 1);
  users.LogOut();
  // The test raises the login event itself after changing the account; the pane is checked against
  // that event.
  users.Events().OnLoginStateChange();
  EXPECT_TRUE(Panel()->Grids().isEmpty());
  // The search must be emptied along with the grids, or it could still offer components of the
  // account that left.
  EXPECT_EQ(Panel()->SearchAdapter().GetCount(), 0);
  users.LogIn(QStringLiteral("second@example.org"));
  {
    // The second account's library is stored through a group of its own, before the event below
    // makes the pane load that account.
    TFeskUserLibGroup group;
    group.Load();
    TFeskUserLibAsset* other = group.CreateLib(QStringLiteral("Other"), QString());
    ASSERT_NE(other, nullptr);
  }
  users.Events().OnLoginStateChange();
  ASSERT_EQ(Panel()->Grids().size(), 1);
  EXPECT_EQ(GetUserLibManager().UserLibGroup()->ShowUserLibList().first()->Name(), QStringLiteral("Other"));
}

TEST_F(UserLibsWindowTest, TheSearchKeyReachesThePanesSearchAndAResultIsInserted) {
  ASSERT_NE(Open(), nullptr);
  // "/" to the page, as a person types it, with the user-library pane in front.
  win->FeskPageWorker()->GetSelFrame()->AsControl()->setFocus();
  ASSERT_TRUE(WaitUntil([] { return QApplication::focusWidget() != nullptr; }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Slash, Qt::NoModifier);
  TLsSearchEdit* search = Panel()->Edt_SearchComs();
  ASSERT_TRUE(WaitUntil([&] { return search->hasFocus(); }));
  QTest::keyClicks(search, QStringLiteral("Btn"));
  // The popup may be open with older results, so the pending search has to end as well before the
  // hits are counted.
  ASSERT_TRUE(WaitUntil([&] { return !search->SearchPending() && search->Popup()->IsOpen(); }));
  ASSERT_EQ(search->ListView()->ShowCount(), 1);
  // With one hit, a single Down reaches it and Return inserts it.
  QTest::keyClick(search, Qt::Key_Down);
  QTest::keyClick(search, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return Root()->Items().size() == 2; }));
  EXPECT_EQ(Types(), (QStringList{"Button", "Image"}));
}

TEST_F(UserLibsWindowTest, OlderLibraryDataIsConvertedUnderAVeilAtStartUp) {
  // The folder's name, "Legacy", becomes the library's name; "Old one" inside the sheet does not,
  // as the list of names at the end shows.
  const QString old = TUserAssetsCompatible::SecondGenerationPath() + QStringLiteral("/coms/Legacy");
  WriteFileBytes(old + QStringLiteral("/A-1.xml"),
                 "<ComponentLib name=\"Old one\"><control controlTypeID=\"Button\"/></ComponentLib>");
  // Set before Open(), because the conversion runs during the start-up inside that call.
  GetAppOption().IsUserLibMakeOldLibsCompatible = true;
  QStringList veilTexts;
  // The veil comes and goes while Open() is running, so a timer fired by the event loop in there
  // notes its texts. Checking afterwards would be too late.
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::allWidgets()) {
      auto* veil = qobject_cast<TFullScreenAlertWindow*>(top);
      if (veil == nullptr || !veil->isVisible()) continue;
      const QString text = veil->InfoTitle()->text() + u'|' + veil->PromptDetail()->text();
      // The same veil is seen on many ticks; each pair of title and detail is kept once.
      if (!veilTexts.contains(text)) veilTexts << text;
    }
  });
  watch.start();
  ASSERT_NE(Open(), nullptr);
  watch.stop();
  // A cleared flag means that the next start does not convert the same data again.
  EXPECT_FALSE(GetAppOption().IsUserLibMakeOldLibsCompatible);
  EXPECT_FALSE(GetAppOption().IsShowImportOldFavorites);
  EXPECT_TRUE(veilTexts.contains(Msg(TFeskMessageID::msgUserLibMakeDataCompatibleTitle) + u'|' +
                                 Msg(TFeskMessageID::msgUserLibMakeDateCompatibleCompleteHint)))
      << veilTexts.join(u'\n').toStdString();
  // The conversion must not leave a busy status behind, since other parts of the window go by it.
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  QStringList names;
  for (TFeskUserLibAsset* lib : GetUserLibManager().UserLibGroup()->ShowUserLibList()) names << lib->Name();
  EXPECT_EQ(names, (QStringList{"Kit", "Legacy"}));
  EXPECT_EQ(Panel()->Grids().size(), 2);
}


TEST_F(UserLibsWindowTest, ThePanesMenuImportsAPackageWhoseComponentIsRenamedAndDeletedByKeys) {
  ASSERT_NE(Open(), nullptr);
  const QString package = MakeTempFolder(QStringLiteral("pkg")) + QStringLiteral("/Buttons.fskl");
  // Python writes the package: an index naming two components, a thumbnail and one sheet for each
  // ID. argv[1] is the package and argv[2] the picture used as the thumbnail.
  RunPython(QStringLiteral(
                "import sys, zipfile\n"
                "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                "    z.writestr('index.xml', '<lib id=\"AB-CD\" name=\"Other\"><component id=\"C-1\" name=\"One\" "
                "isdeleted=\"False\" createtime=\"2020-01-01 10:00:00 \"/><component id=\"C-2\" name=\"Gone\" "
                "isdeleted=\"False\" createtime=\"2020-01-02 10:00:00 \"/></lib>')\n"
                "    z.writestr('thumb.png', open(sys.argv[2], 'rb').read())\n"
                "    for c in ('C-1', 'C-2'):\n"
                "        z.writestr(c + '.xml', '<ComponentLib version=\"5.3\"><control controlTypeID=\"Button\"/></ComponentLib>')\n"),
            {package, picture});
  TFrame_UserLibs* panel = Panel();
  QMenu* menu = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenPaneMenu(&menu));
  // The answer has to be waiting before the menu item opens the file dialog.
  FileDialogAnswer choose(package);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(panel->MenuItem_ImportExistLibs).center());
  ASSERT_TRUE(WaitUntil([&] { return choose.Answered(); }));
  TFeskUserLibGroup* group = GetUserLibManager().UserLibGroup();
  ASSERT_TRUE(WaitUntil([&] { return group->ShowUserLibList().size() == 2; }));
  TFeskUserLibAsset* imported = group->ShowUserLibList().first();
  // The library is named after the file, Buttons.fskl, and not after the name "Other" in its
  // index.
  ASSERT_EQ(imported->Name(), QStringLiteral("Buttons"));
  const QString importedID = imported->ID();
  ASSERT_EQ(imported->AssetList().size(), 2);
  TUserLibGrid* grid = Panel()->CurrentListBox();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->LibID(), importedID) << "the imported library opens";
  ASSERT_TRUE(WaitUntil([&] { return grid->isVisible() && grid->viewport()->height() >= 100; }));

  // Delete removes and F2 renames in place; the keys go where the focus is,
  // with nothing selected on the page.
  ASSERT_EQ(grid->item(0)->text(), QStringLiteral("Gone"));
  win->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == win; }));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualItemRect(grid->item(0)).center());
  ASSERT_EQ(QApplication::focusWidget(), grid) << "a click on an item gives the grid the keys";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  // Count and text together show that the selected item went and not its neighbour.
  ASSERT_TRUE(WaitUntil([&] { return grid->count() == 1 && grid->item(0)->text() == QStringLiteral("One"); }));
  ASSERT_EQ(group->FindLib(importedID)->AssetList().size(), 1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualItemRect(grid->item(0)).center());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QLineEdit* edit = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    edit = grid->findChild<QLineEdit*>(QStringLiteral("ItemRenameEdit"));
    return edit != nullptr && edit->isVisible();
  }));
  // Selects the old name so that the typed text replaces it instead of being added to it.
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("Two"));
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] {
    TFeskUserLibAsset* lib = group->FindLib(importedID);
    return lib != nullptr && lib->AssetList().size() == 1 && lib->AssetList().first()->Name() == QStringLiteral("Two");
  }));
  // The library and the grid are waited for separately, as one can have the new name before the
  // other.
  ASSERT_TRUE(WaitUntil([&] { return grid->count() == 1 && grid->item(0)->text() == QStringLiteral("Two"); }));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualItemRect(grid->item(0)).center());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  EXPECT_TRUE(group->FindLib(importedID)->AssetList().isEmpty());
  EXPECT_EQ(grid->count(), 0);
}


TEST_F(UserLibsWindowTest, ImportingAPackageNamesThePicturesItLacks) {
  ASSERT_NE(Open(), nullptr);
  const QString package = MakeTempFolder(QStringLiteral("pkg")) + QStringLiteral("/Pictures.fskl");
  // Both sheets name a picture, but only A-1.png is packed, so "C-2" lacks its own. That
  // component's name is encoded in the index: %3Cb%3ELost%3C%2Fb%3E+%26+found reads <b>Lost</b> &
  // found, which looks like markup if shown unescaped.
  RunPython(QStringLiteral(
                "import sys, zipfile\n"
                "png = open(sys.argv[2], 'rb').read()\n"
                "sheet = '<ComponentLib version=\"5.3\"><control controlTypeID=\"Image\"><URL>images\\\\%s</URL></control></ComponentLib>'\n"
                "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                "    z.writestr('index.xml', '<lib id=\"AB-CD\" name=\"P\"><component id=\"C-1\" name=\"Kept\" "
                "isdeleted=\"False\"/><component id=\"C-2\" name=\"%3Cb%3ELost%3C%2Fb%3E+%26+found\" "
                "isdeleted=\"False\"/></lib>')\n"
                "    z.writestr('thumb.png', png)\n"
                "    z.writestr('images/A-1.png', png)\n"
                "    z.writestr('C-1.xml', sheet % 'A-1.png')\n"
                "    z.writestr('C-2.xml', sheet % 'B-2.png')\n"),
            {package, picture});
  TFrame_UserLibs* panel = Panel();
  QMenu* menu = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenPaneMenu(&menu));
  FileDialogAnswer choose(package);
  QString shown;
  QImage drawn, asWritten;
  // The alert as shown; then its label drawing the expected text as written.
  const QString expected = Msg(TFeskMessageID::msgAssetErrorByImageMissing) +
                           QStringLiteral("\n\n<b>Lost</b> & found: images\\B-2.png");
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // The file dialog is modal too, but the cast gives null for it, so the timer keeps trying
    // until the alert itself is visible.
    auto* dialog = qobject_cast<TFrm_ConfirmDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    QLabel* label = dialog->Label1();
    shown = label->text();
    drawn = label->grab().toImage();
    // As plain text the label draws the tags as characters. Had the alert treated the name as
    // markup, its text() could be the same and only the pictures would differ.
    label->setTextFormat(Qt::PlainText);
    label->setText(expected);
    asWritten = label->grab().toImage();
    // The form has to be allowed to close before done() is called on it.
    dialog->SetFormCanClose(true);
    dialog->done(1);
    closer.stop();
  });
  closer.start(10);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(panel->MenuItem_ImportExistLibs).center());
  ASSERT_TRUE(WaitUntil([&] { return choose.Answered() && !shown.isEmpty(); }));
  EXPECT_TRUE(shown.contains(QStringLiteral("<b>Lost</b> & found: images\\B-2.png"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("A-1.png"))) << "a picture the package holds is not named";
  // Both pictures come from the same label at the same size, so they differ only if the message
  // was drawn differently.
  EXPECT_TRUE(drawn == asWritten) << "the alert draws its message, and the name as the package spells it: "
                                  << shown.toStdString();
}

TEST_F(UserLibsWindowTest, ALongItemNameEndsInAnEllipsisAndShowsWholeAsItsTooltip) {
  // Tall letters first, then a long run of dots: the start of the name is ink
  // over the whole letter height, its middle only a baseline.
  const QString name = QStringLiteral("MMMMMMMMMMMM<b>") + QString(80, u'.');
  {
    TFeskUserLibGroup group;
    group.Load();
    QImage thumb(100, 100, QImage::Format_ARGB32);
    thumb.fill(Qt::white);
    ASSERT_NE(group.FindLib(libID)->Add({name, QStringLiteral("<ComponentLib version=\"5.3\"><control controlTypeID=\"Shape\"/></ComponentLib>"), thumb}), nullptr);
  }
  ASSERT_NE(Open(), nullptr);
  TUserLibGrid* grid = OpenKit();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return grid->count() == 2; }));
  QListWidgetItem* item = grid->findItems(name, Qt::MatchExactly).value(0);
  ASSERT_NE(item, nullptr);
  // Reading the tooltip as HTML and back gives the name only if its <b> was escaped; otherwise the
  // tag would vanish.
  EXPECT_EQ(QTextDocumentFragment::fromHtml(item->toolTip()).toPlainText(), name) << "the whole name, as plain text";
  const QImage shot = grid->viewport()->grab().toImage();
  const QRect text = userlib::TItemRender::NameRect(grid->visualItemRect(item));
  // Rows with ink in the left half of the name's place.
  int rows = 0;
  for (int y = text.top(); y <= text.bottom(); ++y) {
    bool inked = false;
    // A row counts as soon as one pixel is darker than mid-grey, and only the left half is
    // searched, where the start of the name belongs.
    for (int x = text.left(); x <= text.center().x() && !inked; ++x) inked = qGray(shot.pixel(x, y)) < 128;
    rows += inked ? 1 : 0;
  }
  // Capitals ink many rows, while a stretch of dots inks just the few at the baseline, so five
  // rows can only come from the name's beginning.
  EXPECT_GE(rows, 5) << "the name is shown from its start";
}

TEST_F(UserLibsWindowTest, ImportImageFromTheComponentMenuAddsThePictureToTheOpenLibrary) {
  ASSERT_NE(Open(), nullptr);
  TUserLibGrid* grid = OpenKit();
  ASSERT_NE(grid, nullptr);
  // A right click on the grid opens the component menu.
  const QPoint empty(grid->viewport()->width() - 5, grid->viewport()->height() - 5);
  // The point is 5 pixels in from the lower right corner, away from the single item at the start
  // of the grid, so the menu opens with no component selected.
  QContextMenuEvent press(QContextMenuEvent::Mouse, empty, grid->viewport()->mapToGlobal(empty));
  QApplication::sendEvent(grid->viewport(), &press);
  QMenu* menu = Panel()->Pop_MyLib();
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
  QAction* import = Panel()->MenuItem_ImportPictures;
  ASSERT_TRUE(import->isEnabled());
  EXPECT_FALSE(Panel()->MenuItem_RenameLibCom->isEnabled()) << "nothing selected";
  FileDialogAnswer choose(picture);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(import).center());
  ASSERT_TRUE(WaitUntil([&] { return choose.Answered(); }));
  TFeskUserLibGroup* group = GetUserLibManager().UserLibGroup();
  ASSERT_TRUE(WaitUntil([&] { return group->FindLib(libID)->AssetList().size() == 2; }));
  const TFeskUserLibComAsset* added = group->FindLib(libID)->AssetList().first();
  // The component takes the picture's file name without its extension: p.png gives "p".
  EXPECT_EQ(added->Name(), QStringLiteral("p"));
  // The picture is 30 by 20, yet the thumbnail has the same 100 by 100 as that of a component
  // added from the page.
  EXPECT_EQ(QImage(added->ThumbPath()).size(), QSize(100, 100));
  EXPECT_TRUE(Root()->Items().isEmpty()) << "the page is left as it was";
  // The grid is looked up again on each poll, in case the import has made the pane build a new
  // one.
  ASSERT_TRUE(WaitUntil([&] { return KitGrid() != nullptr && KitGrid()->count() == 2; }));
}

}  // namespace
}  // namespace tavlo::test
