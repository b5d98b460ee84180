// Tables someone else made: a table stored as rows and columns alone makes
// every cell on reading, so its size is capped. At the caps it loads, paints
// and writes back equal; past one the page is refused and stays as stored.
#include <gtest/gtest.h>

#include "components/data/table/table_grid.h"
#include "components/data/table/table_kind.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

// Builds table controls as raw XML, loads each through the page worker, and follows one of two
// paths by size. Every round first loads a plain page, so a refused load has a current page to
// lose. The refused path reads the log and then the stored controls; the accepted path paints,
// saves, reloads and saves again.
class TableCraftedPageTest : public PageEditorTest {
 protected:
  static void SetUpTestSuite() {
    PageEditorTest::SetUpTestSuite();
    FeskFactory().RegisterKind<TFeskTable>(QStringLiteral("Table"));
  }
};

// Writes no cell elements, so the text grows with rows plus cols while the loaded table grows with
// rows times cols: 100 and 100 are 200 elements but 10,000 cells.
QString CraftedTable(qint64 rows, qint64 cols) {
  QString xml = QStringLiteral(R"(<control controlID="t" controlTypeID="Table" x="0" y="0" w="10" h="10" zOrder="0"><rows>)");
  xml += QStringLiteral(R"(<row height="20"/>)").repeated(rows);
  xml += QStringLiteral("</rows><cols>") + QStringLiteral(R"(<col width="20"/>)").repeated(cols);
  return xml + QStringLiteral("</cols></control>");
}

TEST_F(TableCraftedPageTest, ATableAtTheCapsLoadsAndOnePastThemIsRefused) {
  const qint64 square = 100;
  // The cell cases rest on this: 100 rows of 10,000 / 100 = 100 columns fill the cap exactly, and
  // 101 rows make 10,100.
  ASSERT_EQ(square * square, kTableMaxSlots);
  const struct {
    const char* name;
    qint64 rows;
    qint64 cols;
    bool loads;
  } cases[] = {
      {"cells at the cap", square, kTableMaxSlots / square, true},
      {"rows at the cap", kTableMaxLines, 1, true},
      {"columns at the cap", 1, kTableMaxLines, true},
      {"one cell past", square + 1, kTableMaxSlots / square, false},
      {"one row past", kTableMaxLines + 1, 1, false},
      {"one column past", 1, kTableMaxLines + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFeskPage* shown = AddPage(QStringLiteral("Shown"), ShapeXml("s", 0));
    TFeskPage* crafted = AddPage(QStringLiteral("Crafted"), CraftedTable(c.rows, c.cols));
    const std::string stored = StoredControls(crafted);
    ASSERT_TRUE(worker.LoadPage(shown, false, false));
    log->lines.clear();
    EXPECT_EQ(worker.LoadPage(crafted, false, false), c.loads);
    if (!c.loads) {
      const QString message = QStringLiteral("The table is too large: %1 rows and %2 columns").arg(c.rows).arg(c.cols);
      EXPECT_EQ(log->lines.filter(message).size(), 1) << log->lines.join('\n').toStdString();
      EXPECT_EQ(log->lines.filter(QStringLiteral("Loading page %1 failed").arg(crafted->ID())).size(), 1);
      EXPECT_EQ(worker.GetCurrentPage(), nullptr);
      // The refused load left no current page, so one is loaded before the save; that save must
      // not touch the refused page's text.
      ASSERT_TRUE(worker.LoadPage(shown, false, false));
      worker.SavePageComsData(false);
      EXPECT_EQ(StoredControls(crafted), stored);
      continue;
    }
    auto* table = qobject_cast<TFeskTable*>(Root()->Items().value(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->RowHeights().size(), c.rows);
    EXPECT_EQ(table->ColumnWidths().size(), c.cols);
    worker.SetVisible(true);
    EXPECT_FALSE(harness.Container().grab().isNull());
    worker.SavePageComsData(false);
    const std::string first = StoredControls(crafted);
    EXPECT_NE(first, stored) << "every cell is written";
    worker.Reload();
    harness.Container().grab();
    worker.SavePageComsData(false);
    // Compared with the first save, not with the crafted text, because saving adds the cells that
    // text lacks.
    EXPECT_EQ(StoredControls(crafted), first);
  }
}

}  // namespace
}  // namespace tavlo::test
