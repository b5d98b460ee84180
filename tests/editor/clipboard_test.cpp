/*
 * Copies components from one page and pastes them on the same or another, then compares positions,
 * stored page text and undo counts. A copy writes a tagged XML sheet to the clipboard and notes
 * the copied rectangle; a paste reads the sheet, chooses places from a running counter, a given
 * point or an option, and creates components in the active group. The same selection can also
 * leave as a bitmap or as an entry in a user library. The clipboard, the copy helper and the
 * application options outlive a single test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include "app/modal_recorder.h"
#include "components/base/com_sheet_packer.h"
#include "components/base/component_commands.h"
#include "core/undo_manager.h"
#include "editor/copy_helper.h"
#include "foundation/app_option.h"
#include "foundation/clipboard.h"
#include "foundation/message_strs.h"
#include "page_load_test_support.h"
#include "support/fake_user_lib_asset.h"

namespace tavlo::test {
namespace {

// Copy and paste through the process's real clipboard on real pages of a
// real project in the real editor.
class ClipboardTest : public PageEditorTest {
 protected:
  // Counter and clipboard are cleared before the pages exist, so the first paste of a test is the
  // first of its cascade whatever ran before. The second page starts without components.
  void SetUp() override {
    PageEditorTest::SetUp();
    GetCopyHelper().ResetCounter();
    SetClipboardText(QString());
    page1 = AddPage(QStringLiteral("P1"), kTwo);
    page2 = AddPage(QStringLiteral("P2"), QString());
    Show(page1);
  }
  void TearDown() override {
    // The option is application-wide; left on, it would pin the pastes of later tests to the
    // copied place.
    GetAppOption().Worker().IsPasteComAtSamePlace = false;
    PageEditorTest::TearDown();
  }

  // An ASSERT in a helper leaves just the helper: after a failed load the test is marked failed
  // but still runs on.
  void Show(TFeskPage* page) { ASSERT_TRUE(worker.LoadPage(page, false, true)); }
  // Works on the active group, so ids are looked up there. An empty list leaves nothing selected.
  void Select(const QStringList& ids) {
    TFeskGroup* group = worker.GetActiveGroup();
    group->SelNone(false);
    for (const QString& id : ids) group->AddComToSelItems(group->GetComByID(id, false));
  }
  // A paste as the main window makes it: the created components in one add step.
  TFeskComList Paste(bool autoPlace = true, QPointF point = QPointF(0, 0)) {
    TFeskComList made;
    worker.PasteComFromClipboard(made, autoPlace, point);
    // Records the whole list together, so a paste of two shapes is undone by one Undo. Tests that
    // call PasteComFromClipboard directly skip this step.
    AddListComponentToAddCmd(made);
    return made;
  }
  // Writes the page first and then reads back what was stored, so two results are equal exactly
  // when the saved controls are, not just the items on screen.
  std::string Saved() {
    worker.SavePageComsData(false);
    return StoredControls(worker.GetCurrentPage());
  }
  int Steps() { return worker.GetUndoManager()->CurrentPage()->Count(); }
  static QList<QPointF> Places(const TFeskComList& coms) {
    QList<QPointF> places;
    for (TFeskComponent* com : coms) places << com->Position();
    return places;
  }

  // Two shapes at (10, 10) and (150, 40). The expected rectangles and places in the tests are
  // computed from these numbers.
  static inline const QString kTwo = ShapeXml("a", 0, 10, 10) + ShapeXml("b", 1, 150, 40);
  TFeskPage* page1 = nullptr;
  TFeskPage* page2 = nullptr;
};

TEST_F(ClipboardTest, CopyPutsTheSelectionsSheetOnTheClipboardOrLeavesItAlone) {
  // A marker text, to show that a copy with nothing selected does not overwrite or clear the
  // clipboard.
  SetClipboardText(QStringLiteral("kept"));
  Select({});
  EXPECT_FALSE(worker.CopyComToClipboard());
  EXPECT_EQ(GetClipboardText(), QStringLiteral("kept"));

  Select({"a"});
  ASSERT_TRUE(worker.CopyComToClipboard());
  // A single copied component also becomes the source for copying styles; with two there is no
  // single source, so it is null again further down.
  EXPECT_EQ(worker.CurrentSourceStyleCom(), Root()->GetComByID(QStringLiteral("a"), false));

  Select({"a", "b"});
  const QString sheet = worker.GetActiveGroup()->GetSelComXmlDataSheets();
  ASSERT_TRUE(worker.CopyComToClipboard());
  EXPECT_EQ(worker.CurrentSourceStyleCom(), nullptr);
  EXPECT_EQ(GetClipboardText(), sheet);
  EXPECT_TRUE(sheet.startsWith(QStringLiteral("<") + TComSheetPacker::kCopyTag));
  // The union of the two shapes: from (10, 10) to the right edge 150 + 100 = 250 and the bottom
  // edge 100, hence 240 by 90.
  EXPECT_EQ(GetCopyHelper().Paste_SourceSelComsRect(), QRectF(10, 10, 240, 90));
}

TEST_F(ClipboardTest, PastesInTheSourcePageCascadeEachAsOneUndoStepWithNewIDs) {
  Select({"a", "b"});
  ASSERT_TRUE(worker.CopyComToClipboard());
  const std::string before = Saved();
  // Starts with the copied ids and grows with each paste, so an id reused from an earlier paste
  // fails as well as one taken from the source.
  QSet<QString> ids = {QStringLiteral("a"), QStringLiteral("b")};
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    const TFeskComList made = Paste();
    // Each paste lands 6 further right and down than the one before. At the third, d is 18, which
    // puts the shapes at (28, 28) and (168, 58).
    const qreal d = 6 * step;
    EXPECT_EQ(Places(made), QList<QPointF>({QPointF(10 + d, 10 + d), QPointF(150 + d, 40 + d)}));
    EXPECT_EQ(worker.GetActiveGroup()->SelItems(), made);
    for (TFeskComponent* com : made) {
      EXPECT_FALSE(ids.contains(com->ID()));
      ids << com->ID();
    }
    EXPECT_EQ(Steps(), step);
  }
  // The two originals and three pastes of two.
  EXPECT_EQ(Root()->Items().size(), 8);
  for (int step = 0; step < 3; ++step) worker.GetUndoManager()->Undo();
  EXPECT_EQ(Saved(), before);
}

TEST_F(ClipboardTest, TheCounterRunsOnAcrossPagesAndTheOptionKeepsTheCopiedPlace) {
  Select({"a"});
  ASSERT_TRUE(worker.CopyComToClipboard());
  Show(page2);
  // On a page other than the source nothing lies underneath, and the first paste keeps the copied
  // place. The second is 6 off, and the third, back on the source page, is 12 off: changing the
  // page does not restart the counter.
  EXPECT_EQ(Places(Paste()), QList<QPointF>({QPointF(10, 10)}));
  EXPECT_EQ(Places(Paste()), QList<QPointF>({QPointF(16, 16)}));
  Show(page1);
  EXPECT_EQ(Places(Paste()), QList<QPointF>({QPointF(22, 22)}));

  GetAppOption().Worker().IsPasteComAtSamePlace = true;
  EXPECT_EQ(Places(Paste()), QList<QPointF>({QPointF(10, 10)}));
  // The option wins over an explicit point too, so (300, 200) is ignored.
  EXPECT_EQ(Places(Paste(false, QPointF(300, 200))), QList<QPointF>({QPointF(10, 10)}));
}

TEST_F(ClipboardTest, APasteAtAPointPutsTheSheetsCornerThere) {
  Select({"a", "b"});
  ASSERT_TRUE(worker.CopyComToClipboard());
  // The corner (10, 10) moves to (300, 200), a shift of 290 and 190. The second shape takes the
  // same shift, from (150, 40) to (440, 230), so their arrangement is kept.
  EXPECT_EQ(Places(Paste(false, QPointF(300, 200))), QList<QPointF>({QPointF(300, 200), QPointF(440, 230)}));
}

TEST_F(ClipboardTest, ASheetWiderThanTheAreaIsFittedComponentByComponent) {
  // A sheet 8000 wide: one shape 100 wide at x = 0 and one widened to 3000 at x = 5000. The
  // multi-argument arg() fills its places in one pass, so nothing inside the shape texts can be
  // taken for a placeholder.
  const QString wide = QStringLiteral("<%1 pageID=\"elsewhere\">\r\n%2%3</%1>")
                           .arg(TComSheetPacker::kCopyTag, ShapeXml("l", 0, 0, 20),
                                ShapeXml("r", 1, 5000, 20).replace(QStringLiteral("w=\"100\""), QStringLiteral("w=\"3000\"")));
  SetClipboardText(wide);
  const TFeskComList made = Paste();
  ASSERT_EQ(made.size(), 2);
  // Moved as one block the narrow one would end far left of the page; on its
  // own it lands at the corner, and the wide one ends at the area's right edge.
  const QRectF area = worker.GetComsAvailablePositionArea();
  EXPECT_EQ(made[0]->Position(), QPointF(0, 0));
  EXPECT_EQ(made[1]->Position().y(), 0);
  // The right edges must match exactly; the shape is pushed back until it just fits, not scaled,
  // and its y drops from 20 to 0.
  EXPECT_EQ(made[1]->Position().x() + made[1]->Width(), area.right());
}

// The clipboard can hold text from any program, so each kind of unusable text must end in an empty
// result without an exception or a message.
TEST_F(ClipboardTest, DamagedOrForeignTextPastesNothingAndShowsNothing) {
  const QString tag = TComSheetPacker::kCopyTag;
  // Each row breaks one thing. The first has a control but no sheet tag around it; the last holds
  // a usable shape and is padded with spaces beyond the maximum length, so the length is what
  // refuses it.
  const struct {
    const char* name;
    QString text;
  } cases[] = {
      {"plain text", QStringLiteral("<control controlID=\"x\" controlTypeID=\"Shape\" w=\"5\" h=\"5\"/>")},
      {"not well-formed", QStringLiteral("<%1 pageID=\"p\">\r\n<control controlID=\"x\"").arg(tag)},
      {"no components", QStringLiteral("<%1 pageID=\"p\">\r\n<other/></%1>").arg(tag)},
      {"no area", QStringLiteral("<%1>\r\n<control controlID=\"x\" controlTypeID=\"Shape\" w=\"0\" h=\"0\"/></%1>").arg(tag)},
      {"unreadable place", QStringLiteral("<%1>\r\n<control controlTypeID=\"Shape\" x=\"left\" w=\"5\" h=\"5\"/></%1>").arg(tag)},
      {"too long", QStringLiteral("<%1>\r\n").arg(tag) + ShapeXml("x", 0) +
                       QString(TCopyHelper::kMaxSheetLength, QLatin1Char(' ')) + QStringLiteral("</%1>").arg(tag)},
  };
  ModalRecorder modals;
  const std::string before = Saved();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetClipboardText(c.text);
    TFeskComList made;
    EXPECT_NO_THROW(worker.PasteComFromClipboard(made, true, QPointF(0, 0)));
    EXPECT_TRUE(made.isEmpty());
    // Comparing the stored page also catches a component that was created but not returned in the
    // list.
    EXPECT_EQ(Saved(), before);
  }
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(modals.shown.isEmpty());
}

TEST_F(ClipboardTest, AMasterSheetInsideAGroupShowsTheAlertAndCreatesNothing) {
  // The stored controls are replaced before the page is loaded, so the load creates the group.
  SetControls(page2, GroupXml(QStringLiteral("g"), 0, ShapeXml("c", 0)));
  Show(page2);
  auto* group = qobject_cast<TFeskGroup*>(Root()->GetComByID(QStringLiteral("g"), false));
  // Editing the group makes it the active group, which is where a paste goes.
  worker.EditGroup(group, false, nullptr);
  ASSERT_EQ(worker.GetActiveGroup(), group);
  SetClipboardText(QStringLiteral("<%1>\r\n<control controlID=\"m\" controlTypeID=\"Master\" x=\"1\" y=\"1\" w=\"50\" h=\"50\"/></%1>")
                       .arg(TComSheetPacker::kCopyTag));
  ModalRecorder modals;
  TFeskComList made;
  worker.PasteComFromClipboard(made, true, QPointF(0, 0));
  EXPECT_TRUE(made.isEmpty());
  EXPECT_EQ(group->Items().size(), 1);
  // ASSERT, not EXPECT, because first() on an empty list in the next line would be invalid.
  ASSERT_EQ(modals.shown.size(), 1);
  EXPECT_TRUE(modals.shown.first().contains(MessageStrs()[TFeskMessageID::msgMainPasteMasterAlert]));
}

TEST_F(ClipboardTest, AGroupThatRefusesChildrenTakesNoPaste) {
  SetControls(page2, GroupXml(QStringLiteral("g"), 0, ShapeXml("c", 0)));
  Select({"a"});
  // Copied while the first page is shown; loading the second one afterwards leaves the clipboard
  // as it is.
  ASSERT_TRUE(worker.CopyComToClipboard());
  Show(page2);
  auto* group = qobject_cast<TFeskGroup*>(Root()->GetComByID(QStringLiteral("g"), false));
  worker.EditGroup(group, false, nullptr);
  group->SetEditMode(TModeGroupEditMode::emCreateDeleteChildDeny);
  EXPECT_TRUE(Paste().isEmpty());
  // The forced setting overrides the edit mode, which is still in place. The same clipboard
  // content now pastes, giving 1 + 1 = 2 children.
  group->SetIsForceCreateChild(true);
  EXPECT_EQ(Paste().size(), 1);
  EXPECT_EQ(group->Items().size(), 2);
}

TEST_F(ClipboardTest, ABitmapOfTheSelectionGoesToTheClipboard) {
  Select({"a", "b"});
  worker.CopyComBitmapToClipoard(true);
  // The bitmap covers the selection's common rectangle, the same 240 by 90 as the copied one, not
  // the whole page.
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(240, 90));
}

TEST_F(ClipboardTest, TheSelectionGoesToAUserLibraryAsALibrarySheetWithAThumbnail) {
  FakeUserLibAsset library;
  Select({"a", "b"});
  // Packed separately beforehand, so the entry can be compared with the packer's own result for
  // the same selection.
  const QString sheet = GetComSheetPacker().PackLibraryData(&worker, worker.GetActiveGroup()->SelItems());
  ModalRecorder modals;
  ASSERT_TRUE(worker.AddComToUserLib(&library, QStringLiteral("Pair")));
  ASSERT_EQ(library.entries.size(), 1);
  const TFeskUserLibComAssetEntry& entry = library.entries.first();
  EXPECT_EQ(entry.Name, QStringLiteral("Pair"));
  EXPECT_EQ(entry.Source, sheet);
  EXPECT_TRUE(entry.Source.startsWith(QStringLiteral("<ComponentLib ")));
  EXPECT_TRUE(entry.Source.contains(QStringLiteral("pageID=\"%1\"").arg(page1->ID())));
  // The thumbnail is a fixed square although the selection is 240 by 90.
  EXPECT_EQ(entry.Thumb.size(), QSize(100, 100));
  EXPECT_TRUE(modals.shown.isEmpty());
}

// Separates two failures: a library that cannot be used is passed over silently, while one that
// accepts the request and then refuses the entry produces an alert.
TEST_F(ClipboardTest, NothingGoesToAUserLibraryThatIsMissingOrRefuses) {
  ModalRecorder modals;
  Select({"a"});
  // No library chosen, or one that cannot take components: nothing is said.
  EXPECT_FALSE(worker.AddComToUserLib(nullptr, QStringLiteral("x")));
  FakeUserLibAsset library;
  library.available = false;
  EXPECT_FALSE(worker.AddComToUserLib(&library, QStringLiteral("x")));
  EXPECT_TRUE(library.entries.isEmpty());
  EXPECT_TRUE(modals.shown.isEmpty());

  library.available = true;
  library.refuse = true;
  // Selected anew, so the refusal below cannot come from an empty selection.
  Select({"a"});
  EXPECT_FALSE(worker.AddComToUserLib(&library, QStringLiteral("x")));
  ASSERT_EQ(modals.shown.size(), 1);
  EXPECT_TRUE(modals.shown.first().contains(MessageStrs()[TFeskMessageID::msgAssetAddFavError]));
}

// The picture becomes an Image component in the library without passing through the page: the
// stored controls and the undo count are unchanged. The selection, however, is cleared.
TEST_F(ClipboardTest, APictureGoesToAUserLibraryAndLeavesThePageAsItWas) {
  FakeUserLibAsset library;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Two dots in the name, to show that just the last suffix is dropped: the entry is called
  // logo.v2, not logo.
  const QString file = dir.filePath(QStringLiteral("logo.v2.png"));
  QImage picture(40, 30, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(file));
  Select({"a"});
  const std::string before = Saved();
  ModalRecorder modals;
  ASSERT_TRUE(worker.AddImageToUserLib(&library, file));
  ASSERT_EQ(library.entries.size(), 1);
  const TFeskUserLibComAssetEntry& entry = library.entries.first();
  EXPECT_EQ(entry.Name, QStringLiteral("logo.v2"));
  EXPECT_TRUE(entry.Source.startsWith(
      QStringLiteral("<ComponentLib version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\"><control ")));
  EXPECT_TRUE(entry.Source.endsWith(QStringLiteral("</ComponentLib>")));
  // Unlike a sheet made from a selection, this one names no page and is a single line.
  EXPECT_FALSE(entry.Source.contains(QStringLiteral("pageID")) || entry.Source.contains(u'\n'));
  EXPECT_TRUE(entry.Source.contains(QStringLiteral("controlTypeID=\"Image\"")));
  // The component takes the picture's own size of 40 by 30 pixels.
  EXPECT_TRUE(entry.Source.contains(QStringLiteral(" w=\"40\" h=\"30\"")));
  EXPECT_EQ(entry.Thumb.size(), QSize(100, 100));
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(Root()->SelItems().isEmpty());
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(modals.shown.isEmpty());

  // A missing file gives one alert and leaves the earlier entry as the library's sole one.
  EXPECT_FALSE(worker.AddImageToUserLib(&library, dir.filePath(QStringLiteral("gone.png"))));
  ASSERT_EQ(modals.shown.size(), 1);
  EXPECT_TRUE(modals.shown.first().contains(MessageStrs()[TFeskMessageID::msgAssetErrorByImageMissing]));
  EXPECT_EQ(library.entries.size(), 1);
  EXPECT_EQ(Saved(), before);
}

}  // namespace
}  // namespace tavlo::test
