#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QStringList>

#include "components/base/fesk_group.h"
#include "page_load_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

struct TEntry {
  QString sha;
  QString x;  // of the asked-for control, in the asked-for entry only
};

// Every entry of the project file as Python's zipfile reads it: the SHA-1 of
// its content and, for one page entry, the "x" of one of its controls.
QMap<QString, TEntry> ReadWithPython(const QString& file, const QString& entry, const QString& controlID) {
  static const QString script = QStringLiteral(R"(
import sys, zipfile, hashlib, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
for name in z.namelist():
    data = z.read(name)
    line = name + '\t' + hashlib.sha1(data).hexdigest()
    if name == sys.argv[2]:
        control = ET.fromstring(data.decode('utf-8-sig')).find(".//control[@controlID='%s']" % sys.argv[3])
        line += '\t' + control.get('x')
    print(line)
)");
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, entry, controlID});
  EXPECT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  QMap<QString, TEntry> entries;
  for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(u'\t');
    entries.insert(parts.value(0), {parts.value(1), parts.value(2)});
  }
  return entries;
}

using PageProjectTest = PageEditorTest;

TEST_F(PageProjectTest, AMovedGroupReachesItsPageEntryAndTheOtherPagesEntriesStayAsTheyWere) {
  // A project of three pages, written by the program itself.
  TFeskPage* home = document->GetFirstPage();
  ASSERT_NE(home, nullptr);
  home->GetPageDocument()->SetPageSize(QSize(1100, 3000));
  SetControls(home, ShapeXml("h1", 0) + ShapeXml("h2", 3));
  const QString movedPageID =
      AddPage(QStringLiteral("Groups"), ShapeXml("s1", 0) + GroupXml("g", 1, ShapeXml("c1", 0) + ShapeXml("c2", 1)))
          ->ID();
  AddPage(QStringLiteral("Last"), GroupXml("k", 5, ShapeXml("k1", 2)));
  const QString file = MakeTempFolder(QStringLiteral("pages")) + QStringLiteral("/three.tvlp");
  dialogs.saveNames.push_back(file);
  ASSERT_TRUE(manager->SaveAs());
  const QString movedEntry = PageEntryName(movedPageID);
  const QMap<QString, TEntry> before = ReadWithPython(file, movedEntry, QStringLiteral("g"));
  ASSERT_TRUE(before.contains(movedEntry));
  ASSERT_EQ(before[movedEntry].x, QStringLiteral("0"));

  // Opened again, every page shown in turn, the group moved, the project saved.
  const std::unique_ptr<TProjectManager> opened = NewManager(file);
  ASSERT_NE(opened->GetDocument(), nullptr);
  PageWorkerHarness editor(ProjectParamsFor(TFeskPlatform::MtWeb));
  TFeskPageWorker& w = editor.Worker();
  const QList<TFeskPage*> pages = opened->GetDocument()->GetAllPages();
  ASSERT_EQ(pages.size(), 3);
  for (TFeskPage* page : pages) ASSERT_TRUE(w.LoadPage(page, false, true)) << page->Title().toStdString();
  ASSERT_TRUE(w.LoadPage(opened->GetDocument()->FindPageByID(movedPageID), false, true));
  TFeskComponent* group = w.GetRootGroup()->GetComByID(QStringLiteral("g"), false);
  ASSERT_NE(group, nullptr);
  group->SetPoisition(40, 25);
  // What the undo record of the move does.
  w.SetCurrentPageIsModified(true);
  w.SavePageComsData(true);
  ASSERT_TRUE(opened->Save());

  const QMap<QString, TEntry> after = ReadWithPython(file, movedEntry, QStringLiteral("g"));
  EXPECT_EQ(after[movedEntry].x, QStringLiteral("40"));
  for (TFeskPage* page : pages) {
    const QString entry = PageEntryName(page->ID());
    if (entry == movedEntry) continue;
    SCOPED_TRACE(page->Title().toStdString());
    ASSERT_TRUE(after.contains(entry));
    EXPECT_EQ(after[entry].sha, before[entry].sha);
  }
}

}  // namespace
}  // namespace tavlo::test
