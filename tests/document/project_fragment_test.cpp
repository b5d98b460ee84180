/*
 * Exercises exporting pages to a fragment file, importing them into another project, changing page
 * properties and packing a project as a template. Most tests build the same small project through
 * NewProject, set the tree selection or the queued dialog answers that the manager will read, run
 * one operation and inspect the resulting document or file. Export follows the master references
 * inside the pages, and import fits the page sizes and brings those masters along. The selection,
 * the current page and the answers live in the fixture and are shared by all projects of a test,
 * so they have to be set again before each operation that depends on them.
 */
#include <pugixml.hpp>

#include <QDir>
#include <QUrl>
#include <algorithm>
#include <deque>

#include "document/page_document.h"
#include "document/project_default_strategy.h"
#include "document/project_fragment.h"
#include "document/project_manager_dialogs.h"
#include "document/project_properties.h"
#include "document/template_upload.h"
#include "foundation/file_size_limit.h"
#include "foundation/shell.h"
#include "project_manager_fixture.h"
#include "support/fake_template_manager.h"

namespace tavlo::test {
namespace {

using M = TFeskMessageID;

// Writes the kind of control entry through which a page refers to a master. The export finds the
// masters to include by these references, so a master without one, such as M3, stays out of the
// fragment.
void UseMaster(TFeskPage* page, const TFeskMasterPage* master) {
  pugi::xml_node control = page->GetPageDocument()->GetControlsData().append_child("control");
  control.append_attribute("controlID").set_value(("use-" + master->ID()).toUtf8().constData());
  control.append_attribute("controlTypeID").set_value("Master");
  control.append_attribute("masterID").set_value(master->ID().toUtf8().constData());
}

// Keeps the order of the list, since several tests compare the order as well as the titles.
QStringList TitlesOf(const QList<TFeskPage*>& pages) {
  QStringList titles;
  for (const TFeskPage* page : pages) titles << page->Title();
  return titles;
}

// The font size 14 and the opaque white background are relied on by the property test, which
// expects that setting those same values again changes nothing.
TFeskProjectParams Params(TFeskPlatform platform, QSize size,
                          TFeskScreenOrientation orientation = TFeskScreenOrientation::MoPortrait) {
  TFeskProjectParams params(platform, QSizeF(0, 0));
  params.FDefaultPageSize = size;
  params.ScreenOrientation = orientation;
  params.FDefaultFontSize = 14;
  params.FBackgroundColor = 0xFFFFFFFF;
  return params;
}

// Reads a fragment file back as the import does.
std::unique_ptr<TFeskDocument> OpenFragment(const QString& path) {
  auto fragment = std::make_unique<TFeskDocument>();
  // The type is set before Open() so that the bytes are read as a fragment.
  fragment->SetDocumentType(TDocumentType::dtFragment);
  QByteArray bytes = ReadAll(path);
  fragment->Open(bytes, TDocumentOpenMode::omReadWrite, QStringLiteral("fragment"));
  return fragment;
}

class ProjectFragmentTest : public ProjectManagerFixture {
 protected:
  // The base fixture is set up first, then a copy of the message table is changed and installed.
  // The tests compare against these texts, so changing one here means changing the expectations
  // too.
  void SetUp() override {
    ProjectManagerFixture::SetUp();
    TFeskMessageStrs strs = MessageStrs();
    strs[M::msgProjectFragmentBeforePageChildAlert] = QStringLiteral("Import under the page \"%s\"?");
    strs[M::msgProjectFragmentPlatformNotCompatible] =
        QStringLiteral("The page of the %s platform cannot be imported into the current %s project.");
    strs[M::msgProjectFragmentPageSizeNotEqual] = QStringLiteral("The sizes differ. Import anyway?");
    strs[M::msgExportFail] = QStringLiteral("Export failed.");
    strs[M::msgCloudSyncIsNewProjectAlert] = QStringLiteral("Please save and then continue.");
    strs[M::msgExportAppError] = QStringLiteral("Export demo project failed.");
    strs[M::msgFragmentImportFailure] = QStringLiteral("Import error.");
    InstallMessageStrs(strs);
  }

  // "Home", then folder "F" holding "P1" (with the sub-page "C1") and "P2", then "P3".
  // Home uses master M1, C1 uses M1 and M2; M3 is used nowhere.
  std::unique_ptr<TProjectManager> NewProject(const TFeskProjectParams& params) {
    // CreateNew already supplies the page "Home"; the four pages added below bring the total to
    // the five that later counts rely on.
    auto manager = NewManager();
    EXPECT_TRUE(manager->CreateNew(nullptr, nullptr, params));
    TFeskDocument* d = manager->GetDocument();
    TFeskModule* f = d->AddModule(d->GetMainModule(), QStringLiteral("F"));
    TFeskPage* p1 = d->AddPage(f, QStringLiteral("P1"));
    TFeskPage* c1 = d->AddPage(p1, QStringLiteral("C1"));
    d->AddPage(f, QStringLiteral("P2"));
    d->AddPage(d->GetMainModule(), QStringLiteral("P3"));
    TFeskMasterPage* m1 = d->AddMaster(QStringLiteral("M1"));
    TFeskMasterPage* m2 = d->AddMaster(QStringLiteral("M2"));
    d->AddMaster(QStringLiteral("M3"));
    UseMaster(Page(manager.get(), QStringLiteral("Home")), m1);
    // C1 shares M1 with Home, so exporting both shows whether a shared master is written only
    // once.
    UseMaster(c1, m1);
    UseMaster(c1, m2);
    // Home becomes the open page, the one that property changes reach when they aren't meant for
    // all pages. Building another project moves this to that project's Home.
    displays.tree->currentPage = Page(manager.get(), QStringLiteral("Home"));
    return manager;
  }

  // Gives the first page or folder with the title, or null if there is none, so titles must be
  // unique within the project for a sure result.
  static TFeskAbstractNode* Node(TProjectManager* manager, const QString& title) {
    for (TFeskAbstractNode* node : manager->GetDocument()->GetMainModule()->GetAllNodes(
             false, {TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData}))
      if (node->Title() == title) return node;
    return nullptr;
  }
  // The cast is unchecked: pass only the title of a page, not of the folder "F".
  static TFeskPage* Page(TProjectManager* manager, const QString& title) {
    return static_cast<TFeskPage*>(Node(manager, title));
  }
  // An empty title list means all masters. The result is sorted, so two documents compare equal
  // whatever order their masters are stored in.
  static QStringList MasterIDs(const TFeskDocument* d, const QStringList& titles = {}) {
    QStringList ids;
    for (TFeskAbstractNode* master : d->GetMasterModule()->GetNodeItems())
      if (titles.isEmpty() || titles.contains(master->Title())) ids << master->ID();
    ids.sort();
    return ids;
  }

  // Replaces the tree selection with the project root, so a test that goes on to import has to
  // select its target page afterwards. A failed export throws.
  QString ExportAll(TProjectManager* manager, const QString& name) {
    displays.tree->selected = {manager->GetDocument()->GetMainModule()};
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".tvlx");
    manager->Fragment()->ExportFragmentThrowError(path);
    return path;
  }
};

TEST_F(ProjectFragmentTest, ExportHoldsTheChosenPagesAndEachMasterTheyUseOnce) {
  auto manager = NewProject(Params(TFeskPlatform::MtWeb, {1100, 6000}));
  TFeskDocument* source = manager->GetDocument();
  struct Case {
    const char* name;
    QStringList selection;  // empty: the project root alone
    QStringList pages;
    QStringList masters;
  };
  // A folder brings its pages and their sub-pages, with C1 listed before its parent P1. Single
  // pages come out in the order they were selected, so {"P3", "P2"} isn't sorted back into project
  // order. Pages without master controls give a fragment without masters.
  const Case cases[] = {
      {"root", {}, {"Home", "C1", "P1", "P2", "P3"}, {"M1", "M2"}},
      {"folder", {"F"}, {"C1", "P1", "P2"}, {"M1", "M2"}},
      {"page", {"Home"}, {"Home"}, {"M1"}},
      {"two pages", {"P3", "P2"}, {"P3", "P2"}, {}},
  };
  for (const Case& c : cases) {
    // The selection outlives each round and would otherwise add the previous case's pages to this
    // one.
    displays.tree->selected.clear();
    for (const QString& title : c.selection) displays.tree->selected << Node(manager.get(), title);
    if (c.selection.isEmpty()) displays.tree->selected = {source->GetMainModule()};
    const QString path = folder + QStringLiteral("/") + QString::fromLatin1(c.name) + QStringLiteral(".tvlx");
    manager->Fragment()->ExportFragmentThrowError(path);

    std::unique_ptr<TFeskDocument> fragment = OpenFragment(path);
    EXPECT_EQ(TitlesOf(TProjectFragment::PagesChildrenFirst(fragment->GetMainModule())), c.pages) << c.name;
    // Masters keep their identifiers; pages get new ones.
    EXPECT_EQ(MasterIDs(fragment.get()), c.masters.isEmpty() ? QStringList() : MasterIDs(source, c.masters))
        << c.name;
    // New page identifiers let a fragment be imported into the very project it came from without
    // two pages sharing one.
    for (TFeskPage* page : fragment->GetAllPages()) EXPECT_EQ(source->FindAllPageByID(page->ID()), nullptr) << c.name;
    EXPECT_EQ(fragment->ProjectParam().Params.FeskPlatform, TFeskPlatform::MtWeb) << c.name;
    EXPECT_EQ(fragment->PageParam().Version, QStringLiteral("5.3")) << c.name;
  }
  // The manager has to leave its export state once the work is done.
  EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psNormal);
  // Nothing of the source changed or was added.
  EXPECT_EQ(source->GetAllPageCount(), 5);
}

TEST_F(ProjectFragmentTest, AFailedExportKeepsTheFileItWasToReplace) {
  auto manager = NewProject(Params(TFeskPlatform::MtWeb, {1100, 6000}));
  const QString path = folder + QStringLiteral("/kept.tvlx");
  // Written before the limit applies, as the export must fail while a finished file already exists
  // at the path.
  WriteAll(path, QByteArray("the earlier fragment"));
  displays.tree->selected = {manager->GetDocument()->GetMainModule()};
  {
    // The limit makes writing the fragment fail. The inner block ends it before the files are read
    // back and compared.
    FileSizeLimit limit(64);
    ASSERT_TRUE(limit.active());
    EXPECT_ANY_THROW(manager->Fragment()->ExportFragmentThrowError(path));
  }
  EXPECT_EQ(ReadAll(path), QByteArray("the earlier fragment"));
  // The pattern would also match a partial file whose name begins with "kept", so none may be left
  // behind.
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral("kept*")}, QDir::Files), QStringList{QStringLiteral("kept.tvlx")});
  // The status returns to normal even when the export ends in an exception.
  EXPECT_EQ(manager->GetWorkerStatus(), TWorkerStatus::psNormal);
}

TEST_F(ProjectFragmentTest, ImportChecksPlatformsAndFitsDevicePagesToTheProject) {
  // Tablet pages, portrait: one taller than the phone project is wide, one shorter.
  auto pad = NewProject(Params(TFeskPlatform::MtPad, {768, 1024}));
  // P1 is made lower than the phone project's longer side of 896, while P2 keeps its height of
  // 1024, so both outcomes of the height rule are covered.
  Page(pad.get(), QStringLiteral("P1"))->GetPageDocument()->SetPageSize({768, 500});
  const QString padFragment = ExportAll(pad.get(), QStringLiteral("pad"));
  auto web = NewProject(Params(TFeskPlatform::MtWeb, {1100, 6000}));
  const QString webFragment = ExportAll(web.get(), QStringLiteral("web"));

  // A landscape phone project: W = 896, H = 414.
  auto phone = NewManager();
  ASSERT_TRUE(phone->CreateNew(nullptr, nullptr,
                               Params(TFeskPlatform::MtMobile, {896, 414}, TFeskScreenOrientation::MoLandscape)));
  TFeskPage* home = phone->GetDocument()->GetFirstPage();
  // The selected page is the import target: the imported pages are placed under it.
  displays.tree->selected = {home};
  const int pagesBefore = phone->GetDocument()->GetAllPageCount();

  // One Yes is enough here, for the question about importing under the page. The web pages are
  // then refused for their platform, before any question about sizes.
  dialogs.answers = {IProjectManagerDialogs::mrYes};
  phone->Fragment()->ImportFragment(webFragment);
  EXPECT_EQ(phone->GetDocument()->GetAllPageCount(), pagesBefore);
  ASSERT_FALSE(factory.Alerts().isEmpty());
  // Only the fixed start and end are compared, because the platform names are filled in between.
  EXPECT_TRUE(factory.Alerts().last().startsWith(QStringLiteral("The page of the ")) &&
              factory.Alerts().last().endsWith(QStringLiteral(" project.")))
      << factory.Alerts().join(QStringLiteral(" | ")).toStdString();

  // The sizes differ, so a second question comes; Yes imports.
  dialogs.answers = {IProjectManagerDialogs::mrYes, IProjectManagerDialogs::mrYes};
  phone->Fragment()->ImportFragment(padFragment);
  EXPECT_EQ(phone->GetDocument()->GetAllPageCount(), pagesBefore + 5);
  // The list leaves out the page it starts from: the "Home" in it is the imported page, not the
  // phone project's own.
  EXPECT_EQ(TitlesOf(TProjectFragment::PagesChildrenFirst(home)),
            (QStringList{"Home", "C1", "P1", "P2", "P3"}));
  struct Expect {
    const char* title;
    QSize size;
  };
  // Portrait pages in a landscape project take H = 414 as their width, and at least W = 896 as
  // their height. P1 goes from 500 up to 896, and P2 keeps its 1024.
  for (const Expect& e : {Expect{"P1", {414, 896}}, Expect{"P2", {414, 1024}}}) {
    TFeskPage* imported = nullptr;
    for (TFeskPage* page : TProjectFragment::PagesChildrenFirst(home))
      if (page->Title() == QString::fromLatin1(e.title)) imported = page;
    ASSERT_NE(imported, nullptr) << e.title;
    EXPECT_EQ(imported->GetPageDocument()->GetPageSize(), e.size) << e.title;
    // The default size is taken over from the project unturned, even though the page itself is
    // portrait.
    EXPECT_EQ(imported->GetPageDocument()->GetDefaultPageSize(), QSize(896, 414)) << e.title;
  }
  // The masters came along once, with their identifiers.
  EXPECT_EQ(MasterIDs(phone->GetDocument()), MasterIDs(pad->GetDocument(), {"M1", "M2"}));
  // Importing again adds pages but no second copy of a master.
  dialogs.answers = {IProjectManagerDialogs::mrYes, IProjectManagerDialogs::mrYes};
  // The second import meets masters whose identifiers are already in the document and reuses them,
  // so the count stays at two.
  phone->Fragment()->ImportFragment(padFragment);
  EXPECT_EQ(MasterIDs(phone->GetDocument()).size(), 2);
  EXPECT_EQ(phone->GetWorkerStatus(), TWorkerStatus::psNormal);
}

TEST_F(ProjectFragmentTest, DevicePagesFitByOrientation) {
  using O = TFeskScreenOrientation;
  struct Case {
    O page;
    O project;
    QSize in;
    QSize out;
  };
  const QSize project(400, 700);  // W x H
  // With equal orientations the width becomes W and the height is at least H: 500 rises to 700,
  // 900 stays. With different orientations W and H swap roles: the width becomes 700 and the
  // height is at least 400, so 200 rises to 400 and 450 stays. The incoming width of 300 has no
  // effect on the result.
  for (const Case& c : {Case{O::MoPortrait, O::MoPortrait, {300, 500}, {400, 700}},
                        Case{O::MoPortrait, O::MoPortrait, {300, 900}, {400, 900}},
                        Case{O::MoPortrait, O::MoLandscape, {300, 200}, {700, 400}},
                        Case{O::MoLandscape, O::MoPortrait, {300, 450}, {700, 450}},
                        Case{O::MoLandscape, O::MoLandscape, {300, 200}, {400, 700}}}) {
    EXPECT_EQ(TProjectFragment::FitMobilePageSize(c.in, c.page, project, c.project), c.out)
        << int(c.page) << int(c.project) << c.in.height();
  }
}

TEST_F(ProjectFragmentTest, PagePropertiesApplyWhereAPageDiffers) {
  auto manager = NewProject(Params(TFeskPlatform::MtWeb, {1100, 6000}));
  TFeskDocument* d = manager->GetDocument();
  TFeskPage* home = Page(manager.get(), QStringLiteral("Home"));
  TFeskPage* p3 = Page(manager.get(), QStringLiteral("P3"));
  // Gives the open page a colour that differs from the project's default, so there is something to
  // apply.
  home->GetPageDocument()->SetBackgroundColor(0xFF00FF00);
  TProjectPropertities* props = manager->Propertities();

  // The project's defaults already hold white; the open page does not.
  TPageProperties white;
  white.BackgroundColor = 0xFFFFFFFF;
  white.PageSize = QSize(1100, 6000);
  white.FontSize = 14;
  events.Clear();
  // The second argument chooses between the open page (false) and all pages (true). The result
  // tells whether anything was changed.
  EXPECT_TRUE(props->SetPagePropertites(white, false, {TPageProp::PageColor}));
  EXPECT_EQ(home->GetPageDocument()->GetBackgroundColor(), 0xFFFFFFFFu);
  EXPECT_TRUE(home->IsSpecialModified());
  // Now nothing differs: nothing is applied.
  EXPECT_FALSE(props->SetPagePropertites(white, false, {TPageProp::PageColor}));
  // Font size 14 and white are what every page got from Params(), so even the change for all pages
  // finds no difference.
  EXPECT_FALSE(props->SetPagePropertites(white, true, {TPageProp::PageColor, TPageProp::FontSize}));
  // An empty property set applies nothing, whatever values are passed along.
  EXPECT_FALSE(props->SetPagePropertites(white, true, {}));

  struct Case {
    bool allPages;
    QSize p3Size;
    QSize p3Default;
    QSize projectDefault;
  };
  TPageProperties sized = white;
  sized.PageSize = QSize(1200, 800);
  // For the open page alone, Home's size changes while its default, P3 and the project default
  // stay at 1100 x 6000. For all pages, sizes and defaults all become 1200 x 800. The narrow case
  // has to run first, because the second changes the values the first expects to find untouched.
  for (const Case& c : {Case{false, {1100, 6000}, {1100, 6000}, {1100, 6000}},
                        Case{true, {1200, 800}, {1200, 800}, {1200, 800}}}) {
    // Undoes the previous round, so that Home differs from the requested size again.
    home->GetPageDocument()->SetPageSize({1100, 6000});
    EXPECT_TRUE(props->SetPagePropertites(sized, c.allPages, {TPageProp::PageSize})) << c.allPages;
    EXPECT_EQ(home->GetPageDocument()->GetPageSize(), QSize(1200, 800)) << c.allPages;
    EXPECT_EQ(p3->GetPageDocument()->GetPageSize(), c.p3Size) << c.allPages;
    EXPECT_EQ(p3->GetPageDocument()->GetDefaultPageSize(), c.p3Default) << c.allPages;
    EXPECT_EQ(home->GetPageDocument()->GetDefaultPageSize(), c.p3Default) << c.allPages;
    EXPECT_EQ(d->ProjectParam().Params.FDefaultPageSize, c.projectDefault) << c.allPages;
  }
}

TEST_F(ProjectFragmentTest, PageIndexListsChildrenBeforeTheirParents) {
  auto manager = NewProject(Params(TFeskPlatform::MtMobile, {414, 896}, TFeskScreenOrientation::MoLandscape));
  TFeskPage* p1 = Page(manager.get(), QStringLiteral("P1"));
  // Gives P1 a size other than the project default, so the index must take width and height from
  // the page itself.
  p1->GetPageDocument()->SetPageSize({896, 500});
  pugi::xml_document xml;
  const QByteArray bytes = BuildTemplatePageIndex(manager->GetDocument()->GetMainModule());
  ASSERT_TRUE(xml.load_buffer(bytes.constData(), bytes.size()));
  QStringList order;
  for (pugi::xml_node item : xml.child("pages").children("pageitem")) order << QString::fromUtf8(item.attribute("title").value());
  EXPECT_EQ(order, (QStringList{"Home", "C1", "P1", "P2", "P3"}));
  const pugi::xml_node item = xml.child("pages").find_child_by_attribute("pageitem", "title", "P1");
  QStringList attributes;
  // Attributes are joined as name=value in the order they are stored, so the comparison below
  // covers names, values and order together.
  for (pugi::xml_attribute a : item.attributes()) attributes << QString::fromUtf8(a.name()) + "=" + QString::fromUtf8(a.value());
  EXPECT_EQ(attributes, (QStringList{"title=P1", "width=896", "height=500", "filename=" + p1->ID() + ".tvlx",
                                     "thumbfile=" + p1->ID() + ".png", "islandscape=True"}));
}

// Dialogs that accept the upload dialog and record what is shown.
class UploadDialogs final : public IProjectManagerDialogs {
 public:
  // Answering No here means that a question about saving doesn't lead to a save; the test saves
  // through SaveAs() itself.
  int AskYesNoCancel(const QString&, const QString&) override { return mrNo; }
  QString AskSaveFileName(const QString&) override { return saveName; }
  void ShowAlertWithLink(const QString& AText, const QString&, const QString&) override { shown << AText; }
  bool AskTemplateUpload(TTemplateType, TTemplateUploadOptions& AOptions) override {
    AOptions.Title = QStringLiteral("Shop");
    return true;
  }
  QString saveName;
  QStringList shown;
};

TEST_F(ProjectFragmentTest, UploadPacksTheProjectAndOpensOnlyWebAnswers) {
  FakeTemplateManager templates;
  UploadDialogs uploadDialogs;
  QList<QUrl> opened;
  // The replacement opener records addresses instead of starting a browser, and returns true as if
  // opening had worked. It refers to the local list, so the previous opener has to be put back
  // before this test ends.
  const DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  auto manager = NewProject(Params(TFeskPlatform::MtWeb, {1100, 6000}));
  // The manager keeps using these dialogs until it is destroyed. They are declared before it and
  // therefore outlive it.
  manager->SetDialogs(&uploadDialogs);

  // The project hasn't been saved yet, so the upload stops with a message and nothing reaches the
  // template manager.
  manager->UploadTemplate(TTemplateType::ttProjectTemplate);
  EXPECT_EQ(templates.uploads, 0);
  ASSERT_EQ(uploadDialogs.shown.size(), 1);
  EXPECT_EQ(uploadDialogs.shown[0], QStringLiteral("Please save and then continue."));

  // SaveAs() gets its path from this field through AskSaveFileName, so it is set first.
  uploadDialogs.saveName = folder + QStringLiteral("/shop.tvlp");
  ASSERT_TRUE(manager->SaveAs());
  struct Case {
    QString answer;
    bool opened;
  };
  // Only the https answer goes to the opener. A file address or a plain path isn't opened but
  // shown to the user as text, unchanged.
  for (const Case& c : {Case{QStringLiteral("https://templates.test/t/1"), true},
                        Case{QStringLiteral("file:///etc/passwd"), false},
                        Case{QStringLiteral("/usr/bin/xterm"), false}}) {
    opened.clear();
    uploadDialogs.shown.clear();
    templates.uploadResultText = c.answer;
    manager->UploadTemplate(TTemplateType::ttProjectTemplate);
    EXPECT_EQ(opened.size(), c.opened ? 1 : 0) << c.answer.toStdString();
    EXPECT_EQ(uploadDialogs.shown, c.opened ? QStringList() : QStringList{c.answer}) << c.answer.toStdString();
    EXPECT_FALSE(QFileInfo::exists(templates.uploadedArchive)) << "the archive is deleted after the answer";
  }
  SetDesktopOpener(previous);

  // The title comes from the dialog, while the page count, width and platform are filled in from
  // the project.
  EXPECT_EQ(templates.uploadedOptions.Title, QStringLiteral("Shop"));
  EXPECT_EQ(templates.uploadedOptions.TemplatePageCount, 5);
  EXPECT_EQ(templates.uploadedOptions.TemplateWidth, 1100);
  EXPECT_EQ(templates.uploadedOptions.TemplatePlatform, TFeskPlatform::MtWeb);
  QByteArray archive = templates.uploadedBytes;
  TProjectDefaultDocumentStrategy zip;
  // The archive is opened for reading from memory: the names and contents are fetched between
  // BeforeSave and AfterSave, and the byte array stays in scope throughout.
  zip.BeforeSave(archive, TDocumentOpenMode::omRead);
  QStringList names = zip.GetFileNames();
  names.sort();
  QStringList expected{QStringLiteral("data.tvlp"), QStringLiteral("pages/pages.xml")};
  // One fragment per page, named by the page's identifier, joins the project file and the page
  // index: 5 + 2 = 7 entries, with no others allowed.
  for (TFeskPage* page : manager->GetDocument()->GetAllPages()) expected << "pages/" + page->ID() + ".tvlx";
  expected.sort();
  EXPECT_EQ(names, expected);
  QByteArray project;
  zip.LoadResource(QStringLiteral("data.tvlp"), project);
  // The packed project must match the saved file byte for byte.
  EXPECT_EQ(project, ReadAll(uploadDialogs.saveName));
  zip.AfterSave();
}

}  // namespace
}  // namespace tavlo::test
