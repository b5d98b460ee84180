// Repeaters in the real page editor: converting a selection, undo of the
// conversion, the grid following the size, loading a page with odd items,
// editing without undo steps and its prompt, ungrouping, and what an item
// refuses.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "components/containers/repeater.h"
#include "core/range.h"
#include "core/undo_manager.h"
#include "document/container_limits.h"
#include "editor/page_worker_transforms.h"
#include "foundation/app_option.h"
#include "page_load_test_support.h"
#include "support/log_lines.h"
#include "toolkit/alert_forms.h"
#include "toolkit/toolkit_types.h"

namespace tavlo::test {
namespace {

// An empty repeatID leaves the attribute out altogether. Each arg() call fills the lowest marker
// still open, so the calls follow the order of the markers, x and y before zOrder, and not that of
// the parameters.
QString LabelControl(const QString& id, int zOrder, int x, int y, const QString& repeatID = QString()) {
  const QString rep = repeatID.isEmpty() ? QString() : QStringLiteral(R"( repeatID="%1")").arg(repeatID);
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Label" x="%2" y="%3" w="60" h="20" zOrder="%4"%5/>)")
      .arg(id)
      .arg(x)
      .arg(y)
      .arg(zOrder)
      .arg(rep);
}

// The stored position is 0, 0 for every item, so a different place after loading must come from
// the repeater's grid and not from this sheet.
QString ItemControl(const QString& id, int zOrder, int row, int col, const QString& content) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="RepeaterItem" x="0" y="0" w="100" h="40" zOrder="%2">)"
                        R"(<row>%3</row><col>%4</col><groupChildrenDescriptors>%5</groupChildrenDescriptors></control>)")
      .arg(id)
      .arg(zOrder)
      .arg(row)
      .arg(col)
      .arg(content);
}

// The prompt option belongs to the whole application. It is switched off for each test, because a
// modal prompt would block EditGroup, and put back afterwards.
class RepeaterEditTest : public PageEditorTest {
 protected:
  void SetUp() override {
    PageEditorTest::SetUp();
    savedPrompt = GetAppOption().Worker().IsPromptWhenRepeaterEdited;
    GetAppOption().Worker().IsPromptWhenRepeaterEdited = false;
  }
  void TearDown() override { GetAppOption().Worker().IsPromptWhenRepeaterEdited = savedPrompt; }

  void Load(const QString& controls) {
    page = AddPage(QStringLiteral("Rep"), controls);
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    // Cleared so that the counts in the tests start at 0, whatever the loading recorded.
    worker.GetUndoManager()->CurrentPage()->Clear();
  }
  // Writes the components to the page first and then reads the stored text, so two results can be
  // compared as strings.
  std::string Saved() {
    worker.SavePageComsData(false);
    return StoredControls(page);
  }
  TFeskComponent* Com(const QString& id) { return Root()->GetComByID(id, true); }
  // Looks at the page's direct children only and gives null when none is a repeater.
  TFeskRepeater* OnlyRepeater() {
    TFeskRepeater* found = nullptr;
    for (TFeskComponent* com : Root()->Items()) {
      if (auto* rep = qobject_cast<TFeskRepeater*>(com)) found = rep;
    }
    return found;
  }
  TUndoPage* Undo() { return worker.GetUndoManager()->CurrentPage(); }
  // The two labels a and b selected and converted.
  TFeskRepeater* Convert() {
    // Clears the selection first, so that exactly a and b are converted. The result is null if no
    // repeater comes back, hence the check after each call.
    Root()->SelNone(false);
    Root()->AddComToSelItems(Com(QStringLiteral("a")));
    Root()->AddComToSelItems(Com(QStringLiteral("b")));
    return qobject_cast<TFeskRepeater*>(TransSelectionToRepeater(&worker));
  }

  TFeskPage* page = nullptr;
  bool savedPrompt = true;
};

TEST_F(RepeaterEditTest, AConvertedSelectionIsOneItemAndUndoRedoSwapItWithTheComponents) {
  Load(ShapeXml(QStringLiteral("a"), 0, 40, 40) + ShapeXml(QStringLiteral("b"), 1, 40, 120));
  const std::string before = Saved();
  TFeskRepeater* rep = Convert();
  ASSERT_NE(rep, nullptr);
  // The repeater takes the top left corner of the two shapes, which start at (40, 40) and (40,
  // 120). Of the item height of 140 below, 80 is the distance between their tops and the rest is
  // the lower shape's height.
  EXPECT_EQ(rep->Position(), QPointF(40, 40));
  ASSERT_EQ(rep->RepeaterItems().size(), 1);
  TFeskRepeaterItem* item = rep->RepeaterItems().first();
  EXPECT_EQ(item->Items().size(), 2);
  EXPECT_FALSE(item->RepeatID().isEmpty());
  for (TFeskComponent* com : item->Items()) EXPECT_FALSE(com->RepeatID().isEmpty());
  EXPECT_EQ(rep->ItemWidth(), 100);
  EXPECT_EQ(rep->ItemHeight(), 140);
  const std::string converted = Saved();
  ASSERT_EQ(Undo()->Count(), 1);

  worker.GetUndoManager()->Undo();
  EXPECT_EQ(OnlyRepeater(), nullptr);
  EXPECT_EQ(Saved(), before);
  worker.GetUndoManager()->Redo();
  ASSERT_NE(OnlyRepeater(), nullptr);
  EXPECT_EQ(Saved(), converted);
}

TEST_F(RepeaterEditTest, ThePanelSizeFillsAndEmptiesTheGrid) {
  Load(ShapeXml(QStringLiteral("a"), 0, 40, 40) + ShapeXml(QStringLiteral("b"), 1, 40, 120));
  TFeskRepeater* rep = Convert();
  ASSERT_NE(rep, nullptr);
  // 3 columns x 2 rows of 100 x 140 cells with gaps of 20.
  worker.AssignComPropValue({rep}, QStringLiteral("Width"), true, nullptr, nullptr, QVariant(340.0f));
  // Width 340 is 3 x 100 plus 2 gaps of 20, and height 300 is 2 x 140 plus one gap. Going back to
  // 100 x 140 leaves room for a single cell.
  worker.AssignComPropValue({rep}, QStringLiteral("Height"), true, nullptr, nullptr, QVariant(300.0f));
  ASSERT_EQ(rep->RepeaterItems().size(), 6);
  EXPECT_EQ(rep->Cols(), 3);
  EXPECT_EQ(rep->Rows(), 2);
  worker.AssignComPropValue({rep}, QStringLiteral("Height"), true, nullptr, nullptr, QVariant(140.0f));
  worker.AssignComPropValue({rep}, QStringLiteral("Width"), true, nullptr, nullptr, QVariant(100.0f));
  EXPECT_EQ(rep->RepeaterItems().size(), 1);
}

TEST_F(RepeaterEditTest, APageWithOddItemsLoadsAndSavesBack) {
  // A page whose items claim odd cells and hold a stray label loads, and
  // writes back what it loaded after one normalising write.
  Load(QStringLiteral(R"(<control controlID="rep" controlTypeID="Repeater" x="10" y="10" w="220" h="100" zOrder="0">)"
                      R"(<itemWidth>100</itemWidth><itemHeight>40</itemHeight><groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
           .arg(ItemControl(QStringLiteral("i0"), 0, 0, 0, LabelControl(QStringLiteral("l0"), 0, 0, 0)) +
                ItemControl(QStringLiteral("i1"), 1, 0, 0, LabelControl(QStringLiteral("l1"), 0, 0, 0)) +
                LabelControl(QStringLiteral("stray"), 2, 0, 0) +
                ItemControl(QStringLiteral("i2"), 3, 7, 9, LabelControl(QStringLiteral("l2"), 0, 0, 0))));
  TFeskRepeater* loaded = OnlyRepeater();
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->RepeaterItems().size(), 2);
  // Of the four children two items remain. No stored item claims column 1: the columns given are
  // 0, 0 and 9. The second item was therefore given its cell on loading, at x = 100 + 20 = 120.
  EXPECT_EQ(loaded->RepeaterItems()[1]->Col(), 1);
  EXPECT_EQ(loaded->RepeaterItems()[1]->Position(), QPointF(120, 0));
  // The first save may differ from the sheet above, as loading has put the grid in order. From
  // then on a load and a save must change nothing.
  const std::string first = Saved();
  ASSERT_TRUE(worker.LoadPage(page, false, true));
  EXPECT_EQ(Saved(), first);
}

// A grid that would take the page over its component limit grows only as far
// as the limit allows, so the saved page opens again.
TEST_F(RepeaterEditTest, GrowthPastThePageComponentLimitIsRefusedAndThePageStillOpens) {
  TContainerLimits& limits = ContainerLimits();
  const int savedLimit = limits.MaxComponentsPerPage;
  limits.MaxComponentsPerPage = 40;
  // The limit is shared by the whole program. The destructor puts it back even when a failed
  // ASSERT leaves the test early.
  struct Restore {
    int& limit;
    int value;
    ~Restore() { limit = value; }
  } restore{limits.MaxComponentsPerPage, savedLimit};
  ScopedLogLines log(QStringLiteral("repeater-page-limit"));
  Load(ShapeXml(QStringLiteral("a"), 0, 40, 40) + ShapeXml(QStringLiteral("b"), 1, 40, 120) +
       ShapeXml(QStringLiteral("c"), 2, 400, 700));
  TFeskRepeater* rep = Convert();
  ASSERT_NE(rep, nullptr);
  // 8 columns fit (3 components each); a second row of 8 would not.
  worker.AssignComPropValue({rep}, QStringLiteral("Width"), true, nullptr, nullptr, QVariant(940.0f));
  EXPECT_EQ(rep->RepeaterItems().size(), 8);
  EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(QLatin1Char('\n')).toStdString();
  worker.AssignComPropValue({rep}, QStringLiteral("Height"), true, nullptr, nullptr, QVariant(300.0f));
  EXPECT_EQ(rep->RepeaterItems().size(), 8) << "room for 12 items holds one whole row of 8";
  EXPECT_LE(Root()->GetComCount(), 40);
  EXPECT_TRUE(log.Lines().join(QLatin1Char('\n')).contains(QStringLiteral("is refused")));

  Saved();
  // The lowered limit is still in force here, so the saved sheet is checked against 40, and so is
  // the load after it.
  EXPECT_NO_THROW(CheckPageContentLimits(Controls(page), QStringLiteral("Rep")));
  ASSERT_TRUE(worker.LoadPage(page, false, true)) << "the saved page opens again";
  ASSERT_NE(OnlyRepeater(), nullptr);
  EXPECT_EQ(OnlyRepeater()->RepeaterItems().size(), 8);
}

TEST_F(RepeaterEditTest, EditingRecordsNoUndoStepsAndThePromptStoresItsBox) {
  Load(ShapeXml(QStringLiteral("a"), 0, 40, 40) + ShapeXml(QStringLiteral("b"), 1, 40, 120) +
       ShapeXml(QStringLiteral("c"), 2, 400, 40));
  TFeskRepeater* rep = Convert();
  ASSERT_NE(rep, nullptr);
  // Drops the step recorded by the conversion, so the counts below show only what editing adds.
  Undo()->Clear();

  // The prompt shows while the option is on; its box ticked turns it off.
  GetAppOption().Worker().IsPromptWhenRepeaterEdited = true;
  QString shownText;
  QObject scope;
  // EditGroup does not return while the modal prompt is open, so the answer has to be queued
  // beforehand; the timer fires in the prompt's own event loop. If no prompt is up, the function
  // does nothing and shownText stays empty, which fails the text check.
  QTimer::singleShot(0, &scope, [&] {
    auto* prompt = qobject_cast<TFrm_PromptAgain*>(QApplication::activeModalWidget());
    if (prompt == nullptr) return;
    shownText = prompt->Text1()->text();
    prompt->IsPromptAgain = false;
    prompt->SetFormCanClose(true);
    prompt->done(modal::mrOk);
  });
  worker.EditGroup(rep, false, nullptr);  // enters its first item too
  EXPECT_EQ(shownText, QStringLiteral("In repeater mode, all operations can't be restored untill the editing is ended."));
  EXPECT_FALSE(GetAppOption().Worker().IsPromptWhenRepeaterEdited);
  EXPECT_TRUE(worker.IsEditingRepeater);
  TFeskGroup* item = worker.GetActiveGroup();
  ASSERT_EQ(item, rep->RepeaterItems().first());
  worker.AssignComPropValue({item->Items().first()}, QStringLiteral("X"), true, nullptr, nullptr, QVariant(5.0f));
  EXPECT_EQ(Undo()->Count(), 0) << "nothing is recorded while a repeater is edited";
  worker.EndEditAllGroup();
  EXPECT_FALSE(worker.IsEditingRepeater);
  // c lies outside the repeater. The same kind of change that left no trace during editing must
  // now be recorded.
  worker.AssignComPropValue({Com(QStringLiteral("c"))}, QStringLiteral("X"), true, nullptr, nullptr, QVariant(300.0f));
  EXPECT_EQ(Undo()->Count(), 1) << "undo works again after leaving";
}

TEST_F(RepeaterEditTest, UngroupingReleasesTheItemsIntoPlainComponents) {
  Load(ShapeXml(QStringLiteral("a"), 0, 40, 40) + ShapeXml(QStringLiteral("b"), 1, 40, 120));
  TFeskRepeater* rep = Convert();
  ASSERT_NE(rep, nullptr);
  worker.AssignComPropValue({rep}, QStringLiteral("Width"), true, nullptr, nullptr, QVariant(220.0f));
  ASSERT_EQ(rep->RepeaterItems().size(), 2);
  // UnGroup is handed no repeater, so the one to release is selected first.
  Root()->SelOneItem(rep);
  worker.UnGroup(false, true, nullptr);
  EXPECT_EQ(OnlyRepeater(), nullptr);
  EXPECT_EQ(Root()->Items().size(), 4);
  QList<QPointF> places;
  for (TFeskComponent* com : Root()->Items()) {
    EXPECT_EQ(com->TypeID(), QStringLiteral("Shape"));
    EXPECT_TRUE(com->RepeatID().isEmpty());
    places << com->Position();
  }
  EXPECT_TRUE(places.contains(QPointF(40, 40)));
  // Two items of two shapes give the four components. This is the lower shape of the second item:
  // x = 40 + 100 + 20 = 160, with y kept at 120, so releasing an item leaves its shapes where they
  // stood on the page.
  EXPECT_TRUE(places.contains(QPointF(160, 120)));
}

TEST_F(RepeaterEditTest, AnItemImportsNoContainerSheet) {
  Load(ShapeXml(QStringLiteral("a"), 0, 40, 40) + ShapeXml(QStringLiteral("b"), 1, 40, 120));
  TFeskRepeater* rep = Convert();
  ASSERT_NE(rep, nullptr);
  worker.EditGroup(rep, false, nullptr);
  TFeskGroup* item = worker.GetActiveGroup();
  ASSERT_EQ(item, rep->RepeaterItems().first());
  TFeskComList made;
  item->ImportCom(QStringLiteral(R"(<sheet><control controlID="p" controlTypeID="Panel" x="0" y="0" w="50" h="50" zOrder="0"/></sheet>)"),
                  made, QPointF(0, 0));
  // The refused panel must neither be reported in the list nor be left in the item, which still
  // holds its two shapes.
  EXPECT_TRUE(made.isEmpty());
  EXPECT_EQ(item->Items().size(), 2);
  worker.EndEditAllGroup();
}

}  // namespace
}  // namespace tavlo::test
