/*
 * Checks that selected page components can be written to a ZIP fragment and read back into a page,
 * and that bad fragments are turned away. The tests drive TComFragment through scripted dialogs: a
 * test sets the file name the dialog will return, runs the export or import, then reads the
 * recorded alerts and the active group's items. Fragments come either from a real export or from
 * hand-built archives, which allow contents an export would not give. A page has to be loaded
 * before either operation, because both work on the page worker's active group. Imports are judged
 * by comparing the group's items, and in one test the temp files too, before and after the call.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QGraphicsView>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <utility>
#include <vector>

#include "app/dialogs/com_fragment.h"
#include "components/base/fesk_group.h"
#include "components/basic/image_kind.h"
#include "core/undo_manager.h"
#include "editor/page_load_test_support.h"
#include "editor/page_work_scroll_area.h"
#include "foundation/app_folders.h"
#include "foundation/message_strs.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

using app::TComFragment;

// Answers the file dialogs from preset fields and records what it was asked and told. The names
// start out null, which stands for a cancelled dialog, so a test must set saveAs or open before
// the call that is meant to use it. Alerts pile up until a test clears them.
class FakeFragmentDialogs final : public app::IComFragmentDialogs {
 public:
  QString AskSaveFileName(const QString& AProposedName) override {
    proposed = AProposedName;
    return saveAs;
  }
  QString AskOpenFileName() override { return open; }
  void Alert(const QString& AText) override { alerts << AText; }
  QString saveAs, open, proposed;
  QStringList alerts;
};

// Both uses of %1 are filled by the first arg call. The URL is put in last because chained arg
// calls scan the text again, so a path holding something like %3 would otherwise be altered.
// Nothing is XML-escaped, so callers must pass text that is valid inside an element.
QString ImageXml(const QString& id, const QString& url, int x, int zOrder) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Image" x="%2" y="20" w="40" h="30" zOrder="%3">)"
                        R"(<caption>%1</caption><URL>%4</URL></control>)")
      .arg(id)
      .arg(x)
      .arg(zOrder)
      .arg(url);
}

// A ZIP archive of the entries, names stored as given.
QByteArray MakeZip(const std::vector<std::pair<QString, QByteArray>>& entries) {
  const QString path = MakeTempFolder(QStringLiteral("zip")) + QStringLiteral("/a.zip");
  int error = 0;
  zip_t* za = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(za, nullptr);
  // With 0 as its last argument, zip_source_buffer neither copies nor frees the bytes, and libzip
  // reads them only in zip_close. This list holds them until then.
  std::vector<QByteArray> kept;
  kept.reserve(entries.size());
  for (const auto& [name, bytes] : entries) {
    kept.push_back(bytes);
    zip_source_t* source = zip_source_buffer(za, kept.back().constData(), static_cast<zip_uint64_t>(kept.back().size()), 0);
    EXPECT_GE(zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_RAW), 0);
  }
  // The archive is written to disk here, so the file can be read back only after this call.
  EXPECT_EQ(zip_close(za), 0);
  return ReadFileBytes(path);
}

// Builds an index.xml with one image control. A null version leaves the attribute out altogether,
// while an empty but non-null one would write version="". The two-argument arg call fills both
// places in one pass, so percent signs inside the image XML are left alone.
QByteArray Sheet(const QString& version, const QString& url) {
  const QString versionAttr = version.isNull() ? QString() : QStringLiteral(R"( version="%1")").arg(version);
  return QStringLiteral(R"(<kestrup_coms_sheet_EF393D76-9776-46DC-8480-5D1348813801%1 platform="MtWeb">)"
                        "\n%2</kestrup_coms_sheet_EF393D76-9776-46DC-8480-5D1348813801>")
      .arg(versionAttr, ImageXml(QStringLiteral("c1"), url, 5, 0))
      .toUtf8();
}

// Encodes the same small red image on each call, so a test can compare an unpacked file with a
// fresh result byte for byte.
QByteArray FragmentPngBytes() {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Serves both as the URL in a sheet and as the archive entry's name, so the two match unless a
// case leaves the entry out.
constexpr const char* kGuidPng = "1B2C3D4E-0000-4000-8000-00000000000A.png";

class ComFragmentTest : public PageEditorTest {
 protected:
  // The fragment works on the page through this worker, so it is set before a test body runs.
  ComFragmentTest() { fragment.SetPageWorker(&worker); }

  // Imports the file with the view's top-left corner as the place.
  TFeskComList Import(const QString& file) {
    dialogs.open = file;
    // The new components are found by difference: items present after the import but not in this
    // list. A cancelled or refused import therefore gives an empty list.
    const TFeskComList before = worker.GetActiveGroup()->Items();
    QGraphicsView* view = harness.ScrollArea().View();
    fragment.ImportFragment(view->viewport()->mapToGlobal(QPoint(0, 0)));
    TFeskComList added;
    for (TFeskComponent* com : worker.GetActiveGroup()->Items())
      if (!before.contains(com)) added << com;
    return added;
  }

  // Declared before fragment, which is constructed from it; members are built in this order and
  // destroyed in reverse.
  FakeFragmentDialogs dialogs;
  TComFragment fragment{dialogs};
};

// Follows one selection through export, an independent reading of the archive, import into a
// second page and undo. Both controls point at the same PNG, which shows whether entries are made
// per component or per file.
TEST_F(ComFragmentTest, TwoImagesExportWithTheirOwnEntriesAndImportWithOneUndoStep) {
  const QString folder = MakeTempFolder(QStringLiteral("frag"));
  const QString png = folder + QStringLiteral("/shared.png");
  WriteFileBytes(png, FragmentPngBytes());
  TFeskPage* page = AddPage(QStringLiteral("P"), ImageXml("i1", png, 10, 0) + ImageXml("i2", png, 80, 1));
  ASSERT_TRUE(worker.LoadPage(page, false, true));
  worker.GetActiveGroup()->SelAll();

  // The test does not create the sub folder, so the export has to.
  dialogs.saveAs = folder + QStringLiteral("/sub/out.cx");
  fragment.ExportFragment();
  ASSERT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
  ASSERT_TRUE(QFileInfo::exists(dialogs.saveAs));

  // Python's reader sees the same archive: the sheet, one entry per image even
  // for the same file, each keeping the extension, and one picture.
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  ASSERT_FALSE(python.isEmpty());
  QProcess list;
  // testzip reads each entry and checks its CRC; a failed assert gives a non-zero exit code. Each
  // output line is an entry name, a space and the compression method.
  list.start(python, {QStringLiteral("-c"),
                      QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                                     "assert z.testzip() is None\n"
                                     "print('\\n'.join(i.filename+' '+str(i.compress_type) for i in z.infolist()))"),
                      dialogs.saveAs});
  ASSERT_TRUE(list.waitForFinished(120000));
  ASSERT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
  const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  QStringList images, pictures;
  bool sheet = false;
  for (const QString& line : lines) {
    const QString name = line.section(' ', 0, 0);
    // Method 8 is deflate in the ZIP format, so an entry that was merely stored fails here.
    EXPECT_EQ(line.section(' ', 1), QStringLiteral("8")) << line.toStdString();
    if (name == QStringLiteral("index.xml")) sheet = true;
    else if (name.startsWith(QLatin1String(app::kFragmentImageFolder) + '/')) images << name.section('/', 1);
    else if (name.startsWith(QLatin1String(app::kFragmentPictureFolder) + '/')) pictures << name.section('/', 1);
    else ADD_FAILURE() << line.toStdString();
  }
  EXPECT_TRUE(sheet);
  ASSERT_EQ(images.size(), 2);
  EXPECT_NE(images[0], images[1]);
  for (const QString& name : images) EXPECT_TRUE(name.endsWith(QStringLiteral(".png"))) << name.toStdString();
  ASSERT_EQ(pictures.size(), 1);
  EXPECT_TRUE(pictures[0].endsWith(QStringLiteral(".png")));

  // Pasted into another page, both images come with their pictures, as one step.
  TFeskPage* other = AddPage(QStringLiteral("Q"), QString());
  ASSERT_TRUE(worker.LoadPage(other, false, true));
  // Counted after the second page is loaded, so that the difference comes from the import alone.
  const int steps = worker.GetUndoManager()->CurrentPage()->Count();
  const TFeskComList added = Import(dialogs.saveAs);
  ASSERT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
  ASSERT_EQ(added.size(), 2);
  QStringList urls;
  for (TFeskComponent* com : added) {
    auto* image = qobject_cast<TFeskImage*>(com);
    ASSERT_NE(image, nullptr);
    urls << image->URL();
    EXPECT_TRUE(QFileInfo::exists(image->URL())) << image->URL().toStdString();
    // The unpacked file keeps the name it had in the archive, which ties each imported image to
    // its exported entry.
    EXPECT_TRUE(images.contains(QFileInfo(image->URL()).fileName()));
    EXPECT_TRUE(QFileInfo(image->URL()).absolutePath().startsWith(QDir(GetTempPath()).absolutePath()));
  }
  EXPECT_EQ(worker.GetUndoManager()->CurrentPage()->Count(), steps + 1);
  worker.GetUndoManager()->Undo();
  // The removed components are compared as pointers only and not dereferenced, since undo has
  // taken them off the page.
  for (TFeskComponent* com : worker.GetActiveGroup()->Items()) EXPECT_FALSE(added.contains(com));
}

TEST_F(ComFragmentTest, CancelledDialogsDoNothingAndASingleComponentProposesItsName) {
  TFeskPage* page = AddPage(QStringLiteral("P"), ImageXml("logo", QString(), 10, 0));
  ASSERT_TRUE(worker.LoadPage(page, false, true));
  worker.GetActiveGroup()->SelAll();
  // Read before the export, while the single selected component is known to be the one whose name
  // should be proposed.
  const QString name = worker.GetActiveGroup()->SelItems().constFirst()->GetDisplayName();
  fragment.ExportFragment();
  EXPECT_EQ(dialogs.proposed, name);
  EXPECT_TRUE(Import(QString()).isEmpty());
  EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(ComFragmentTest, CraftedOrNewerFragmentsAreRefusedAndWriteNothing) {
  // absoluteFilePath joins the parts without resolving the dots, so this is the place that
  // ../../x.sh reaches from the temp path.
  const QString evilTarget = QDir(GetTempPath()).absoluteFilePath(QStringLiteral("../../x.sh"));
  const QString folder = MakeTempFolder(QStringLiteral("frag"));
  const QString image = QLatin1String(app::kFragmentImageFolder);
  const QString importError = MessageStrs()[TFeskMessageID::msgFragmentImportFailure];
  const QString tooNew = MessageStrs()[TFeskMessageID::msgProjectOpenErrorByHighVersion];
  struct Case {
    const char* name;
    std::vector<std::pair<QString, QByteArray>> entries;
    QString alert;  // empty: imports one component
  };
  // The oversized sheet has 11 MiB of spaces before its root element, which is still well-formed
  // XML, so its length is what sets it apart. Version 10.0 must be refused while 5.3 is accepted,
  // which a plain text comparison could not give, since "10.0" sorts before "5.3". The backslash
  // case must be read as folder and file name.
  const std::vector<Case> cases = {
      {"traversal", {{"index.xml", Sheet("5.3", "../../x.sh")}, {image + "/../../x.sh", "#!/bin/sh\n"}}, importError},
      {"absolute", {{"index.xml", Sheet("5.3", evilTarget)}, {image + "/" + evilTarget, "#!/bin/sh\n"}}, importError},
      {"bomb", {{"index.xml", QByteArray(11 * 1024 * 1024, ' ') + Sheet("5.3", "")}}, importError},
      {"missing image", {{"index.xml", Sheet("5.3", kGuidPng)}}, importError},
      {"not an archive", {}, importError},
      {"newer", {{"index.xml", Sheet("10.0", kGuidPng)}, {image + "/" + kGuidPng, FragmentPngBytes()}}, tooNew},
      {"same version", {{"index.xml", Sheet("5.3", kGuidPng)}, {image + "/" + kGuidPng, FragmentPngBytes()}}, {}},
      {"no version", {{"index.xml", Sheet(QString(), kGuidPng)}, {image + "/" + kGuidPng, FragmentPngBytes()}}, {}},
      {"backslash names", {{"index.xml", Sheet("5.2", kGuidPng)}, {image + "\\" + kGuidPng, FragmentPngBytes()}}, {}},
  };
  TFeskPage* page = AddPage(QStringLiteral("P"), QString());
  ASSERT_TRUE(worker.LoadPage(page, false, true));
  const auto tempFiles = [] {
    QStringList files;
    QDirIterator it(GetTempPath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
  };
  // The fragments are written after this snapshot, so the final count of three also relies on
  // MakeTempFolder's folders lying outside GetTempPath.
  const QStringList before = tempFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = folder + '/' + c.name + ".cx";
    // An empty entry list stands for a file that starts with the letters PK but is no archive.
    WriteFileBytes(file, c.entries.empty() ? QByteArray("PK not really") : MakeZip(c.entries));
    // Alerts accumulate, so they are cleared to let each case be compared with exactly one message
    // or none.
    dialogs.alerts.clear();
    const TFeskComList added = Import(file);
    if (c.alert.isEmpty()) {
      EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
      ASSERT_EQ(added.size(), 1);
      const QString url = qobject_cast<TFeskImage*>(added[0])->URL();
      EXPECT_EQ(QFileInfo(url).fileName(), QString::fromLatin1(kGuidPng));
      EXPECT_EQ(ReadFileBytes(url), FragmentPngBytes());
    } else {
      EXPECT_EQ(dialogs.alerts, QStringList{c.alert});
      EXPECT_TRUE(added.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(evilTarget));
  }
  // Only the three imports that passed wrote a file, each its GUID-named image.
  QStringList written = tempFiles();
  // The three remaining paths differ although their file names are equal, so each import must have
  // unpacked into a folder of its own.
  for (const QString& file : before) written.removeAll(file);
  EXPECT_EQ(written.size(), 3) << written.join('\n').toStdString();
  for (const QString& file : written) EXPECT_EQ(QFileInfo(file).fileName(), QString::fromLatin1(kGuidPng));
}

// Imported at a point near the page's far corner, the components land at that
// point moved in as far as needed for all of them to stay on the page.
TEST_F(ComFragmentTest, ComponentsImportedNearThePageCornerStayOnThePage) {
  const QString folder = MakeTempFolder(QStringLiteral("frag"));
  const QString png = folder + QStringLiteral("/p.png");
  WriteFileBytes(png, FragmentPngBytes());
  TFeskPage* page = AddPage(QStringLiteral("P"), ImageXml("i1", png, 10, 0) + ImageXml("i2", png, 80, 1));
  ASSERT_TRUE(worker.LoadPage(page, false, true));
  worker.GetActiveGroup()->SelAll();
  dialogs.saveAs = folder + QStringLiteral("/two.cx");
  fragment.ExportFragment();
  ASSERT_TRUE(QFileInfo::exists(dialogs.saveAs));

  TFeskPage* other = AddPage(QStringLiteral("Q"), QString());
  ASSERT_TRUE(worker.LoadPage(other, false, true));
  // Taken once the target page is loaded, because the limits checked below are those of that page.
  const QSizeF size(worker.GetLayerContentSize());
  QGraphicsView* view = harness.ScrollArea().View();
  TFeskGroup* root = worker.GetActiveGroup();
  // A point 20 pixels in from the page's right edge, in view: the area is
  // made wider than the page.
  const QPointF near(size.width() - 20, 40);
  harness.ScrollArea().resize(static_cast<int>(size.width()) + 300, 600);
  // The new size may reach the viewport only after events are processed. The mapping below depends
  // on the view's final geometry, so it has to wait.
  ASSERT_TRUE(WaitUntil([&] { return view->viewport()->width() > size.width() + 100; }));
  // Goes from the group's coordinates to the scene and then to the viewport; the import call then
  // turns it into a screen position.
  const QPoint onView = view->mapFromScene(root->mapToScene(near));
  ASSERT_TRUE(view->viewport()->rect().contains(onView))
      << size.width() << "x" << size.height() << " at " << onView.x() << "," << onView.y() << " in "
      << view->viewport()->width() << "x" << view->viewport()->height();
  dialogs.open = dialogs.saveAs;
  const TFeskComList before = root->Items();
  // Called directly because the Import helper always uses the viewport's top-left corner.
  fragment.ImportFragment(view->viewport()->mapToGlobal(onView));
  TFeskComList added;
  for (TFeskComponent* com : root->Items())
    if (!before.contains(com)) added << com;
  ASSERT_EQ(added.size(), 2);
  qreal right = 0;
  for (TFeskComponent* com : added) {
    EXPECT_GE(com->GetX(), 0);
    right = std::max<qreal>(right, com->GetX() + com->Width());
  }
  // The images span x 10 to 120, 110 wide together. With their left edge at width - 20 they would
  // end at width + 90, so they must move left by 90 and end at the page's edge. The next check
  // leaves one unit of slack and catches a larger move.
  EXPECT_LE(right, size.width()) << "every component is on the page";
  EXPECT_GE(right, size.width() - 1) << "moved in only as far as needed";
}

}  // namespace
}  // namespace tavlo::test
