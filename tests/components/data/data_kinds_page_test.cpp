/*
 * Loads a stored page of ten data components, paints them and compares what they write with what
 * was stored. The fixture is parsed twice: once by the root group into components, and once as a
 * plain document that serves as reference. Both are walked by position, so the loaded list must
 * keep the order of the page. A few properties are changed first, to show that a change reaches
 * its own element and leaves the other stored values alone.
 */
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/data/data_grid_kind.h"
#include "components/data/data_kinds.h"
#include "components/data/tree_kind.h"
#include "components/factory_test_support.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

class DataKindsPage : public KindsTest {
 protected:
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    RegisterDataKinds(FeskFactory());
    InstallMessageStrs(BuiltInTable(2));
  }
};

TEST_F(DataKindsPage, AHandWrittenPageOfTheTenKindsLoadsPaintsAndWritesBackLosingNothing) {
  QFile file(FixturePath(QStringLiteral("components/data_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  pugi::xml_document fixture;
  ASSERT_TRUE(fixture.load_buffer(bytes.constData(), bytes.size()));
  TFeskComList loaded;
  root->CreateComItemsByXMLStr(QString::fromUtf8(bytes), &loaded, QPointF(),
                               TCreateComFromXMLZOrderMode::zmForceEqual, false);
  // The count must match before the list is indexed, here and in the loop below.
  ASSERT_EQ(loaded.size(), 10);
  QStringList types;
  for (TFeskComponent* com : loaded) types << com->TypeID();
  EXPECT_EQ(types, (QStringList{"DataGrid", "Tree", "ColumnChartEx", "BarChartEx", "PieChartEx",
                                "LineChartEx", "ColumnChart", "BarChart", "PieChart", "LineChart"}));
  auto* grid = dynamic_cast<TFeskDataGrid*>(loaded.at(0));
  auto* tree = dynamic_cast<TFeskTreeEx*>(loaded.at(1));
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(tree, nullptr);
  // Nothing has been painted yet, so these three rows come from the stored rectangles.
  EXPECT_EQ(grid->RowRatio().size(), 3);
  EXPECT_EQ(tree->NodeIconStyle(), TTreeIconStyle::isArrow);

  // One setter per kind, then every stored value still comes back as stored.
  grid->SetSeparatorColor(0xFF00FF00u);
  tree->SetIconVisible(true);
  int index = 0;
  for (const pugi::xml_node stored : fixture.child("page").children("control")) {
    // The index moves on here, so it is one ahead in the rest of the loop body. The test for more
    // than 2 thus skips the grid and the tree, which were changed above, and flips the border of
    // the charts.
    TFeskComponent* com = loaded.at(index++);
    SCOPED_TRACE(com->TypeID().toStdString());
    if (index > 2) com->SetBorderVisible(!com->BorderVisible());
    QImage image(com->Size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      com->paint(&painter, nullptr, nullptr);
    }
    image.save(OutputFolder() + QStringLiteral("/data_page_") + com->ID() + QStringLiteral(".png"));
    const pugi::xml_node written = com->GetXmlNode();
    for (const pugi::xml_node child : stored.children()) {
      const std::string name = child.name();
      // The setters above changed the first two and painting recomputes the third; they are
      // checked separately after the loop.
      if (name == "separatorColor" || name == "iconVisible" || name == "itemRect") continue;
      // A stored element has to be present in the output, even if a value was left out as default
      // elsewhere, so the page should hold values that differ from the defaults.
      ASSERT_TRUE(written.child(child.name())) << name;
      EXPECT_STREQ(written.child(child.name()).child_value(), child.child_value()) << name;
    }
  }
  const pugi::xml_node gridNode = grid->GetXmlNode();
  // Colours are written as unsigned decimal numbers: 0xFF00FF00 is 4278255360.
  EXPECT_STREQ(gridNode.child("separatorColor").child_value(), "4278255360");
  EXPECT_FALSE(tree->GetXmlNode().child("iconVisible"));  // back at its default
  // The drawn rows: row 0 moved down by 0.01 is written rounded.
  EXPECT_STREQ(gridNode.child("itemRect").child_value(),
               "[{\"left\":0,\"top\":0,\"right\":300,\"bottom\":30},{\"left\":0,\"top\":30,\"right\":300,"
               "\"bottom\":60},{\"left\":0,\"top\":60,\"right\":300,\"bottom\":90}]");
  const QString ratio = QString::fromUtf8(gridNode.child("columnRatio").child_value());
  // One comma means two columns.
  EXPECT_TRUE(ratio.startsWith(u'{') && ratio.endsWith(u'}') && ratio.count(u',') == 1) << ratio.toStdString();
}

}  // namespace
}  // namespace tavlo::test
