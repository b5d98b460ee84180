// The commands the interaction dialog offers for a table as the target.

#include <QListWidget>

#include "components/data/table/table_kind.h"
#include "interactions/interaction_set_dialog.h"
#include "page_root_test_support.h"

namespace tavlo::test {
namespace {

class TableInteractionsTest : public PageRootTest {
 protected:
  static void SetUpTestSuite() {
    PageRootTest::SetUpTestSuite();
    FeskFactory().RegisterKind<TFeskTable>(QStringLiteral("Table"));
  }
};

// A table has no one colour: it is moved, scaled, resized, rotated and shown
// or hidden, but never offered "Set Color", while a shape beside it is.
TEST_F(TableInteractionsTest, ATableIsOfferedEveryCommandButSetColor) {
  auto* button = Put("Button", QRectF(0, 0, 80, 30));
  auto* table = Put("Table", QRectF(0, 50, 540, 90));
  auto* shape = Put("Shape", QRectF(0, 200, 80, 30));
  ASSERT_NE(table, nullptr);
  const auto offered = [&](TFeskComponent* target) {
    TFrm_InteractionSet dialog;
    dialog.SetCom(button, target);
    QStringList names;
    for (int i = 0; i < dialog.CommandList()->count(); ++i) {
      names << dialog.CommandList()->item(i)->data(Qt::UserRole + 1).toString();
    }
    return names;
  };
  const QStringList forTable = offered(table);
  for (const char* name : {"Move", "Scale", "Resize", "Rotate"}) {
    EXPECT_TRUE(forTable.contains(QString::fromLatin1(name))) << name << " " << forTable.join(',').toStdString();
  }
  EXPECT_FALSE(forTable.contains(QStringLiteral("Set Color"))) << forTable.join(',').toStdString();
  EXPECT_EQ(table->InteractiveCmdsSupported()->FindByName(QStringLiteral("Set Color")), nullptr);
  EXPECT_TRUE(offered(shape).contains(QStringLiteral("Set Color")));
}

}  // namespace
}  // namespace tavlo::test
