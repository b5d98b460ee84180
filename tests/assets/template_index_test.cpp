// The local template index and the template objects' files, on real folders
// and real "index.xml" files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "assets/templates/template_file_manager.h"
#include "assets/templates/template_objects.h"
#include "foundation/app_folders.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// Gives times in UTC, the form in which the index stores them, so the comparisons do not depend on
// the time zone of the machine.
QDateTime UtcTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond) {
  return QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute, ASecond), Qt::UTC);
}

// Makes a template with fixed times. Two calls with the same ID and no AUpdate carry the same
// update time, which the merge takes as unchanged; pass another AUpdate to make it count as
// changed.
std::unique_ptr<TAbstractTemplate> IndexTemplate(TTemplateType AKind, const QString& AID,
                                                 const QDateTime& AUpdate = UtcTime(2020, 1, 2, 3, 4, 5)) {
  std::unique_ptr<TAbstractTemplate> item = CreateTemplate(AKind);
  item->ID = AID;
  item->Title = QStringLiteral("Title ") + AID;
  item->AddTime = UtcTime(2019, 3, 5, 14, 3, 22);
  item->UpdateTime = AUpdate;
  return item;
}

// Lists the IDs of one kind in list order, so a comparison checks the order as well as the
// contents.
QStringList IDsOf(const TTemplateList& AList, TTemplateType AKind) {
  QStringList ids;
  for (const auto& item : AList)
    if (item->TemplateType() == AKind) ids << item->ID;
  return ids;
}

// Every test gets its own data root.
class TemplateIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldData_ = qgetenv("XDG_DATA_HOME");
    // GetTemplatesPath follows this variable, so each test starts with no index and no downloaded
    // files, and the user's own data is left alone.
    qputenv("XDG_DATA_HOME", test::MakeTempFolder(QStringLiteral("tpl")).toUtf8());
    // The lookup of the "All" category reads its text from the loaded language.
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
  }
  void TearDown() override { qputenv("XDG_DATA_HOME", oldData_); }

  // Gives the template a downloaded file and a thumbnail.
  static void Download(const TAbstractTemplate& ATemplate) {
    // Asking for the path also creates the folder, so the file can be written straight away.
    test::WriteFileBytes(ATemplate.LocalFilePath(), "file");
    test::WriteFileBytes(ATemplate.LocalThumbPath(), "thumb");
  }

  QByteArray oldData_;
};

TEST_F(TemplateIndexTest, EveryKindIsWrittenAfterTheMergeAndReadBackEqual) {
  TTemplateList projects;
  auto project = std::make_unique<TProjectTemplate>();
  project->ID = QStringLiteral("pr-1");
  // Ampersand, quotes and angle brackets have a meaning in XML, so they return unchanged only if
  // they are escaped on writing. The line break in the description further down has to survive as
  // well.
  project->Title = QStringLiteral("Shop & \"Co\" <1>");
  project->TemplateWidth = 375;
  project->TemplateHeight = 667;
  project->IsLandscape = true;
  project->TemplatePlatform = TFeskPlatform::MtWeb;
  project->Description = QStringLiteral("A shop\nin two lines");
  project->Author = QStringLiteral("Ann");
  project->ProjectVersion = QStringLiteral("2.9");
  project->PageVersion = QStringLiteral("5.3");
  project->ThumbURL = QStringLiteral("https://example.test/t.png");
  project->ViewURL = QStringLiteral("https://example.test/view");
  project->AddTime = UtcTime(2019, 3, 5, 14, 3, 22);
  project->UpdateTime = UtcTime(2021, 12, 31, 23, 59, 59);
  project->PageCount = 7;
  project->CategoryID = 12;
  projects.push_back(std::move(project));
  TTemplateList pages;
  auto page = std::make_unique<TPageTemplate>();
  page->ID = QStringLiteral("p_2");
  page->Title = QStringLiteral("Login");
  page->TemplatePlatform = TFeskPlatform::MtPad;
  page->AddTime = UtcTime(2018, 1, 1, 0, 0, 0);
  page->UpdateTime = UtcTime(2018, 6, 1, 12, 0, 0);
  page->LayoutID = 4;
  page->FuncID = 9;
  pages.push_back(std::move(page));
  TTemplateList samples;
  samples.push_back(IndexTemplate(TTemplateType::ttSampleTemplate, QStringLiteral("s3")));
  {
    TTemplateFileManager index;
    index.SetTemplateCategory({{TTemplateCategoryKind::tcTemplate, 12, QStringLiteral("Shops")}});
    index.SetSampleCategory({{TTemplateCategoryKind::tcSample, 3, QStringLiteral("Demos")}});
    index.SetPageCategory({{TTemplateCategoryKind::tcPage, 9, QStringLiteral("Sign in")}});
    // The caller keeps its list: projects is read again below as the expected value, so the merge
    // must not move the entries out of it.
    index.SetTemplateList(TTemplateType::ttProjectTemplate, projects);
    index.SetTemplateList(TTemplateType::ttPageTemplate, pages);
    index.SetTemplateList(TTemplateType::ttSampleTemplate, samples);
    // The merge itself stored the file: a run that ends without the destructor keeps it.
    TTemplateFileManager early;
    // Read by a second manager while the first is still alive, so the three entries can only come
    // from what the last merge wrote.
    EXPECT_EQ(early.TemplateList().size(), 3u);
  }
  const QByteArray text = test::ReadFileBytes(GetTemplatesPath() + QStringLiteral("/index.xml"));
  // The file holds ISO times in UTC, marked by the Z, so it means the same after a change of time
  // zone.
  EXPECT_TRUE(text.contains("addTime=\"2019-03-05T14:03:22Z\"")) << text.constData();
  EXPECT_TRUE(text.contains("updateTime=\"2021-12-31T23:59:59Z\""));

  TTemplateFileManager read;
  ASSERT_EQ(read.TemplateList().size(), 3u);
  // The dynamic_cast checks that the right class was created from the stored type, not merely that
  // the common fields are there. The kinds stand in the order in which they were merged.
  const auto* p = dynamic_cast<const TProjectTemplate*>(read.TemplateList()[0].get());
  ASSERT_NE(p, nullptr);
  const TProjectTemplate& want = static_cast<const TProjectTemplate&>(*projects[0]);
  EXPECT_EQ(p->ID, want.ID);
  EXPECT_EQ(p->Title, want.Title);
  EXPECT_EQ(p->TemplateWidth, 375);
  EXPECT_EQ(p->TemplateHeight, 667);
  EXPECT_TRUE(p->IsLandscape);
  EXPECT_EQ(p->TemplatePlatform, TFeskPlatform::MtWeb);
  EXPECT_EQ(p->Description, want.Description);
  EXPECT_EQ(p->Author, QStringLiteral("Ann"));
  EXPECT_EQ(p->ProjectVersion, QStringLiteral("2.9"));
  EXPECT_EQ(p->PageVersion, QStringLiteral("5.3"));
  EXPECT_EQ(p->ThumbURL, want.ThumbURL);
  EXPECT_EQ(p->ViewURL, want.ViewURL);
  EXPECT_EQ(p->AddTime, want.AddTime);
  EXPECT_EQ(p->UpdateTime, want.UpdateTime);
  EXPECT_EQ(p->PageCount, 7);
  EXPECT_EQ(p->CategoryID, 12);
  const auto* g = dynamic_cast<const TPageTemplate*>(read.TemplateList()[1].get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->LayoutID, 4);
  EXPECT_EQ(g->FuncID, 9);
  EXPECT_FALSE(g->IsLandscape);
  EXPECT_EQ(g->TemplatePlatform, TFeskPlatform::MtPad);
  EXPECT_EQ(g->AddTime, UtcTime(2018, 1, 1, 0, 0, 0));
  EXPECT_NE(dynamic_cast<const TSampleTemplate*>(read.TemplateList()[2].get()), nullptr);
  ASSERT_EQ(read.ProjectCategoryList().size(), 1);
  EXPECT_EQ(read.ProjectCategoryList()[0].TypeTitle, QStringLiteral("Shops"));
  EXPECT_EQ(read.SampleCategoryList().value(0).ID, 3);
  EXPECT_EQ(read.PageFuncList().value(0).ItemType, TTemplateCategoryKind::tcPage);
  // The three category kinds share one list, one entry each here; the lists per kind read above
  // are selections from it.
  EXPECT_EQ(read.TemplateTypeList().size(), 3);
}

TEST_F(TemplateIndexTest, OddAndOldEntriesAreReadAndDamageKeepsWhatCameBefore) {
  // Entry a has an unknown type and platform, b carries the older slash dates, and c has a date
  // that cannot be read. Reading stops at c, so neither d nor the category after it is reached,
  // though both are well formed.
  test::WriteFileBytes(GetTemplatesPath() + QStringLiteral("/index.xml"), R"(<templates>
  <templateItem templateType="ttBogus" pageCount="2" categoryID="5" ID="a" title="A" platform="MtNowhere"
    addTime="2019-03-05T14:03:22Z" updateTime="2019-03-05T14:03:22Z"/>
  <templateItem templateType="ttPageTemplate" layoutID="6" functionID="8" ID="b" title="B"
    addTime="2019/3/5 14:03:22" updateTime="2019/3/5"/>
  <templateItem templateType="ttProjectTemplate" ID="c" title="C" addTime="2019-03-05T14:03:22Z" updateTime="yesterday"/>
  <templateItem templateType="ttProjectTemplate" ID="d" title="D" addTime="2019-03-05T14:03:22Z" updateTime="2019-03-05T14:03:22Z"/>
  <projectCategoryItem ID="1" title="Never reached"/>
</templates>)");
  TTemplateFileManager index;
  // Only a and b remain: damage costs the entries from that point on but does not throw away those
  // already read.
  ASSERT_EQ(index.TemplateList().size(), 2u);
  const auto* sample = dynamic_cast<const TSampleTemplate*>(index.TemplateList()[0].get());
  // The unknown type ttBogus falls back to a sample template, and the unknown platform MtNowhere
  // to MtMobile, so an odd value does not lose the entry.
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->PageCount, 2);
  EXPECT_EQ(sample->CategoryID, 5);
  EXPECT_EQ(sample->TemplatePlatform, TFeskPlatform::MtMobile);
  const auto* page = dynamic_cast<const TPageTemplate*>(index.TemplateList()[1].get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->LayoutID, 6);
  EXPECT_EQ(page->FuncID, 8);
  // An index of an older version holds local times in the locale's form.
  EXPECT_EQ(page->AddTime, QDateTime(QDate(2019, 3, 5), QTime(14, 3, 22)).toUTC());
  // A date without a time counts as local midnight and is then converted to UTC like the other.
  EXPECT_EQ(page->UpdateTime, QDateTime(QDate(2019, 3, 5), QTime(0, 0)).toUTC());
  EXPECT_TRUE(index.ProjectCategoryList().isEmpty());
}

TEST_F(TemplateIndexTest, MergeReplacesChangedTemplatesDropsMissingOnesAndKeepsOtherKinds) {
  TTemplateFileManager index;
  TTemplateList first;
  for (const char* id : {"p1", "p2", "p3"}) first.push_back(IndexTemplate(TTemplateType::ttPageTemplate, QString::fromLatin1(id)));
  index.SetTemplateList(TTemplateType::ttPageTemplate, first);
  TTemplateList projects;
  // This project shares the ID p1 with a page on purpose: entries and files have to be matched by
  // kind and ID together.
  projects.push_back(IndexTemplate(TTemplateType::ttProjectTemplate, QStringLiteral("p1")));
  index.SetTemplateList(TTemplateType::ttProjectTemplate, projects);
  // New templates stand in the reverse of the service's order.
  EXPECT_EQ(IDsOf(index.TemplateList(), TTemplateType::ttPageTemplate), (QStringList{"p3", "p2", "p1"}));
  // Files are laid down for all four templates, so that the later checks can tell kept files from
  // removed ones.
  for (const auto& item : index.TemplateList()) Download(*item);

  TTemplateList second;
  // The second list has p1 with the same update time, p2 with a newer one, p4 as new, and no p3.
  second.push_back(IndexTemplate(TTemplateType::ttPageTemplate, QStringLiteral("p1")));
  second.push_back(IndexTemplate(TTemplateType::ttPageTemplate, QStringLiteral("p2"), UtcTime(2022, 2, 2, 2, 2, 2)));
  second.push_back(IndexTemplate(TTemplateType::ttPageTemplate, QStringLiteral("p4")));
  index.SetTemplateList(TTemplateType::ttPageTemplate, second);
  // p1 is unchanged and stays in place. p3 is gone, and the changed p2 is taken out and treated as
  // new. The new ones, p2 and p4, are then added in reverse, which gives p1, p4, p2.
  EXPECT_EQ(IDsOf(index.TemplateList(), TTemplateType::ttPageTemplate), (QStringList{"p1", "p4", "p2"}));
  const QString page = GetTemplatesPath() + QStringLiteral("/page/");
  EXPECT_TRUE(QFileInfo::exists(page + QStringLiteral("p1/Title p1.tvlx")));
  EXPECT_TRUE(QFileInfo::exists(page + QStringLiteral("thumb/p1.png")));
  // The changed p2 loses both its file and its thumbnail, so the outdated download is not used for
  // the new version.
  EXPECT_FALSE(QFileInfo::exists(page + QStringLiteral("p2/Title p2.tvlx")));
  EXPECT_FALSE(QFileInfo::exists(page + QStringLiteral("thumb/p2.png")));
  EXPECT_FALSE(QFileInfo::exists(page + QStringLiteral("p3/Title p3.tvlx")));
  EXPECT_FALSE(QFileInfo::exists(page + QStringLiteral("thumb/p3.png")));
  // The project template with the same ID is another kind and stays.
  EXPECT_TRUE(QFileInfo::exists(GetTemplatesPath() + QStringLiteral("/project/p1/Title p1.tvlp")));

  // An empty list is a valid answer that means no templates of this kind are left, so the
  // remaining page goes along with its files, while projects are untouched.
  index.SetTemplateList(TTemplateType::ttPageTemplate, {});
  EXPECT_TRUE(IDsOf(index.TemplateList(), TTemplateType::ttPageTemplate).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(page + QStringLiteral("p1/Title p1.tvlx")));
  EXPECT_EQ(IDsOf(index.TemplateList(), TTemplateType::ttProjectTemplate), QStringList{"p1"});
  EXPECT_TRUE(QFileInfo::exists(GetTemplatesPath() + QStringLiteral("/project/thumb/p1.png")));
}

TEST_F(TemplateIndexTest, AStaleFileThatWillNotGoIsLoggedAndTheMergeGoesOn) {
  TTemplateFileManager index;
  TTemplateList first;
  first.push_back(IndexTemplate(TTemplateType::ttSampleTemplate, QStringLiteral("s1")));
  index.SetTemplateList(TTemplateType::ttSampleTemplate, first);
  // A folder where the downloaded file would be cannot be removed as a file.
  const QString path = index.TemplateList()[0]->LocalFilePath();
  // The subfolder makes this a folder with contents, so an attempt to remove the path as a file is
  // bound to fail.
  ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
  TTemplateList second;
  second.push_back(IndexTemplate(TTemplateType::ttSampleTemplate, QStringLiteral("s1"), UtcTime(2023, 1, 1, 0, 0, 0)));
  index.SetTemplateList(TTemplateType::ttSampleTemplate, second);
  ASSERT_EQ(index.TemplateList().size(), 1u);
  // The entry carries the new time although its old file could not be removed, so one stubborn
  // path does not hold up the index.
  EXPECT_EQ(index.TemplateList()[0]->UpdateTime, UtcTime(2023, 1, 1, 0, 0, 0));
}

TEST_F(TemplateIndexTest, CategoryLookupsByTitleAndByID) {
  TTemplateFileManager index;
  // Forms is passed with the kind tcTemplate, yet it is found as a page category below: the setter
  // decides the kind, not the entry. Otherwise 4 would compete with the 7 of the real template
  // category of that title.
  index.SetPageCategory({{TTemplateCategoryKind::tcTemplate, 4, QStringLiteral("Forms")},
                         {TTemplateCategoryKind::tcPage, 5, QStringLiteral("Lists")}});
  index.SetTemplateCategory({{TTemplateCategoryKind::tcTemplate, 7, QStringLiteral("Forms")}});
  const QString all = MessageStrs()[TFeskMessageID::msgTemplateCategoryAll];
  ASSERT_EQ(all, QStringLiteral("All"));
  struct Case {
    TTemplateCategoryKind kind;
    QString title;
    int id;
  };
  // Two results are reserved: -2 stands for the "All" entry and -1 for a title not found. Titles
  // are compared with regard to case, so "forms" is not found, and a title counts only within its
  // own kind.
  const Case cases[] = {{TTemplateCategoryKind::tcPage, all, -2},
                        {TTemplateCategoryKind::tcPage, QStringLiteral("Forms"), 4},
                        {TTemplateCategoryKind::tcTemplate, QStringLiteral("Forms"), 7},
                        {TTemplateCategoryKind::tcSample, QStringLiteral("Forms"), -1},
                        {TTemplateCategoryKind::tcPage, QStringLiteral("forms"), -1}};
  for (const Case& c : cases) EXPECT_EQ(index.GetTemplateTypeIDByTitle(c.kind, c.title), c.id) << c.title.toStdString();
  EXPECT_EQ(index.GetTemplateTypeTileByID(TTemplateCategoryKind::tcPage, -2), all);
  EXPECT_EQ(index.GetTemplateTypeTileByID(TTemplateCategoryKind::tcPage, 5), QStringLiteral("Lists"));
  // 7 exists, but as a template category, so asking for it as a page category gives an empty
  // title.
  EXPECT_EQ(index.GetTemplateTypeTileByID(TTemplateCategoryKind::tcPage, 7), QString());
  // Replacing one kind leaves the other's entries in the shared list.
  index.SetPageCategory({});
  EXPECT_EQ(index.GetTemplateTypeIDByTitle(TTemplateCategoryKind::tcPage, QStringLiteral("Lists")), -1);
  EXPECT_EQ(index.GetTemplateTypeIDByTitle(TTemplateCategoryKind::tcTemplate, QStringLiteral("Forms")), 7);
}

TEST_F(TemplateIndexTest, LocalPathsSitInTheirKindFolderAndAskingCreatesIt) {
  TPageTemplate page;
  page.ID = QStringLiteral("p1");
  page.Title = QStringLiteral("Login");
  const QString root = GetTemplatesPath();
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/page/p1")));
  // Asking for a path is not free of effects: the folder is missing before this call and there
  // after it. The file itself is not created.
  EXPECT_EQ(page.LocalFilePath(), root + QStringLiteral("/page/p1/Login.tvlx"));
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/page/p1")).isDir());
  EXPECT_EQ(page.LocalThumbPath(), root + QStringLiteral("/page/thumb/p1.png"));
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/page/thumb")).isDir());
  EXPECT_FALSE(page.IsDownload());
  test::WriteFileBytes(page.LocalFilePath(), QByteArray());
  // An empty file is enough, so being downloaded is judged by the presence of the file, not by its
  // contents.
  EXPECT_TRUE(page.IsDownload());
  TProjectTemplate project;
  project.ID = QStringLiteral("x");
  project.Title = QStringLiteral("Shop");
  // The folder and the extension depend on the kind: tvlp below project here, tvlx below page
  // above.
  EXPECT_EQ(project.LocalFilePath(), root + QStringLiteral("/project/x/Shop.tvlp"));
  TSampleTemplate sample;
  sample.ID = QStringLiteral("x");
  sample.Title = QStringLiteral("Shop");
  EXPECT_EQ(sample.LocalThumbPath(), root + QStringLiteral("/sample/thumb/x.png"));
}

// The ID and the title become parts of a path but are handled differently. An ID that does not fit
// causes the template to be dropped, since it is the key and cannot be altered; a title is kept
// for display and only the file name made from it is changed.
TEST_F(TemplateIndexTest, ServiceTextsNeverLeadOutsideTheTemplatesFolder) {
  struct Case {
    const char* id;
    const char* title;
    bool kept;
  };
  // Refused as IDs are those with a slash, the parent folder, the empty one and one with a space.
  // The last four cases have plain IDs, so their odd titles alone must not cost them their place.
  const Case cases[] = {{"../x", "t", false},      {"a/b", "t", false},        {"..", "t", false},
                        {"", "t", false},          {"ok id", "t", false},      {"p1", "../../evil", true},
                        {"p2", "..", true},        {"p3", "a\\b:c*?", true},   {"p4", ".hidden", true}};
  TTemplateList list;
  for (const Case& c : cases) {
    auto item = IndexTemplate(TTemplateType::ttPageTemplate, QString::fromLatin1(c.id));
    item->Title = QString::fromLatin1(c.title);
    list.push_back(std::move(item));
  }
  TTemplateFileManager index;
  index.SetTemplateList(TTemplateType::ttPageTemplate, list);
  QStringList kept = IDsOf(index.TemplateList(), TTemplateType::ttPageTemplate);
  for (const Case& c : cases) EXPECT_EQ(kept.contains(QString::fromLatin1(c.id)), c.kept) << c.id;
  const QString pageFolder = QDir::cleanPath(GetTemplatesPath() + QStringLiteral("/page"));
  for (const auto& item : index.TemplateList()) {
    const QString file = item->LocalFilePath();
    // The folder of the file must be exactly page/ID, so neither "../../evil" nor ".." as a title
    // moves it up or down a level.
    EXPECT_EQ(QFileInfo(file).absolutePath(), pageFolder + QLatin1Char('/') + item->ID) << file.toStdString();
    EXPECT_FALSE(QFileInfo(file).fileName().startsWith(QLatin1Char('.'))) << file.toStdString();
    // The files are really written, so the checks below look at the disk and not just at the
    // computed paths.
    test::WriteFileBytes(file, "x");
  }
  EXPECT_FALSE(QFileInfo::exists(GetTemplatesPath() + QStringLiteral("/../evil.tvlx")));
  EXPECT_FALSE(QFileInfo::exists(GetTemplatesPath() + QStringLiteral("/x")));
  // An index edited by hand is no way round either.
  index.WriteIndex();
  QByteArray text = test::ReadFileBytes(TTemplateFileManager::IndexPath());
  // Changes the stored text directly, past the check made by the merge, so the reader has to apply
  // the rule for IDs by itself.
  text.replace("ID=\"p1\"", "ID=\"../../p1\"");
  test::WriteFileBytes(TTemplateFileManager::IndexPath(), text);
  TTemplateFileManager reread;
  EXPECT_FALSE(IDsOf(reread.TemplateList(), TTemplateType::ttPageTemplate).contains(QStringLiteral("../../p1")));
  // Only the edited entry is missing: four were kept and three are read back.
  EXPECT_EQ(reread.TemplateList().size(), index.TemplateList().size() - 1);
}

}  // namespace
}  // namespace tavlo
