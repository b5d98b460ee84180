/*
 * Checks the icon library pane of the real window: searching for a glyph, placing it by click or
 * drag, applying it to selected icons, the drag thumb, and a missing package. SetUp writes small
 * packages into a temporary library folder before the window is opened. Open then loads a project,
 * shows the left panel and switches to the icon library, and it sets win for the helpers. Tests
 * act on the picker, then read the root group, the Recent list and the undo manager to see the
 * effect. The icon manager is shared, so TearDown frees it after the window fixture is done.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QGraphicsView>
#include <QTest>

#include "app/main_form.h"
#include "assets/icon_package_writer.h"
#include "assets/icons/icon_manager.h"
#include "assets/icons/icon_panels.h"
#include "components/base/fesk_root_group.h"
#include "components/basic/icon_kind.h"
#include "core/undo_manager.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_folders.h"
#include "main_window_project_fixture.h"
#include "support/test_environment.h"
#include "toolkit/list_box.h"
#include "toolkit/search_edit.h"
#include "toolkit/search_list_view.h"

namespace tavlo::test {
namespace {

// The real window over small icon libraries of its own: one PNG icon, and
// two glyphs in every icon-font package the manager expects.
class IconLibraryWindowTest : public MainWindowProjectFixture {
 protected:
  void SetUp() override {
    MainWindowProjectFixture::SetUp();
    // This comes first, so that the folders made and the packages written below go under the
    // temporary path.
    SetIconLibPath(MakeTempFolder(QStringLiteral("libs")));
    QDir().mkpath(GetLibWireframeIconPath());
    QDir().mkpath(GetLibIconPath() + QStringLiteral("/svg"));
    for (const QString& name : {QStringLiteral("charge"), QStringLiteral("free")}) {
      IconPackageSpec pngs;
      pngs.groups = LetterAndArrowGroups();
      // Smaller than the row's picture area: the row paints it at its own size.
      pngs.items = {{name + QStringLiteral(".png"), QStringLiteral("Letter"), name, {}, {}, PngBytes(0xFFFF0000, 24)}};
      ASSERT_TRUE(WriteIconPackage(GetLibWireframeIconPath() + u'/' + name + QStringLiteral(".fski2"), pngs));
    }
    for (const QString& name : GetSvgLibArry()) {
      IconPackageSpec glyphs;
      glyphs.libName = name;
      glyphs.groups = LetterAndArrowGroups();
      // Each package has a "bell" at F000, while the name of F001 ends in the library's own name.
      // Searching "bell" can therefore match in several libraries, and searching "ovIcoFont" picks
      // out that library's F001.
      glyphs.items = {{QStringLiteral("F000.svg"), QStringLiteral("Letter"), QStringLiteral("bell"), {}, {}, GlyphSvg()},
                      {QStringLiteral("F001.svg"), QStringLiteral("Emotion"), QStringLiteral("smile ") + name, {}, {},
                       GlyphSvg()}};
      ASSERT_TRUE(WriteIconPackage(GetLibIconPath() + QStringLiteral("/svg/") + name + QStringLiteral(".fski2"), glyphs));
    }
    // The packages carry no fonts: the check is the viewer's way round.
    GetIconManager().SetPreviewerMode(true);
  }
  void TearDown() override {
    // The window side is torn down before the icon manager is freed, because its pane shows the
    // manager's panel. The library path is cleared last.
    MainWindowProjectFixture::TearDown();
    FreeIconManager();
    SetIconLibPath(QString());
  }

  TFeskPageWorker* Open() {
    win = &ShownWindow();
    win->activateWindow();
    static int made = 0;
    const QString path = MakeProject(QStringLiteral("iconlib%1").arg(++made), TFeskPlatform::MtWeb, {});
    RegisterProjectTreeDisplay();
    win->OpenProjectFromFile(path, true);
    // The search field and the lists must be visible to take mouse and keyboard input.
    win->SetLeftPanelHidden(false);
    win->SwitchLibrary(TLibType::LtIcon);
    return win->FeskPageWorker();
  }
  TFeskRootGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  TFrame_VectorIcons* Picker() const { return GetIconManager().IconDisplay()->VectorIcons(); }
  // Types words into the picker's search and clicks the first glyph found.
  void ChooseFirstFound(TLsSearchEdit* search, const QString& words) {
    // Runs the search as a user would and returns once the row has been clicked. A failed
    // assertion ends just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    search->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return search->hasFocus(); }));
    // The helper is used several times on the same field, so words from the last search must go
    // first.
    search->clear();
    QTest::keyClicks(search, words);
    // The popup may be open with older results while a search is pending, so both conditions are
    // needed.
    ASSERT_TRUE(WaitUntil([&] { return !search->SearchPending() && search->Popup()->IsOpen(); }));
    ASSERT_GE(search->ListView()->ShowCount(), 1);
    TSearchListViewItem* row = search->ListView()->GetItem(0);
    ASSERT_TRUE(WaitUntil([&] { return row->isVisible(); }));
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
  }
  // The IDs in the order of the Recent list, where the glyph chosen last is expected at index 0.
  QStringList Recent() const {
    QStringList ids;
    for (TFeskBaseIconAsset* asset : GetIconManager().SvgLibrary().GetIconTags()->GetRecent()->List()) ids << asset->ID();
    return ids;
  }

  TFrm_Main* win = nullptr;
};

TEST_F(IconLibraryWindowTest, TheWindowStartsWithThePickerInTheIconPane) {
  ASSERT_NE(Open(), nullptr);
  TFrame_IconPanel* panel = GetIconManager().IconDisplay();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(win->Control(QStringLiteral("Pnl_Icons"))->isAncestorOf(panel));
  auto* note = win->findChild<QLabel*>(QStringLiteral("IconLibraryError"));
  // If the error label does exist, its text goes into the failure message.
  EXPECT_EQ(note, nullptr) << (note ? note->text().toStdString() : std::string());
  ASSERT_NE(Picker()->VisibleList(), nullptr);
  EXPECT_EQ(Picker()->VisibleList()->count(), 16);
}

TEST_F(IconLibraryWindowTest, AGlyphChosenInTheSearchLandsAtTheViewCornerAsOneStep) {
  TFeskPageWorker* worker = Open();
  ASSERT_NE(worker, nullptr);
  TLsSearchEdit* search = Picker()->SearchEdit();
  ASSERT_TRUE(WaitUntil([&] { return search->isVisible() && win->isActiveWindow(); }));
  search->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return search->hasFocus(); }));
  // The library's name occurs in the name of its F001 glyph, "smile ovIcoFont", which makes this
  // the expected first row.
  QTest::keyClicks(search, QStringLiteral("ovIcoFont"));
  ASSERT_TRUE(WaitUntil([&] { return !search->SearchPending() && search->Popup()->IsOpen(); }));
  ASSERT_GE(search->ListView()->ShowCount(), 1);
  TSearchListViewItem* row = search->ListView()->GetItem(0);
  ASSERT_TRUE(WaitUntil([&] { return row->isVisible(); }));
  QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());

  ASSERT_EQ(Root()->Items().size(), 1);
  auto* icon = dynamic_cast<TFeskIcon*>(Root()->Items().front());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(QPointF(icon->GetX(), icon->GetY()), QPointF(24, 24));
  // Just the first two fields, font and code, are compared. The code is written in decimal, so
  // F001 gives "ovIcoFont#61441".
  EXPECT_EQ(icon->SvgDataText().section(u'#', 0, 1), QStringLiteral("ovIcoFont#%1").arg(0xF001));
  EXPECT_EQ(Root()->SelItems(), TFeskComList{icon});
  // value(0) gives an empty string for an empty list, so a missing entry fails the check without
  // an invalid access.
  EXPECT_EQ(Recent().value(0), "ovIcoFont_F001.svg");
  worker->GetUndoManager()->Undo();
  EXPECT_TRUE(Root()->Items().isEmpty()) << "one undo step";
}

TEST_F(IconLibraryWindowTest, AGlyphChosenWithTwoIconsSelectedSetsBothAsOneStep) {
  TFeskPageWorker* worker = Open();
  ASSERT_NE(worker, nullptr);
  TLsSearchEdit* search = Picker()->SearchEdit();
  ASSERT_TRUE(WaitUntil([&] { return search->isVisible() && win->isActiveWindow(); }));
  const QString smile = QStringLiteral("ovIcoFont");  // only that library's F001
  ASSERT_NO_FATAL_FAILURE(ChooseFirstFound(search, smile));
  // Without this the icon just added would still be selected, and the second choice would set its
  // glyph instead of adding another icon.
  Root()->SelNone(true);
  ASSERT_NO_FATAL_FAILURE(ChooseFirstFound(search, smile));
  ASSERT_EQ(Root()->Items().size(), 2);
  Root()->SelAll();
  ASSERT_EQ(Root()->SelItems().size(), 2);
  // Both icons were given the same glyph, so one saved text serves to check both after the undo.
  const QString first = dynamic_cast<TFeskIcon*>(Root()->Items().front())->SvgDataText();
  const QString firstRecent = Recent().value(0);

  ASSERT_NO_FATAL_FAILURE(ChooseFirstFound(search, QStringLiteral("bell")));  // an F000 glyph
  ASSERT_EQ(Root()->Items().size(), 2) << "the selected icons take the glyph; no new icon";
  for (TFeskComponent* com : Root()->Items()) {
    auto* icon = dynamic_cast<TFeskIcon*>(com);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->SvgDataText(), first);
  }
  EXPECT_NE(Recent().value(0), firstRecent) << "the new glyph goes first in Recent";
  // The earlier glyph moves down one place and is not dropped.
  EXPECT_EQ(Recent().value(1), firstRecent);
  worker->GetUndoManager()->Undo();
  for (TFeskComponent* com : Root()->Items()) {
    EXPECT_EQ(dynamic_cast<TFeskIcon*>(com)->SvgDataText(), first) << "one undo step for both";
  }
}

TEST_F(IconLibraryWindowTest, AGlyphChosenWithAnIconAndAShapeSelectedInsertsANewIcon) {
  TFeskPageWorker* worker = Open();
  ASSERT_NE(worker, nullptr);
  TLsSearchEdit* search = Picker()->SearchEdit();
  ASSERT_TRUE(WaitUntil([&] { return search->isVisible() && win->isActiveWindow(); }));
  ASSERT_NO_FATAL_FAILURE(ChooseFirstFound(search, QStringLiteral("ovIcoFont")));
  ASSERT_EQ(Root()->Items().size(), 1);
  auto* icon = dynamic_cast<TFeskIcon*>(Root()->Items().front());
  ASSERT_NE(icon, nullptr);
  const QString before = icon->SvgDataText();
  // Created directly in the root group, since the test is about the mixed selection and not about
  // how a shape is placed.
  TFeskComponent* shape = Root()->CreateNewCom(QStringLiteral("Shape"), QPointF(200, 200), false, QString());
  ASSERT_NE(shape, nullptr);
  Root()->SelAll();
  ASSERT_EQ(Root()->SelItems().size(), 2);

  ASSERT_NO_FATAL_FAILURE(ChooseFirstFound(search, QStringLiteral("bell")));
  ASSERT_EQ(Root()->Items().size(), 3) << "a shape takes no icon: a new icon comes instead";
  EXPECT_EQ(icon->SvgDataText(), before) << "the selected icon keeps its glyph";
  // The new icon is expected to be the selected item. With nothing selected, value(0) is null and
  // the cast stays null, which the next assertion catches.
  auto* added = dynamic_cast<TFeskIcon*>(Root()->SelItems().value(0));
  ASSERT_NE(added, nullptr);
  EXPECT_NE(added, icon);
  EXPECT_NE(added->SvgDataText(), before);
}

TEST_F(IconLibraryWindowTest, AGlyphDraggedOntoThePageBecomesAnIconThere) {
  TFeskPageWorker* worker = Open();
  ASSERT_NE(worker, nullptr);
  TLSListBox* list = Picker()->VisibleList();
  // Row 1 is used below, so the list needs at least two rows.
  ASSERT_TRUE(WaitUntil([&] { return list->isVisible() && list->count() > 1; }));
  TFeskBaseIconAsset* glyph = IconRowAsset(list->item(1));
  ASSERT_NE(glyph, nullptr);
  const QPoint from = list->visualItemRect(list->item(1)).center();
  // Pressed and moved beyond the press square: the list starts the drag.
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(list->viewport(), from + QPoint(10, 10));
  // Sent by hand so that it says what a move during a drag says: no button changed, and the left
  // one is held down.
  QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(10, 10)), list->viewport()->mapToGlobal(QPointF(from + QPoint(10, 10))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  ASSERT_TRUE(list->IsDrag());
  const QPointF target(60, 80);
  DropOnCanvas(win, target);

  ASSERT_EQ(Root()->Items().size(), 1);
  auto* icon = dynamic_cast<TFeskIcon*>(Root()->Items().front());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(QPointF(icon->GetX(), icon->GetY()), target);
  auto* own = static_cast<TFeskSvgAsset*>(glyph);
  // The expected text is built from the dragged asset itself, so the check holds whichever glyph
  // sits in row 1.
  EXPECT_EQ(icon->SvgDataText().section(u'#', 0, 1), own->GetFontName() + u'#' + QString::number(own->GetFontCode()));
  EXPECT_EQ(Recent().value(0), glyph->ID());
  worker->GetUndoManager()->Undo();
  EXPECT_TRUE(Root()->Items().isEmpty()) << "one undo step";
}

TEST_F(IconLibraryWindowTest, TheDragThumbIsTheRowsPicturePartWithItsCornerAtThePointer) {
  ASSERT_NE(Open(), nullptr);
  TFrame_IconPanel* panel = GetIconManager().IconDisplay();
  // The icon-font picker goes first, because the second round switches the panel over to the PNG
  // picker.
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "PNG picker" : "icon-font picker");
    if (classic) panel->MenuItemClassicIcon()->trigger();
    TLSListBox* list = classic ? panel->ClassicIcons()->VisibleList() : Picker()->VisibleList();
    // Shown and painted once, as before any press a person makes (the first painting gives
    // the new tag bar its size, which builds the list again).
    ASSERT_TRUE(WaitUntil([&] { return list->isVisible() && list->count() > 0; }));
    (void)win->grab();
    QListWidgetItem* item = list->item(0);
    const QRect row = list->visualItemRect(item);
    // The part is measured from the row's own corner and not from the viewport, as the containment
    // check below relies on.
    const QRect part = static_cast<TIconListBox*>(list)->PicturePart(item);
    ASSERT_FALSE(part.isEmpty());
    EXPECT_TRUE(QRect(QPoint(0, 0), row.size()).contains(part)) << "the part lies inside the row";
    EXPECT_LT(part.width() * part.height(), row.width() * row.height()) << "the part is not the whole row";
    if (classic) {
      EXPECT_EQ(part.size(), QSize(24, 24)) << "the picture at its own size";
    }

    // Adding the row's corner turns the part's centre into viewport coordinates. With a row at (0,
    // 40) and a 24 by 24 part at (8, 4), the centre is (19, 15) and the press lands at (19, 55).
    const QPoint from = row.topLeft() + part.center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    const QPoint beyond = from + QPoint(10, 10);
    QMouseEvent move(QEvent::MouseMove, QPointF(beyond), list->viewport()->mapToGlobal(QPointF(beyond)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    ASSERT_TRUE(list->IsDrag());
    EXPECT_EQ(list->DragThumbOffset(), part.topLeft());
    EXPECT_EQ(list->ThumbSize(), part.size());

    QLabel* thumb = win->DragThumbImage();
    ASSERT_TRUE(thumb->isVisible());
    EXPECT_EQ(thumb->pixmap().size(), part.size());
    // Differs from the point where the drag began, so the thumb has to follow the pointer to pass.
    const QPointF pointer = list->viewport()->mapToGlobal(QPointF(beyond + QPoint(7, 3)));
    win->DragMouseMove(pointer);
    EXPECT_EQ(thumb->pos(), win->mapFromGlobal(pointer).toPoint()) << "top-left corner at the pointer";
    if (classic) {
      // Inside its frame the thumb is the red picture (tinted as selected) at half opacity,
      // nothing of the row's white around it.
      const QImage shown = thumb->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
      // Three points lie 2 pixels in from a corner of the 24 by 24 picture and one is at its
      // middle, so a white border or a shifted picture would show up.
      for (const QPoint at : {QPoint(2, 2), QPoint(21, 2), QPoint(2, 21), QPoint(12, 12)}) {
        const QColor c = shown.pixelColor(at);
        // Half of 255 is about 127, so alpha may lie between 101 and 159. The colour limits leave
        // room for the tint but rule out white, whose green and blue are 255.
        EXPECT_TRUE(c.red() > 150 && c.green() < 100 && c.blue() < 100 && c.alpha() > 100 && c.alpha() < 160)
            << at.x() << "," << at.y() << " " << c.name(QColor::HexArgb).toStdString();
      }
    }
    // Ends the window's drag and then the list's press, so the second round starts with neither
    // under way.
    win->DragMouseUp(pointer);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, beyond);
  }
}

TEST_F(IconLibraryWindowTest, AMissingLibraryLeavesAnEmptyPaneThatSaysSo) {
  // Removed after SetUp wrote it and before Open loads the libraries. One missing PNG package is
  // enough to leave the icon-font picker without a list too.
  QFile::remove(GetLibWireframeIconPath() + QStringLiteral("/free.fski2"));
  ASSERT_NE(Open(), nullptr);
  auto* note = win->findChild<QLabel*>(QStringLiteral("IconLibraryError"));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), QStringLiteral("Icon resource directory lost."));
  EXPECT_EQ(Picker()->VisibleList(), nullptr) << "no list: nothing loaded";
}

}  // namespace
}  // namespace tavlo::test
