// A project file whose index is sound but one page's entry is not: a click on
// that page in the tree names it in an alert and leaves the tree on the page
// the editor shows; the other pages open and the damaged entry is saved as it was.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/main_form.h"
#include "app/panels/project_tree.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "modal_recorder.h"
#include "support/test_environment.h"
#include "support/zip_bytes.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

class DamagedPageWindowTest : public test::WindowReachFixture {
 protected:
  // A left click on the page's row, through the window as the system delivers it.
  void ClickPage(const QString& title) {
    TFeskTreeViewItem* item = TreeItem(title);
    ASSERT_NE(item, nullptr) << title.toStdString();
    TFeskProjectTree* tree = Tree();
    tree->scrollToItem(item);
    const QPoint at = tree->viewport()->mapTo(win, tree->visualItemRect(item).center());
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // The page the tree shows as current, as open and as selected, when they agree.
  TFeskAbstractNode* TreePage() const {
    auto* current = static_cast<TFeskTreeViewItem*>(Tree()->currentItem());
    if (current == nullptr || current != Tree()->OpenItem() || current != Tree()->Selected()) return nullptr;
    return current->DataSource();
  }
  static QByteArray Entry(const QString& file, const QString& name) {
    for (const auto& [entry, bytes] : test::ReadZipBytes(test::ReadFileBytes(file))) {
      if (entry == name) return bytes;
    }
    return {};
  }
};

TEST_F(DamagedPageWindowTest, TheDamagedPageIsNamedAndTheTreeStaysOnThePageTheEditorShows) {
  win = &ShownWindow();
  win->activateWindow();
  QString damagedID;
  path = MakeProject(QStringLiteral("damaged"), TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
    damagedID = NodeTitled(document, QStringLiteral("P2"))->ID();
  });
  // The page's entry cut short: no longer well-formed, the index untouched.
  const QString entryName = QStringLiteral("TVLB/%1.tvlb").arg(damagedID);
  test::ZipEntries entries = test::ReadZipBytes(test::ReadFileBytes(path));
  QByteArray damaged;
  for (auto& [name, bytes] : entries) {
    if (name != entryName) continue;
    bytes = bytes.left(bytes.size() / 2);
    damaged = bytes;
  }
  ASSERT_FALSE(damaged.isEmpty()) << "the project has the entry " << entryName.toStdString();
  test::WriteFileBytes(path, test::MakeZipBytes(entries));

  RegisterProjectTreeDisplay();
  win->OpenProjectFromFile(path, true);
  ASSERT_NE(win->ProjectManager(), nullptr);
  TFeskPageWorker* worker = win->FeskPageWorker();
  ASSERT_NE(worker, nullptr);
  ClickPage(QStringLiteral("P1"));
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() != nullptr && TreePage() == worker->GetCurrentPage(); }));
  TFeskPage* before = worker->GetCurrentPage();
  ASSERT_EQ(before->Title(), QStringLiteral("P1"));

  {
    test::ModalRecorder alerts;
    ClickPage(QStringLiteral("P2"));
    ASSERT_TRUE(test::WaitUntil([&] { return !alerts.shown.isEmpty(); })) << "an alert tells the user";
    ASSERT_EQ(alerts.shown.size(), 1) << alerts.shown.join(u'|').toStdString();
    EXPECT_TRUE(alerts.shown.first().contains(QStringLiteral("\"P2\""))) << alerts.shown.first().toStdString();
    EXPECT_TRUE(alerts.shown.first().contains(QStringLiteral("Page data error"))) << alerts.shown.first().toStdString();
  }
  EXPECT_EQ(worker->GetCurrentPage(), before) << "the editor keeps its page";
  EXPECT_EQ(TreePage(), before) << "the tree shows the page the editor shows";

  // The rest of the project goes on: another page opens, and the damaged entry
  // stays as it was.
  ClickPage(QStringLiteral("P3"));
  ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() != nullptr && worker->GetCurrentPage()->Title() == QStringLiteral("P3"); }));
  EXPECT_EQ(TreePage(), worker->GetCurrentPage());
  EXPECT_EQ(Entry(path, entryName), damaged);
}

}  // namespace
}  // namespace tavlo::app
