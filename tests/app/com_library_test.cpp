/*
 * Drives the component library panel of the real main window: the list of basic kinds, the lists
 * in the drawer and the search box. The fixture supplies the window and a page. The tests then
 * send mouse and key events and read the result from the lists, the page's root group and its undo
 * manager. The root group shows what was added and selected, while the undo manager shows that an
 * insertion is a single step. Effects that may come later, such as visibility, focus and search
 * results, are waited for before the next step relies on them.
 */
#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/com_library_list.h"
#include "components/base/com_model.h"
#include "components/base/com_model_manager.h"
#include "components/base/fesk_root_group.h"
#include "core/enum_names.h"
#include "core/undo_manager.h"
#include "editor/overlays/top_layer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "foundation/app_option.h"
#include "library_view_fixture.h"
#include "toolkit/drawer.h"
#include "toolkit/list_box.h"
#include "toolkit/search_data.h"
#include "toolkit/search_edit.h"
#include "toolkit/search_list_view.h"

namespace tavlo::app {
namespace {

using test::LibraryViewFixture;
using test::WaitUntil;

// Puts the basic list in front of the drawer's lists, so a list's index equals its category
// number: 0 is the basic list and 3 is the drawer's list at index 2.
QList<TLSListBox*> AllLists(const TFrm_Main& form) {
  QList<TLSListBox*> lists = form.DrawerComLists();
  lists.prepend(form.BasicComList());
  return lists;
}

// Keeps row order and duplicates, so comparing the result with an expected list checks order and
// count as well as membership.
QList<TFeskComModel*> ModelsOf(const TLSListBox* list) {
  QList<TFeskComModel*> models;
  for (int i = 0; i < list->count(); ++i) models << ComModelOfTile(list->item(i));
  return models;
}

// Sends the double-click event alone, with no press before it, so the selection is whatever the
// test left. It goes to the viewport because item views receive mouse events there, and sendEvent
// returns only after handling, so results can be checked straight away.
void SendDoubleClick(TLSListBox* list, QPoint pos) {
  QMouseEvent event(QEvent::MouseButtonDblClick, pos, list->viewport()->mapToGlobal(pos), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &event);
}

// Needs a drawer with an open item, because at() accepts only valid indexes. The cast gives null
// when the item's content is not a list box, which callers check for.
TLSListBox* OpenDrawerList(const TFrm_Main& form) {
  TFeskDrawerGroup* drawer = form.ComDrawer();
  return qobject_cast<TLSListBox*>(drawer->Items().at(drawer->OpenItemIndex())->ContentTargetCtrl());
}

class ComLibraryTest : public LibraryViewFixture {};

// Recomputes each category's models straight from the catalogue and compares them, in order, with
// the tiles shown.
TEST_F(ComLibraryTest, TheCatalogueFillsOneListPerCategoryInCatalogueOrder) {
  TFrm_Main& form = ShownWindow();
  const std::vector<TFeskComModel*>& models = ComModelManager().Models();
  ASSERT_FALSE(models.empty());
  const QList<TLSListBox*> lists = form.DrawerComLists();
  // Seven drawer lists plus the basic list cover categories 0 to 7. The loop below indexes with
  // category - 1, so this count must hold before it runs.
  ASSERT_EQ(lists.size(), 7);
  // The basic list, then the drawer's lists from the interactive kinds on.
  int shown = 0;
  for (int category = 0; category < EnumCount<TFeskComsClassify>(); ++category) {
    // Models are collected in catalogue order, so a list with the right tiles in another order
    // fails. A category without models expects an empty list.
    QList<TFeskComModel*> expected;
    for (TFeskComModel* model : models) {
      if (model->ComClassify() == static_cast<TFeskComsClassify>(category)) expected << model;
    }
    const TLSListBox* list = category == 0 ? form.BasicComList() : lists.at(category - 1);
    EXPECT_EQ(ModelsOf(list), expected) << "category " << category;
    shown += list->count();
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_EQ(list->item(i)->text(), ComModelOfTile(list->item(i))->GetDisplayName());
    }
  }
  // Empty lists would match empty expectations, so the total makes sure that a real catalogue was
  // compared.
  EXPECT_GT(shown, 20);
}

TEST_F(ComLibraryTest, AModelWithoutACategoryIsInNoList) {
  TFrm_Main& form = ShownWindow();
  // Builds a minimal model from JSON. A null classify leaves the key out altogether, which is a
  // different case from a value that matches no category.
  const auto model = [](const char* id, const char* classify) {
    nlohmann::ordered_json data{{"ID", id}};
    if (classify != nullptr) data["classify"] = {{"owner", classify}};
    return std::make_unique<TFeskComModel>(data, TFeskComponentSkinType::McWireframe);
  };
  const auto button = model("Button", "McBasic");
  const auto label = model("Label", "McChart");
  const auto loose = model("Shape", nullptr);
  const auto unknown = model("Image", "255");
  // Models that belong nowhere come before each of the two valid ones, so skipping one must
  // neither stop the build nor affect the tile that follows.
  form.BuildComLibraryLists({loose.get(), button.get(), unknown.get(), label.get()});

  EXPECT_EQ(ModelsOf(form.BasicComList()), QList<TFeskComModel*>{button.get()});
  const QList<TLSListBox*> lists = form.DrawerComLists();
  ASSERT_EQ(lists.size(), 7);
  for (int i = 0; i < lists.size(); ++i) {
    // Drawer lists start at category 1, hence i + 1: the list at index 0 is checked as category 1.
    // Only the chart list may hold a tile, and the other six must be empty.
    const bool chart = static_cast<TFeskComsClassify>(i + 1) == TFeskComsClassify::McChart;
    EXPECT_EQ(ModelsOf(lists[i]), chart ? QList<TFeskComModel*>{label.get()} : QList<TFeskComModel*>{}) << i;
  }
}

TEST_F(ComLibraryTest, ListColumnsFollowTheWidthAndEveryNameGrowsToElevenAfterAResize) {
  TFrm_Main& form = ShownWindow();
  ASSERT_NE(OpenPage(form), nullptr);
  // The left panel must be showing before its lists can become visible, and the column counts are
  // read from a visible list.
  form.SetLeftPanelHidden(false);
  TLSListBox* list = OpenDrawerList(form);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }));
  EXPECT_EQ(ListColumns(list), 3);
  // 359 and 360 lie on either side of the step from three to four columns, so a boundary shifted
  // by one pixel fails. 119 checks that a narrow list still keeps one column.
  const struct {
    int width, columns;
  } rows[] = {{250, 3}, {359, 3}, {360, 4}, {119, 1}};
  for (const auto& row : rows) {
    list->resize(row.width, list->height());
    EXPECT_EQ(ListColumns(list), row.columns) << row.width;
  }
  // Only the open drawer list is resized by hand above, yet the name size is checked on the tiles
  // of all lists, the basic one included.
  for (TLSListBox* each : AllLists(form)) {
    for (int i = 0; i < each->count(); ++i) EXPECT_EQ(TileNameSize(each->item(i)), kResizedNameSize);
  }
}

TEST_F(ComLibraryTest, ARememberedDrawerIndexOutOfRangeOpensTheFirstItemAndIsReset) {
  // Set before the window is shown, because the remembered index is already applied and corrected
  // when ShownWindow returns. With seven drawer lists, 12 points past the end.
  GetAppOption().ComClassifyOpenedIndex = 12;
  TFrm_Main& form = ShownWindow();
  EXPECT_EQ(form.ComDrawer()->OpenItemIndex(), 0);
  EXPECT_EQ(GetAppOption().ComClassifyOpenedIndex, 0);
  // Opening another item remembers it and clears every selection.
  form.BasicComList()->setCurrentRow(0);
  TFeskDrawerItem* third = form.ComDrawer()->Items().at(2);
  form.ComDrawer()->OpenItem(third);
  // The index is waited for rather than read at once. The basic list's row, set just before, must
  // be cleared by then, which currentRow() reports as -1.
  ASSERT_TRUE(WaitUntil([&] { return GetAppOption().ComClassifyOpenedIndex == 2; }));
  EXPECT_EQ(form.BasicComList()->currentRow(), -1);
}

TEST_F(ComLibraryTest, APressShowsTheTopLayerUntilTheReleaseAndClearsTheOtherLists) {
  TFrm_Main& form = ShownWindow();
  TFeskPageWorker* worker = OpenPage(form);
  ASSERT_NE(worker, nullptr);
  ASSERT_NE(worker->TopLayer(), nullptr);
  form.SetLeftPanelHidden(false);
  TLSListBox* basic = form.BasicComList();
  TLSListBox* drawerList = OpenDrawerList(form);
  ASSERT_TRUE(WaitUntil([&] { return basic->isVisible() && drawerList->isVisible() && drawerList->count() > 0; }));
  // Selects a row in the other list first, so that the press on the basic list has something to
  // clear.
  drawerList->setCurrentRow(0);
  // visualItemRect gives viewport coordinates, the same ones QTest's mouse calls take. It is read
  // after the wait so that the list is visible by then.
  const QPoint tile = basic->visualItemRect(basic->item(0)).center();

  QTest::mousePress(basic->viewport(), Qt::LeftButton, Qt::NoModifier, tile);
  EXPECT_TRUE(worker->TopLayer()->isVisible());
  EXPECT_EQ(drawerList->currentRow(), -1);
  const QPointF global = basic->viewport()->mapToGlobal(QPointF(tile));
  // The range is an 8 x 8 square centred on the press in global coordinates. A press at (100, 200)
  // gives a square from (96, 196) to (104, 204).
  EXPECT_EQ(form.ListBoxMouseDownPosRange(), QRectF(global - QPointF(4, 4), QSizeF(8, 8)));
  EXPECT_EQ(basic->ThumbSize(), QSize(40, 40));
  EXPECT_EQ(basic->DragThumbOffset(), QPoint(0, 0));
  // The release comes at the same point as the press, so no drag starts and the top layer must be
  // hidden again.
  QTest::mouseRelease(basic->viewport(), Qt::LeftButton, Qt::NoModifier, tile);
  EXPECT_FALSE(worker->TopLayer()->isVisible());
}

TEST_F(ComLibraryTest, ADoubleClickAddsTheSelectedKindAtTheViewCornerAsOneUndoStep) {
  TFrm_Main& form = ShownWindow();
  TFeskPageWorker* worker = OpenPage(form);
  ASSERT_NE(worker, nullptr);
  form.SetLeftPanelHidden(false);
  TLSListBox* basic = form.BasicComList();
  ASSERT_TRUE(WaitUntil([&] { return basic->isVisible() && basic->count() > 0; }));
  TFeskRootGroup* root = worker->GetRootGroup();
  TUndoManager* undo = worker->GetUndoManager();
  const QPoint tile = basic->visualItemRect(basic->item(0)).center();

  // Over a tile but with nothing selected: nothing.
  basic->clearSelection();
  // The helper sends no press, so the tile stays unselected and the double click finds nothing to
  // add. The undo check shows that no empty step is recorded either.
  SendDoubleClick(basic, tile);
  EXPECT_TRUE(root->Items().isEmpty());
  EXPECT_FALSE(undo->GetCanUndo());

  // A full click selects the tile, which the following double click depends on.
  QTest::mouseClick(basic->viewport(), Qt::LeftButton, Qt::NoModifier, tile);
  ASSERT_EQ(basic->selectedItems().size(), 1);
  const QString type = ComModelOfTile(basic->selectedItems().first())->GetTypeID();
  SendDoubleClick(basic, tile);
  ASSERT_EQ(root->Items().size(), 1);
  TFeskComponent* added = root->Items().front();
  EXPECT_EQ(added->TypeID(), type);
  EXPECT_EQ(QPointF(added->GetX(), added->GetY()), QPointF(24, 24));
  EXPECT_EQ(root->SelItems(), TFeskComList{added});
  EXPECT_FALSE(worker->TopLayer()->isVisible());
  // A single undo must both remove the component and leave nothing more to undo. If insertion and
  // selection were separate steps, one of these two checks would fail.
  undo->Undo();
  EXPECT_TRUE(root->Items().isEmpty());
  EXPECT_FALSE(undo->GetCanUndo());
}

TEST_F(ComLibraryTest, ChoosingButtonInTheSearchAddsOneAndTheDropDownClosesOnAnOutsideClick) {
  TFrm_Main& form = ShownWindow();
  TFeskPageWorker* worker = OpenPage(form);
  ASSERT_NE(worker, nullptr);
  form.SetLeftPanelHidden(false);
  auto* search = form.Control<TLsSearchEdit>(QStringLiteral("Edt_SearchCom"));
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return search->isVisible(); }));
  TFeskRootGroup* root = worker->GetRootGroup();
  // Activating the window focuses the page; the box takes the focus after that.
  form.activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }));
  // Types into the focused box and waits for its drop-down.
  const auto typeAndWait = [&](const QString& text) {
    search->setFocus();
    if (!WaitUntil([&] { return search->hasFocus(); })) return false;
    search->clear();
    QTest::keyClicks(search, text);
    return WaitUntil([&] { return !search->SearchPending() && search->Popup()->IsOpen(); });
  };

  ASSERT_TRUE(typeAndWait(QStringLiteral("Button")));
  TSearchListViewItem* row = nullptr;
  // Looks for the exact text, since a search for "Button" may also list kinds whose names merely
  // contain it.
  for (int i = 0; i < search->ListView()->ShowCount(); ++i) {
    if (search->ListView()->GetItem(i)->GetText() == QStringLiteral("Button")) row = search->ListView()->GetItem(i);
  }
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return row->isVisible(); }));
  QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
  ASSERT_EQ(root->Items().size(), 1);
  TFeskComponent* added = root->Items().front();
  EXPECT_EQ(added->TypeID(), QStringLiteral("Button"));
  EXPECT_EQ(QPointF(added->GetX(), added->GetY()), QPointF(24, 24));
  EXPECT_EQ(root->SelItems(), TFeskComList{added});
  EXPECT_FALSE(search->Popup()->IsOpen());
  worker->GetUndoManager()->Undo();
  EXPECT_TRUE(root->Items().isEmpty()) << "one undo step";

  // A press anywhere else closes the drop-down and adds nothing.
  ASSERT_TRUE(typeAndWait(QStringLiteral("Label")));
  // The click goes to the page view's viewport, outside both the search box and its drop-down. The
  // root group is still empty from the undo above, so anything added by this press would show.
  QWidget* viewport = form.PageWorkContainer()->ScrollArea()->View()->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(WaitUntil([&] { return !search->Popup()->IsOpen(); }));
  EXPECT_TRUE(root->Items().isEmpty());
}

TEST_F(ComLibraryTest, AKindNamedExactlyAsTypedComesFirstAndReturnPlacesIt) {
  TFrm_Main& form = ShownWindow();
  TFeskPageWorker* worker = OpenPage(form);
  ASSERT_NE(worker, nullptr);
  form.SetLeftPanelHidden(false);
  auto* search = form.Control<TLsSearchEdit>(QStringLiteral("Edt_SearchCom"));
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return search->isVisible(); }));
  form.activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }));
  struct Case {
    const char* typed;
    const char* first;  // the first row; empty: the catalogue's first match
  };
  // "Tab" also matches "Table", so the exact name has to win over a longer one. "tab" and "tab
  // bar" show that the comparison ignores case, and "Lab" equals no name, so it takes the unranked
  // branch.
  const Case cases[] = {{"Tab", "Tab"}, {"tab", "Tab"}, {"Table", "Table"}, {"tab bar", "Tab Bar"},
                        {"Button", "Button"}, {"Lab", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    search->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return search->hasFocus(); }));
    search->clear();
    QTest::keyClicks(search, QString::fromLatin1(c.typed));
    ASSERT_TRUE(WaitUntil([&] { return !search->SearchPending() && search->Popup()->IsOpen(); }));
    const QString first = search->ListView()->GetItem(0)->GetText();
    if (*c.first != 0) {
      EXPECT_EQ(first, QString::fromLatin1(c.first));
    } else {
      // No kind is named so: the order is the catalogue's, unranked.
      const QString q = QString::fromLatin1(c.typed).toLower();
      QString expected;
      for (int i = 0; i < ComModelManager().GetCount() && expected.isEmpty(); ++i) {
        ISearchData* entry = ComModelManager().GetItem(i);
        // Follows the search's own order: null entries are skipped, both sides are lower-cased,
        // and the loop ends at the first match because expected is then no longer empty.
        if (entry != nullptr && entry->GetMatchContent().toLower().contains(q)) expected = entry->GetDisplayName();
      }
      EXPECT_EQ(first, expected);
    }
    // Closes the drop-down before the next case. Left open, it would satisfy the next IsOpen()
    // wait before the new search had shown anything.
    QTest::keyClick(search, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !search->Popup()->IsOpen(); }));
  }

  // "Tab" then Return places a Tab, not a Table.
  TFeskRootGroup* root = worker->GetRootGroup();
  search->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return search->hasFocus(); }));
  search->clear();
  QTest::keyClicks(search, QStringLiteral("Tab"));
  ASSERT_TRUE(WaitUntil([&] { return !search->SearchPending() && search->Popup()->IsOpen(); }));
  QTest::keyClick(search, Qt::Key_Return);
  // Return may place the component a little later, so the item is waited for before front() is
  // read, which needs a non-empty list.
  ASSERT_TRUE(WaitUntil([&] { return root->Items().size() == 1; }));
  EXPECT_EQ(root->Items().front()->TypeID(), QStringLiteral("Tab"));
}

TEST_F(ComLibraryTest, TheDragPictureIsTheSharperThumbnailWhenTheModelHasOne) {
  TFrm_Main& form = ShownWindow();
  int checked = 0;
  for (TLSListBox* list : AllLists(form)) {
    TListBoxItemDragThumbImpl* provider = ItemDragThumbOf(list);
    ASSERT_NE(provider, nullptr);
    // Asking for the picture of no item must give a null pixmap.
    EXPECT_TRUE(provider->GetDragThumb(nullptr).isNull());
    for (int i = 0; i < list->count(); ++i) {
      const TFeskComModel* model = ComModelOfTile(list->item(i));
      // Falls back to the plain thumbnail when there is no 2x one. Only sizes are compared below,
      // which tells the two apart as long as their sizes differ.
      const QImage& expected = model->ThumbBmp2x().isNull() ? model->ThumbBmp() : model->ThumbBmp2x();
      const QPixmap thumb = provider->GetDragThumb(list->item(i));
      EXPECT_EQ(thumb.size(), expected.size());
      ++checked;
    }
    EXPECT_TRUE(list->AllowDrag());
    EXPECT_EQ(list->DragThumbType(), TDragThumbType::TbLeftTop);
  }
  // Without this, the test would pass on lists that hold no tiles at all.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tavlo::app
