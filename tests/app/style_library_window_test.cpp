// The style library panel at the top of the property page of the real main
// window: selecting, adding a style through the add tile, applying it with a
// click, hovering, deleting, and the library combo box.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QGraphicsView>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "account/access_manager.h"
#include "account/user_manager.h"
#include "app/panels/prop_panel_container.h"
#include "app/panels/style_library_frame.h"
#include "core/undo_manager.h"
#include "foundation/app_option.h"
#include "libraries/stylelib/style_library_manager.h"
#include "toolkit/alert_forms.h"
#include "main_window_project_fixture.h"
#include "modal_recorder.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// arg() fills the lowest marker still open, so the chain has to follow %1 to %5: id, x, z, colour,
// radius, although z stands before x in the parameter list. The colour goes in as a decimal
// number: 0xFFCC3333 is written as 4291572531.
QString StyleWindowButton(const char* id, int z, int x, quint32 color, int radius = 0) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Button" x="%2" y="40" w="120" h="40" zOrder="%3">)"
                        R"(<color>%4</color><radius>%5</radius></control>)")
      .arg(QString::fromLatin1(id))
      .arg(x)
      .arg(z)
      .arg(color)
      .arg(radius);
}

// A team checker that refuses one operation.
class StyleRefusingChecker final : public IPermissionAccess {
 public:
  explicit StyleRefusingChecker(TOperationName refused) : refused_(refused) {}
  // The role setters do nothing, so an answer depends on the operation alone, whatever role is
  // passed in.
  void SetUserRoleInfo(TEnterpriseRole) override {}
  void SetUserProjectRoleInfo(TEnterpriseProjectRole) override {}
  bool HaveTeamPermission(TOperationName op) override { return op != refused_; }
  bool HaveTeamPermisionToOther(TEnterpriseRole, TOperationName op) override { return op != refused_; }
  bool HaveProjectPermission(TOperationName op) override { return op != refused_; }
  bool HaveProjectPermissionToOther(TEnterpriseProjectRole, TOperationName op) override { return op != refused_; }

 private:
  TOperationName refused_;
};

class StyleLibraryWindowTest : public MainWindowProjectFixture {
 protected:
  void SetUp() override {
    MainWindowProjectFixture::SetUp();
    // Drops what an earlier test left in the shared manager. The package path has to be set after
    // it, on the instance the test goes on to use.
    TComStyleLibraryManager::Reset();
    // No default package: the account starts with one empty library.
    TComStyleLibraryManager::I().SetDefaultPackageFile(MakeTempFolder(QStringLiteral("nopkg")) +
                                                       QStringLiteral("/none.zip"));
  }
  void TearDown() override {
    // A checker lives on the stack of its test, and an ASSERT that returns early skips the test's
    // own reset, so the pointer is dropped here before the base tear-down runs.
    SetPermissionAccess(nullptr);
    MainWindowProjectFixture::TearDown();
    TComStyleLibraryManager::Reset();
  }

  // The window over a page of B1 (red, radius 8), B2 and B3 (blue), a table
  // and a label.
  TFrm_Main* OpenWindow() {
    TFrm_Main* win = &ShownWindow();
    win->resize(1400, 900);
    // The components lie apart, so a press on the centre of one hits no other: the buttons span x
    // 20-140, 200-320 and 380-500 at y 40-80, while the table and the label start at y 200.
    const QString controls =
        StyleWindowButton("B1", 0, 20, 0xFFCC3333u, 8) + StyleWindowButton("B2", 1, 200, 0xFF3366CCu) + StyleWindowButton("B3", 2, 380, 0xFF3366CCu) +
        QStringLiteral(R"(<control controlID="T1" controlTypeID="Table" x="20" y="200" w="300" h="120" zOrder="3"/>)"
                       R"(<control controlID="L1" controlTypeID="Label" x="400" y="200" w="80" h="20" zOrder="4"/>)");
    const QString path = MakeProject(QStringLiteral("styles"), TFeskPlatform::MtWeb,
                                     [&](TFeskDocument* document) { SetControls(document->GetFirstPage(), controls); });
    RegisterProjectTreeDisplay();
    win->OpenProjectFromFile(path, true);
    // EXPECT, because ASSERT needs a function that returns void. A failed open is reported here,
    // but the caller still gets the window.
    EXPECT_NE(win->FeskPageWorker(), nullptr);
    return win;
  }
  TFeskComponent* Com(TFrm_Main* win, const char* id) {
    return win->FeskPageWorker()->GetRootGroup()->GetComByID(QString::fromLatin1(id), false);
  }
  // A press on the component in the view, with Shift to add it to the selection.
  void ClickCom(TFrm_Main* win, const char* id, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The component must exist on the open page, as the result is used unchecked. Its local
    // centre, (60, 20) for a 120 by 40 button, is mapped to the scene and then to the view, so
    // scrolling and zoom are accounted for. The press goes to the viewport, which is the widget
    // that receives a graphics view's mouse events.
    TFeskComponent* com = Com(win, id);
    QGraphicsView* view = win->PageWorkContainer()->ScrollArea()->View();
    const QPoint at = view->mapFromScene(com->mapToScene(QPointF(com->Width() / 2, com->Height() / 2)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, at);
  }
  static TFrameComStyleLibrary* Frame(TFrm_Main* win) { return win->PropPanelContainer()->ComStylePanel(); }
  static void ClickTile(QWidget* tile) { QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center()); }
  // Reads the colour as an unsigned number, so it compares directly with the 0xFF... values handed
  // to StyleWindowButton.
  static quint32 Fill(TFeskComponent* com) { return com->GetComponentPropValue(QStringLiteral("Color")).toUInt(); }
  // Read before and after an action: the difference is the number of undo steps the action made.
  int Steps(TFrm_Main* win) { return win->FeskPageWorker()->GetUndoManager()->CurrentPage()->Header(); }
  // The cast leaves out tiles that are not styles and keeps the panel's order, so value(0) on the
  // result is the first style shown, or null when there is none.
  QList<TComStyleListBoxItem*> StyleTiles(TFrm_Main* win) {
    QList<TComStyleListBoxItem*> tiles;
    for (QWidget* tile : Frame(win)->Tiles()) {
      if (auto* item = qobject_cast<TComStyleListBoxItem*>(tile)) tiles << item;
    }
    return tiles;
  }
  // The window adds a style of B1 through the add tile; returns its tile.
  TComStyleListBoxItem* AddStyleOfB1(TFrm_Main* win) {
    ClickCom(win, "B1");
    TFrameComStyleLibrary* frame = Frame(win);
    // The add tile follows the selection with a delay, so it is waited for. A timeout does not end
    // the helper, hence the null check before the click.
    EXPECT_TRUE(WaitUntil([&] { return frame->AddTile() != nullptr && frame->AddTile()->isVisible(); }));
    if (frame->AddTile() == nullptr) return nullptr;
    ClickTile(frame->AddTile());
    EXPECT_EQ(StyleTiles(win).size(), 1);
    // value(0) gives null when no style was added, which callers that go on to use the tile have
    // to check.
    return StyleTiles(win).value(0);
  }
};

TEST_F(StyleLibraryWindowTest, ATileClickStylesTheSelectedButtonsInOneUndoStep) {
  // Made before the window, so that a dialog raised while the project opens is recorded too.
  ModalRecorder modals;
  TFrm_Main* win = OpenWindow();
  TFrameComStyleLibrary* frame = Frame(win);
  ASSERT_NE(frame, nullptr);
  // The top child of the property page, 195 high.
  QWidget* page = frame->parentWidget();
  EXPECT_EQ(frame->height(), TFrameComStyleLibrary::kFrameHeight);
  for (QWidget* sibling : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (sibling != frame && sibling->isVisible()) {
      // QRect::bottom() is y + height - 1: a frame at y 0 that is 195 high has its bottom at 194,
      // and a sibling starting at 195 passes.
      EXPECT_GE(sibling->y(), frame->geometry().bottom()) << sibling->objectName().toStdString();
    }
  }

  TComStyleListBoxItem* tile = AddStyleOfB1(win);
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(tile->Bitmap().isNull());
  EXPECT_EQ(frame->LibraryCombo()->count(), 2);  // "All styles" and the default library

  ClickCom(win, "B2");
  ASSERT_TRUE(WaitUntil([&] { return frame->ComList().size() == 1; }));
  // A QPointer turns null when its tile is destroyed. A plain pointer could not tell a kept tile
  // from a new one allocated at the same address.
  const QPointer<TComStyleListBoxItem> kept = StyleTiles(win).value(0);
  ClickCom(win, "B3", Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([&] { return frame->ComList().size() == 2; }));
  // The same type again: the tiles stand, the add tile goes.
  EXPECT_FALSE(kept.isNull());
  EXPECT_EQ(StyleTiles(win).value(0), kept.data());
  EXPECT_FALSE(frame->AddTile()->isVisible());

  const int steps = Steps(win);
  ClickTile(kept);
  // Two buttons change, yet the step count may rise by one: the panel has to group the changes of
  // the whole selection.
  EXPECT_EQ(Steps(win), steps + 1);
  for (const char* id : {"B2", "B3"}) {
    EXPECT_EQ(Fill(Com(win, id)), 0xFFCC3333u) << id;
    // B2 and B3 were made with radius 0, so the 8 can have come from the style of B1 alone.
    EXPECT_EQ(Com(win, id)->GetComponentPropValue(QStringLiteral("Radius")).toString(), QStringLiteral("8"));
  }
  // A single Undo has to bring back both buttons, which confirms that the one step holds both
  // changes.
  win->FeskPageWorker()->GetUndoManager()->Undo();
  for (const char* id : {"B2", "B3"}) EXPECT_EQ(Fill(Com(win, id)), 0xFF3366CCu) << id;
  EXPECT_TRUE(modals.shown.isEmpty()) << modals.shown.join(u'\n').toStdString();
}

TEST_F(StyleLibraryWindowTest, SelectionsOfOtherKindsShowNoAddTileAndSignedOutEmptiesTheCombo) {
  TFrm_Main* win = OpenWindow();
  TFrameComStyleLibrary* frame = Frame(win);
  // The saved Button style gives the B2 case below something to show; without it every case would
  // expect zero style tiles.
  AddStyleOfB1(win);
  struct Case {
    std::vector<const char*> ids;
    int styleTiles;
  };
  // A mixed selection and the table get neither style nor add tile. The label gets an add tile but
  // no style, since the saved one belongs to buttons, and B2 gets both.
  const Case cases[] = {{{"B1", "L1"}, 0}, {{"T1"}, 0}, {{"L1"}, 0}, {{"B2"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids.front());
    // The plain click replaces the selection of the case before; the Shift clicks then add the
    // rest.
    ClickCom(win, c.ids.front());
    for (size_t i = 1; i < c.ids.size(); ++i) ClickCom(win, c.ids[i], Qt::ShiftModifier);
    ASSERT_TRUE(WaitUntil([&] { return frame->ComList().size() == static_cast<int>(c.ids.size()); }));
    EXPECT_EQ(StyleTiles(win).size(), c.styleTiles);
    const bool addTile = c.ids.size() == 1 && QString::fromLatin1(c.ids.front()) != QLatin1String("T1");
    // A tile that was not made and one that is hidden both count as no add tile.
    EXPECT_EQ(frame->AddTile() != nullptr && frame->AddTile()->isVisible(), addTile);
  }

  // "All styles" is the library with an empty identifier.
  QComboBox* combo = frame->LibraryCombo();
  ASSERT_EQ(combo->count(), 2);
  combo->setCurrentIndex(1);
  EXPECT_FALSE(TComStyleLibraryManager::I().CurrentLibrary()->ID().isEmpty());
  combo->setCurrentIndex(0);
  EXPECT_TRUE(TComStyleLibraryManager::I().CurrentLibrary()->ID().isEmpty());
  // The style was saved in the default library and still shows under the entry that spans the
  // libraries.
  EXPECT_EQ(StyleTiles(win).size(), 1);

  users.LogOut();
  TUserMessage out(TLoginStatus::LsLogout);
  // The user is logged out first and the observers are told after, so the panel finds nobody
  // signed in when it reacts. The message is a local, so it must outlive this call.
  TComStyleLibraryManager::I().DoObserverNotify(&out);
  EXPECT_EQ(combo->count(), 0);
  EXPECT_TRUE(StyleTiles(win).isEmpty());
}

TEST_F(StyleLibraryWindowTest, HoverShowsTheThumbnailLeftOfTheListAndDeletingAsksFirst) {
  TFrm_Main* win = OpenWindow();
  TFrameComStyleLibrary* frame = Frame(win);
  TComStyleListBoxItem* tile = AddStyleOfB1(win);
  ASSERT_NE(tile, nullptr);
  QTest::mouseMove(tile, tile->rect().center());
  ASSERT_TRUE(WaitUntil([&] { return frame->HoveredItem() == tile; }));
  QFrame* thumb = frame->ThumbControl();
  ASSERT_NE(thumb, nullptr);
  EXPECT_TRUE(thumb->isVisible());
  EXPECT_EQ(thumb->parentWidget(), win);
  // The thumbnail is a child of the window, so the list's left edge is mapped to window
  // coordinates before the two are compared. With the list at x 1100 and a thumbnail 220 wide, the
  // thumbnail has to sit at x 875.
  const QPoint listLeft = frame->StyleList()->mapTo(win, QPoint(0, 0));
  EXPECT_EQ(thumb->x() + thumb->width() + 5, listLeft.x());
  // The frame exceeds the bitmap by 20 in both directions.
  EXPECT_EQ(thumb->size(), tile->Bitmap().size() + QSize(20, 20));
  EXPECT_TRUE(tile->DeleteButton()->isVisible());

  // Hovering nothing hides it.
  QTest::mouseMove(frame->LibraryCombo(), QPoint(5, 5));
  // Called directly, so the result does not hang on when the leave event of the moved pointer
  // arrives.
  frame->HoverItem(nullptr);
  EXPECT_FALSE(thumb->isVisible());

  // A team role without the management permission: no delete button.
  StyleRefusingChecker checker(TOperationName::soComStyleLibManager);
  SetPermissionAccess(&checker);
  // The hover is repeated because the checker was set after the button had been shown; the
  // permission has to be looked at on this new hover.
  frame->HoverItem(tile);
  EXPECT_FALSE(tile->DeleteButton()->isVisible());
  frame->HoverItem(nullptr);
  SetPermissionAccess(nullptr);

  // Asked while the option says so; the box is unticked each time. Cancel
  // keeps the style and the option, OK deletes it and stores the box.
  GetAppOption().ComStyleLibrary().IsPromptRemoveComStyle = true;
  // Cancel has to come first: it leaves the single style and the option in place for the second
  // pass, while OK removes the one and switches off the other.
  for (int answer : {modal::mrCancel, modal::mrOk}) {
    SCOPED_TRACE(answer);
    int asked = 0;
    // The click on the delete button does not return while the prompt is open, so the answer comes
    // from a timer that fires inside the dialog's own event loop.
    QTimer answerer;
    answerer.setInterval(10);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      auto* prompt = qobject_cast<TFrm_PromptAgain*>(QApplication::activeModalWidget());
      // Ticks before the prompt is on screen are passed over, so asked counts answered prompts and
      // not ticks.
      if (prompt == nullptr || !prompt->isVisible()) return;
      ++asked;
      prompt->IsPromptAgain = false;
      prompt->SetFormCanClose(true);
      prompt->done(answer);
    });
    answerer.start();
    // The delete button shows on the hovered tile, so the tile is hovered again in both passes
    // before the click.
    frame->HoverItem(StyleTiles(win).value(0));
    QToolButton* del = StyleTiles(win).value(0)->DeleteButton();
    ASSERT_TRUE(del->isVisible());
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    if (answer == modal::mrCancel) {
      EXPECT_EQ(StyleTiles(win).size(), 1);
      EXPECT_TRUE(GetAppOption().ComStyleLibrary().IsPromptRemoveComStyle);
    } else {
      EXPECT_TRUE(WaitUntil([&] { return StyleTiles(win).isEmpty(); }));
      EXPECT_FALSE(GetAppOption().ComStyleLibrary().IsPromptRemoveComStyle);
    }
  }
  // The library may drop the group of the type with its last style or keep it empty; both count as
  // deleted.
  EXPECT_TRUE(TComStyleLibraryManager::I().CurrentLibrary()->FilterByComTypeID(QStringLiteral("Button")) == nullptr ||
              TComStyleLibraryManager::I().CurrentLibrary()->FilterByComTypeID(QStringLiteral("Button"))->Count() == 0);
}

TEST_F(StyleLibraryWindowTest, TheAddTileIsADashedGreyTileWithAPlus) {
  TFrm_Main* win = OpenWindow();
  ClickCom(win, "B1");
  TFrameComStyleLibrary* frame = Frame(win);
  ASSERT_TRUE(WaitUntil([&] { return frame->AddTile() != nullptr && frame->AddTile()->isVisible(); }));
  const QImage tile = frame->AddTile()->grab().toImage();
  tile.save(OutputFolder() + QStringLiteral("/style_add_tile.png"));
  const QPoint centre(tile.width() / 2, tile.height() / 2);
  // The plus crosses the middle of the tile, so the centre pixel has its colour, while the pixel
  // 10 from the left and bottom edges lies inside the border on plain background.
  EXPECT_EQ(tile.pixelColor(centre).rgb(), QColor(0xFFB9B9B9).rgb());
  EXPECT_EQ(tile.pixelColor(10, tile.height() - 10).rgb(), QColor(0xFFF3F3F1).rgb());
  // The border runs along x = 5.5: some of its pixels are the dash colour.
  int dashes = 0;
  // Pixel column 5 covers x 5 to 6 and so holds the border line. The rows within 10 of the top and
  // bottom are left out because of the corners. In a tile 100 high, 80 rows are sampled and
  // between 6 and 79 of them must have the dash colour.
  for (int y = 10; y < tile.height() - 10; ++y) dashes += tile.pixelColor(5, y).rgb() == QColor(0xFF999999).rgb() ? 1 : 0;
  EXPECT_GT(dashes, 5);
  EXPECT_LT(dashes, tile.height() - 20);  // dashed, not solid
}

}  // namespace
}  // namespace tavlo::test
