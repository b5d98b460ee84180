/*
 * Checks that older project indexes, pages and snippets are brought up to the current format.
 * Golden tests feed XML cases to one upgrade step at a time and compare results in a canonical
 * text form; the other tests call version comparison, step selection and the complete upgrades on
 * small inline documents. The fixture fills the shared page environment with fakes and installs a
 * counting GUID source, so generated ids and pictures are predictable. Both outlive a single test,
 * so they are set before each fixture test and cleared after it. An in-memory container lets a
 * test inspect what an upgrade wrote back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <sstream>
#include <tuple>

#include "core/document_interfaces.h"
#include "core/enum_names.h"
#include "document/format_upgrade.h"
#include "document/format_version.h"
#include "document/page_upgrade_environment.h"
#include "foundation/sys_utils.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// The container as a map of entries, listed in the order they were added.
class MapStrategy : public IDocumentStrategy {
 public:
  void BeforeSave(QByteArray&, TDocumentOpenMode) override {}
  void AfterSave() override {}
  // A missing path yields an empty array instead of an error, because QMap::value returns a
  // default-constructed value.
  void LoadResource(const QString& path, QByteArray& stream) override { stream = entries.value(path); }
  void AddResource(const QString& path, const QByteArray& stream) override {
    // Replacing an existing entry keeps its place in the listing, and a path is listed once
    // however often it is written.
    if (!entries.contains(path)) order << path;
    entries[path] = stream;
  }
  void RemoveResource(const QString& path) override {
    // Both members have to change together: a path left in order would still be listed by
    // GetFileNames although IsExist denies it.
    entries.remove(path);
    order.removeAll(path);
  }
  bool IsExist(const QString& path) override { return entries.contains(path); }
  QStringList GetFileNames() override { return order; }

  QMap<QString, QByteArray> entries;
  // QMap sorts by key, so insertion order needs its own list. Tests that depend on which page is
  // handled first rely on it.
  QStringList order;
};

// Knows a single icon id and answers any other with a null image, so a test can predict which
// icons yield a picture.
class FakeIcons : public IPngIconSource {
 public:
  QImage FindPngIcon(const QString& id) override {
    if (id != QLatin1String("ICON-1")) return {};
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
  }
};

// Numbered GUIDs: 00000000-0000-0000-0000-000000000001, ...
void CountGuids() {
  // The counter is held by shared pointer so that copies of the lambda continue one sequence. Each
  // call to CountGuids makes a new counter and so restarts the numbering.
  auto n = std::make_shared<quint64>(0);
  SetGUIDSource([n] {
    // Incrementing before use makes the first id 1, so the null GUID is not handed out first.
    const quint64 v = ++*n;
    // The low 48 bits of the counter fill the last six bytes, highest byte first, so ids read as
    // ordinary hexadecimal: the 256th GUID ends in 000000000100.
    return QUuid(0, 0, 0, 0, 0, uchar(v >> 40), uchar(v >> 32), uchar(v >> 24), uchar(v >> 16),
                 uchar(v >> 8), uchar(v));
  });
}

// Gives upgrade steps fixed surroundings. The environment keeps a pointer to icons and callbacks
// that capture this object, so it must be reset before the fixture is destroyed.
class FormatUpgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    temp = test::MakeTempFolder(QStringLiteral("upgrade"));
    // Resetting comes first so that nothing set by an earlier test remains and the fields assigned
    // below are not wiped.
    ResetPageUpgradeEnvironment();
    TPageUpgradeEnvironment& env = PageUpgradeEnvironment();
    env.IconSource = &icons;
    // Reads the member at call time, so a golden case can switch the language after SetUp has run.
    env.IsChineseLanguage = [this] { return chinese; };
    env.OldPageBackground = [] { return 0xFFFAFAFAu; };
    env.TempPath = [this] { return temp; };
    env.ResourcePicture = [](const QString& name) {
      QImage image;
      if (name == QLatin1String("components_wireframe_helpButton")) {
        image = QImage(3, 3, QImage::Format_ARGB32);
        image.fill(Qt::blue);
      }
      // Any name other than the one above gives a null image, which lets a case cover a picture
      // that cannot be found.
      return image;
    };
    CountGuids();
  }
  void TearDown() override {
    // An empty function removes the counter, so tests outside this fixture do not draw ids from
    // it.
    SetGUIDSource({});
    ResetPageUpgradeEnvironment();
  }

  FakeIcons icons;
  bool chinese = false;
  QString temp;
};

// Text of an element with attributes sorted by name, children in order, so
// that goldens do not depend on the order attributes were written in.
void Canon(const pugi::xml_node& node, int depth, QString& out) {
  const QString pad(depth * 2, QLatin1Char(' '));
  // Plain text and CDATA print alike, so a golden does not tell the two apart. Text is indented
  // like an element, at two spaces per level.
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
    out += pad + QString::fromUtf8(node.value()) + QLatin1Char('\n');
    return;
  }
  // Comments, declarations and processing instructions are left out of the comparison. A null node
  // also ends here and adds nothing.
  if (node.type() != pugi::node_element) return;
  QStringList attrs;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    attrs << QStringLiteral("%1=\"%2\"").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
  // Sorting works on the finished name and value texts; names are unique in well-formed XML, so
  // the name decides. Attributes written as b then a print as a then b.
  std::sort(attrs.begin(), attrs.end());
  out += pad + QLatin1Char('<') + QString::fromUtf8(node.name());
  for (const QString& a : attrs) out += QLatin1Char(' ') + a;
  out += QStringLiteral(">\n");
  // No closing tag is printed, since the indent already shows the nesting. Child order stays
  // significant, so a step that reorders elements fails its golden.
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) Canon(c, depth + 1, out);
}

// A missing element gives an empty string. A golden case without an after element therefore
// matches only if the step leaves the document without a root.
std::string Canon(const pugi::xml_node& node) {
  QString out;
  Canon(node, 0, out);
  return out.toStdString();
}

// Skips text and other nodes before the first element, and returns a null node if there is none.
// The golden wrappers before, after and entry are unpacked with it.
pugi::xml_node FirstElement(const pugi::xml_node& node) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return c;
  return {};
}

QByteArray ToBytes(const pugi::xml_node& node) {
  std::ostringstream out;
  // Raw format writes no indentation or line breaks, so the indent argument has no effect and the
  // entry gains no whitespace that was not in the golden. A null node prints nothing, which makes
  // an empty entry.
  node.print(out, "  ", pugi::format_raw);
  return QByteArray::fromStdString(out.str());
}

QString TagOfFile(const QString& path) {
  return QFileInfo(path).completeBaseName().replace(QLatin1Char('_'), QLatin1Char('.'));
}

// Every golden file holds <golden> cases with a <before> and an <after>
// element; the file name is the step ("4_7.xml" is step 4.7).
std::vector<QString> GoldenFiles(const QString& folder) {
  // A folder that is missing or has no XML files gives an empty list. The callers notice because
  // they check afterwards that the expected steps were covered.
  std::vector<QString> out;
  const QDir dir(test::FixturePath(QStringLiteral("upgrade/") + folder));
  for (const QString& f : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
    out.push_back(dir.filePath(f));
  return out;
}

bool LoadGolden(const QString& path, pugi::xml_document& doc, const QString& temp) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // The placeholder is replaced in the raw bytes before parsing, so it works in attributes and in
  // text alike. Goldens can then name files in a temp folder whose path differs from run to run.
  const QByteArray bytes = f.readAll().replace("$TEMP", temp.toUtf8());
  // The parser copies the buffer, so the document stays valid after bytes goes out of scope.
  return bool(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
}

// Runs check(tag, case) on every <golden> case of the step files in folder and
// notes each step that has a file in covered.
template <typename Check>
void ForEachGoldenCase(const QString& folder, const QString& temp, QStringList& covered, Check check) {
  for (const QString& path : GoldenFiles(folder)) {
    const QString tag = TagOfFile(path);
    covered << tag;
    pugi::xml_document golden;
    // A failed assertion returns from this helper but not from the calling test. Later files are
    // then not added to covered, and the caller's coverage check reports their steps as well.
    ASSERT_TRUE(LoadGolden(path, golden, temp)) << path.toStdString();
    int n = 0;
    for (pugi::xml_node g : golden.document_element().children("golden")) {
      // Cases are numbered from 0 within each file, in document order, so a failure in the third
      // case of 4_7.xml is traced as step 4.7 case 2.
      SCOPED_TRACE(QStringLiteral("step %1 case %2").arg(tag).arg(n++).toStdString());
      check(tag, g);
    }
  }
}

TEST_F(FormatUpgrade, EveryPageStepMatchesItsGolden) {
  QStringList covered;
  ForEachGoldenCase(QStringLiteral("page"), temp, covered, [&](const QString& tag, pugi::xml_node g) {
    // Restarts the ids at 1 for each case, so the GUIDs in a golden do not depend on how many
    // earlier cases used up.
    CountGuids();
    chinese = QLatin1String(g.attribute("language").value()) == QLatin1String("zh");
    pugi::xml_document page;
    // The step edits its page in place, so it gets a deep copy and the golden document stays as
    // loaded.
    page.append_copy(FirstElement(g.child("before")));
    const auto platform = TryNameToEnum<TFeskPlatform>(QString::fromUtf8(g.attribute("platform").value()));
    RunPageUpgradeStep(tag, page.document_element(), platform);
    EXPECT_EQ(Canon(page.document_element()), Canon(FirstElement(g.child("after"))));
  });
  // Walks the real step list, so a newly added page step fails here until it has a golden file.
  for (const QString& tag : PageUpgradeSteps())
    EXPECT_TRUE(covered.contains(tag)) << "no golden for " << tag.toStdString();
}

// Step 3.0 turns the colour text into the decimal form of a 32-bit ARGB value. A colour without
// alpha becomes opaque: #00ff00 is 0xFF00FF00, or 4278255360. With eight digits the first two are
// the alpha, so #80FF0000 is 0x80FF0000, or 2164195328. Surrounding spaces and letter case do not
// matter for names, and unreadable or empty text falls back to 0xFFF0F0F0.
TEST_F(FormatUpgrade, InterlaceColoursReadStandardNamesAndHexTexts) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"red", "4294901760"},                     // 0xFFFF0000
      {"Black", "4278190080"},                   // 0xFF000000
      {" LightGoldenrodYellow ", "4294638290"},  // 0xFFFAFAD2
      {"transparent", "0"},
      {"#80FF0000", "2164195328"},               // alpha from the text
      {"#00ff00", "4278255360"},                 // opaque
      {"#F00", "4293980400"},                    // not a form it reads: 0xFFF0F0F0
      {"no colour", "4293980400"},
      {"", "4293980400"},
      {"4281545523", "4281545523"},              // a number stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pugi::xml_document page;
    pugi::xml_node control = page.append_child("page").append_child("controls").append_child("control");
    control.append_attribute("controlTypeID").set_value("Grid");
    control.append_child("controlProperties").append_child("interlaceColor").text().set(c.text);
    RunPageUpgradeStep(QStringLiteral("3.0"), page.document_element(), std::nullopt);
    EXPECT_STREQ(control.child("controlProperties").child_value("interlaceColor"), c.expected);
  }
}

TEST_F(FormatUpgrade, EveryIndexStepMatchesItsGolden) {
  QStringList covered;
  ForEachGoldenCase(QStringLiteral("index"), temp, covered, [&](const QString& tag, pugi::xml_node g) {
    MapStrategy strategy;
    // Entries are added in golden order, which is also the order in which GetFileNames lists them
    // to the step.
    for (pugi::xml_node e : g.child("entries").children("entry"))
      strategy.AddResource(QString::fromUtf8(e.attribute("name").value()), ToBytes(FirstElement(e)));
    pugi::xml_document index;
    index.append_copy(FirstElement(g.child("before")));
    const QString file = QString::fromUtf8(g.attribute("filename").value());
    // Any mode text other than omRead, including a missing attribute, means read-write.
    const TDocumentOpenMode mode = QLatin1String(g.attribute("mode").value()) == QLatin1String("omRead")
                                       ? TDocumentOpenMode::omRead
                                       : TDocumentOpenMode::omReadWrite;
    // The mere presence of the attribute counts, whatever its value. Such a case ends after the
    // throw, so its after and expectEntries elements would not be looked at.
    if (g.attribute("raises")) {
      EXPECT_ANY_THROW(RunIndexUpgradeStep(tag, index, mode, file, &strategy));
      return;
    }
    RunIndexUpgradeStep(tag, index, mode, file, &strategy);
    EXPECT_EQ(Canon(index.document_element()), Canon(FirstElement(g.child("after"))));
    // Entries the container must hold afterwards, parsed and compared.
    for (pugi::xml_node e : g.child("expectEntries").children("entry")) {
      const QString name = QString::fromUtf8(e.attribute("name").value());
      // Must come before the lookup below, because operator[] would insert an empty entry for a
      // missing name. On failure it leaves the lambda, so the next golden case still runs.
      ASSERT_TRUE(strategy.IsExist(name)) << name.toStdString();
      const QByteArray bytes = strategy.entries[name];
      pugi::xml_document actual;
      ASSERT_TRUE(actual.load_buffer(bytes.constData(), size_t(bytes.size())));
      EXPECT_EQ(Canon(actual.document_element()), Canon(FirstElement(e))) << name.toStdString();
    }
    for (pugi::xml_node e : g.child("expectEntries").children("absent"))
      EXPECT_FALSE(strategy.IsExist(QString::fromUtf8(e.attribute("name").value())));
  });
  // The index steps are spelled out here, so a new step must be added to this list by hand to have
  // its golden demanded.
  for (const char* tag : {"1.3", "1.5", "1.6", "1.7", "1.8", "2.0", "2.1", "2.2", "2.3", "2.5", "2.8", "2.9"})
    EXPECT_TRUE(covered.contains(QLatin1String(tag))) << "no golden for " << tag;
}

TEST(FormatVersion, ComparesNumericParts) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // Parts compare as numbers, not as text: 10.0 is above 2.9, and 1.02 is above 1.1 because 2 is
  // greater than 1. A missing part counts as zero, so 2 equals 2.0, and an empty version is below
  // 2.1.
  const Case cases[] = {
      {"2.1", "5.3", -1}, {"5.3", "5.3", 0},  {"10.0", "5.3", 1}, {"10.0", "2.9", 1},
      {"3.9", "4.0", -1}, {"1.02", "1.1", 1}, {"2", "2.0", 0},    {"", "2.1", -1},
      {"", "", 0},        {"5.1", "5.0", 1},
  };
  for (const Case& c : cases) {
    const int r = CompareFormatVersion(QLatin1String(c.a), QLatin1String(c.b));
    // Reduces the result to -1, 0 or 1, since only its sign is compared: -4 gives 0 - 1 = -1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(FormatUpgradeLadder, PageStepsByVersion) {
  const QStringList all = PageUpgradeSteps();
  ASSERT_EQ(all.size(), 29);
  EXPECT_EQ(all.front(), QStringLiteral("2.1"));
  EXPECT_EQ(all.back(), QStringLiteral("5.0"));
  // A page without a version is taken as the oldest kind and goes through the complete ladder.
  EXPECT_EQ(SelectPageSteps(QString()), all);
  EXPECT_EQ(SelectPageSteps(QStringLiteral("3.9")),
            QStringList({"4.0", "4.1", "4.2", "4.3", "4.4", "4.5", "4.6", "4.7", "4.8", "4.9", "5.0"}));
  // The lower bound is inclusive: a page at 5.0 still runs step 5.0, while 5.1 is past the last
  // step.
  EXPECT_EQ(SelectPageSteps(QStringLiteral("5.0")), QStringList({"5.0"}));
  EXPECT_TRUE(SelectPageSteps(QStringLiteral("5.1")).isEmpty());
  EXPECT_TRUE(SelectPageSteps(QStringLiteral("5.3")).isEmpty());
  // A newer file never goes through old converters.
  EXPECT_TRUE(SelectPageSteps(QStringLiteral("10.0")).isEmpty());
}

TEST(FormatUpgradeLadder, IndexStepsByVersionAndKind) {
  const QStringList all = {"1.3", "1.5", "1.6", "1.7", "1.8", "2.0", "2.1", "2.2", "2.3", "2.5", "2.8", "2.9"};
  EXPECT_EQ(SelectIndexSteps(QStringLiteral("1.0"), TDocumentType::dtNormal), all);
  EXPECT_EQ(SelectIndexSteps(QString(), TDocumentType::dtFragment), all);
  // From 2.0 onwards a backup leaves out steps 2.1 and 2.5, which the complete ladder contains.
  EXPECT_EQ(SelectIndexSteps(QStringLiteral("2.0"), TDocumentType::dtBackup),
            QStringList({"2.2", "2.3", "2.8", "2.9"}));
  // Version 2.5 still selects its own step, but 2.9 below selects nothing although a step 2.9
  // exists. The current version has to be handled apart from the inclusive lower bound.
  EXPECT_EQ(SelectIndexSteps(QStringLiteral("2.5"), TDocumentType::dtNormal), QStringList({"2.5", "2.8", "2.9"}));
  for (const char* v : {"2.9", "3.0", "10.0"})
    EXPECT_TRUE(SelectIndexSteps(QLatin1String(v), TDocumentType::dtNormal).isEmpty()) << v;
}

TEST_F(FormatUpgrade, IndexAtCurrentOrNewerVersionIsUntouched) {
  for (const char* v : {"2.9", "3.0", "10.0"}) {
    pugi::xml_document index;
    // The old-style modules element is deliberate bait: the ladder turns it into pages, as the
    // backup test shows, so a step run by mistake would change the text.
    const std::string text = std::string("<project><params><pageParam/><projectParam version=\"") + v +
                             "\"/></params><modules><module/></modules><_images_/></project>";
    ASSERT_TRUE(index.load_string(text.c_str()));
    const std::string before = Canon(index.document_element());
    MapStrategy strategy;
    UpgradeIndexData(index, TDocumentType::dtNormal, TDocumentOpenMode::omReadWrite, "p", &strategy);
    EXPECT_EQ(Canon(index.document_element()), before) << v;
  }
}

TEST_F(FormatUpgrade, BackupIndexWithoutParamsRunsTheStepsForAllKinds) {
  pugi::xml_document index;
  ASSERT_TRUE(index.load_string("<project name=\"p\"><modules><module><page/></module></modules></project>"));
  MapStrategy strategy;
  // With no params element there is no version to read, so selection starts at the oldest step and
  // only the backup kind removes steps.
  UpgradeIndexData(index, TDocumentType::dtBackup, TDocumentOpenMode::omReadWrite, "other", &strategy);
  pugi::xml_node root = index.document_element();
  ASSERT_TRUE(root.child("params").child("pageParam"));
  pugi::xml_node project = root.child("params").child("projectParam");
  EXPECT_STREQ(project.attribute("projectType").value(), "ptPersonalProject");
  // Steps 1.8 (page status) and 2.1 (old file name) are skipped for a backup.
  EXPECT_FALSE(project.attribute("filename_2_2_8"));
  // The old module has become a page marked as a folder, and its own page is now nested inside it.
  EXPECT_STREQ(root.child("pages").child("page").attribute("isfolder").value(), "True");
  EXPECT_FALSE(root.child("pages").child("page").child("page").attribute("status"));
  EXPECT_TRUE(root.child("deletes").child("pages"));
}

TEST_F(FormatUpgrade, PageStreamStampsVersionsAndTakesMarker) {
  struct Case {
    const char* page;
    const char* version;     // afterwards
    const char* minVersion;  // afterwards
  };
  const Case cases[] = {
      {"<page version=\"5.3\" ___page__update__flag__=\"True\"><controls/></page>", "5.3", "5.3"},
      {"<page><controls/></page>", "5.3", "5.3"},
      {"<page version=\"5.1\" minAllowVersion=\"4.1\"><controls/></page>", "5.3", "5.3"},
      // A newer page keeps its versions.
      {"<page version=\"10.0\" minAllowVersion=\"10.0\"><controls/></page>", "10.0", "10.0"},
  };
  for (const Case& c : cases) {
    const TPageUpgradeResult r = UpgradePageStream(QByteArray(c.page));
    // The returned stream begins with the UTF-8 byte order mark. The parser detects and skips it,
    // so the bytes can be loaded again unchanged.
    ASSERT_TRUE(r.Stream.startsWith("\xEF\xBB\xBF")) << c.page;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(r.Stream.constData(), size_t(r.Stream.size())));
    pugi::xml_node root = doc.document_element();
    EXPECT_STREQ(root.attribute("version").value(), c.version) << c.page;
    EXPECT_STREQ(root.attribute("minAllowVersion").value(), c.minVersion) << c.page;
    EXPECT_FALSE(root.attribute("___page__update__flag__")) << c.page;
    // Updated follows the marker attribute and not the version stamp: the 5.1 page is raised to
    // 5.3 yet reports false. In these inputs the word flag occurs only in the marker's name.
    EXPECT_EQ(r.Updated, QByteArray(c.page).contains("flag")) << c.page;
  }
  EXPECT_ANY_THROW(UpgradePageStream(QByteArray("<page><controls></page>")));
}

TEST_F(FormatUpgrade, NewerPageIsNotRunThroughOldSteps) {
  // Step 2.2 would encode the text and 4.7 would flatten the properties.
  const char* page =
      "<page version=\"10.0\"><controls><control controlTypeID=\"Label\"><controlProperties>"
      "<basic color=\"1\"/></controlProperties><text>a b</text></control></controls></page>";
  const TPageUpgradeResult r = UpgradePageStream(QByteArray(page));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(r.Stream.constData(), size_t(r.Stream.size())));
  pugi::xml_node control = doc.document_element().child("controls").child("control");
  EXPECT_TRUE(control.child("controlProperties").child("basic"));
  EXPECT_STREQ(control.child("text").text().get(), "a b");
}

TEST_F(FormatUpgrade, PagesDataUpgradesEveryPageAndReportsPictures) {
  MapStrategy strategy;
  // Not a page, so it must be left out of the progress total and keep its bytes.
  strategy.AddResource("Main.tvlk", "<project/>");
  strategy.AddResource("TVLB/P1.tvlb",
                       "<page version=\"4.1\"><controls><control controlID=\"A\" controlTypeID=\"Icon\">"
                       "<controlProperties><basic/><icon><ID>ICON-1</ID><iconFontName/></icon>"
                       "</controlProperties></control></controls></page>");
  // The upper-case suffix checks that pages are recognised regardless of case. This one is already
  // current, so it counts towards progress but is not reported as updated.
  strategy.AddResource("Master/M1.TVLB", "<page version=\"5.3\"><controls/></page>");
  std::vector<std::tuple<int, int, int>> calls;
  QStringList pictures;
  const QStringList updated = UpgradePagesData(
      &strategy, [&](int stage, int total, int index) { calls.emplace_back(stage, total, index); }, &pictures);
  // Pages are reported by base name, without folder or suffix.
  EXPECT_EQ(updated, QStringList({"P1"}));
  // Progress starts with index 0 before any page is done and then counts up to the total, so two
  // pages give three calls.
  EXPECT_EQ(calls, (std::vector<std::tuple<int, int, int>>{{0, 2, 0}, {0, 2, 1}, {0, 2, 2}}));
  ASSERT_EQ(pictures.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(pictures[0]));
  EXPECT_TRUE(pictures[0].startsWith(temp));
  // The page names the written picture; the marker is gone.
  pugi::xml_document doc;
  const QByteArray bytes = strategy.entries["TVLB/P1.tvlb"];
  ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
  EXPECT_EQ(QString::fromUtf8(doc.document_element().child("controls").child("control").child("URL").text().get()),
            pictures[0]);
  EXPECT_FALSE(doc.document_element().attribute("___page__update__flag__"));
  EXPECT_EQ(strategy.entries["Main.tvlk"], QByteArray("<project/>"));
  EXPECT_TRUE(strategy.entries["Master/M1.TVLB"].contains("5.3"));
}

TEST_F(FormatUpgrade, PagesDataWithoutPagesReportsOneStep) {
  MapStrategy strategy;
  strategy.AddResource("Main.tvlk", "<project/>");
  std::vector<std::tuple<int, int, int>> calls;
  const QStringList updated =
      UpgradePagesData(&strategy, [&](int stage, int total, int index) { calls.emplace_back(stage, total, index); });
  EXPECT_TRUE(updated.isEmpty());
  // With no pages the total is reported as 1 and not 0, together with index 1, so a caller sees a
  // finished step.
  EXPECT_EQ(calls, (std::vector<std::tuple<int, int, int>>{{0, 1, 1}}));
  EXPECT_ANY_THROW(UpgradePagesData(nullptr));
}

TEST_F(FormatUpgrade, PagesDataStopsAtAMalformedPage) {
  MapStrategy strategy;
  strategy.AddResource("TVLB/A.tvlb", "<page version=\"5.0\"><controls/></page>");
  strategy.AddResource("TVLB/B.tvlb", "<page");
  strategy.AddResource("TVLB/C.tvlb", "<page version=\"5.0\"><controls/></page>");
  // The broken page throws out of the whole run. Pages are saved one by one in listing order and
  // nothing is rolled back, so A already has its new version while C keeps its old bytes.
  EXPECT_ANY_THROW(UpgradePagesData(&strategy));
  EXPECT_TRUE(strategy.entries["TVLB/A.tvlb"].contains("5.3"));
  EXPECT_FALSE(strategy.entries["TVLB/C.tvlb"].contains("5.3"));
}

TEST_F(FormatUpgrade, LegacyPagesClearIconLibrariesAndNormaliseAnimations) {
  MapStrategy strategy;
  strategy.AddResource("TVLB/A.tvlb",
                       "<page><a><icon><skin>s</skin></icon></a><links animate=\"AmFade\"/>"
                       "<links animate=\"7\"/><links/></page>");
  UpgradeLegacyPages(&strategy);
  pugi::xml_document doc;
  const QByteArray bytes = strategy.entries["TVLB/A.tvlb"];
  ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
  pugi::xml_node icon = doc.document_element().child("a").child("icon");
  // The step adds an empty-handed libName where the icon had none, and empties the skin element
  // without removing it.
  EXPECT_TRUE(icon.child("libName"));
  EXPECT_STREQ(icon.child("skin").text().get(), "");
  std::vector<std::string> animations;
  for (pugi::xml_node l : doc.document_element().children("links")) animations.push_back(l.attribute("animate").value());
  // A known animation name is kept, while a number or a missing attribute becomes AmNone.
  EXPECT_EQ(animations, (std::vector<std::string>{"AmFade", "AmNone", "AmNone"}));
}

TEST_F(FormatUpgrade, SnippetKindsDecideWhetherTheLadderRuns) {
  // Step 2.2 URL-encodes texts: visible when the ladder ran.
  struct Case {
    const char* xml;
    int kind;
    bool runs;
  };
  // Kind 3 runs the ladder even without a version. Kind 0 runs it once the snippet has a version,
  // and kind 4 with a version still does not run until a platform is given too.
  const Case cases[] = {
      {"<coms><control><text>a b</text></control></coms>", 3, true},
      {"<coms><control><text>a b</text></control></coms>", 0, false},
      {"<coms><control><text>a b</text></control></coms>", 4, false},
      {"<coms version=\"2.1\"><control><text>a b</text></control></coms>", 0, true},
      {"<coms version=\"2.1\"><control><text>a b</text></control></coms>", 4, false},
      {"<coms version=\"2.1\" platform=\"MtWeb\"><control><text>a b</text></control></coms>", 4, true},
  };
  for (const Case& c : cases) {
    const QString out = UpgradeComsXml(QString::fromUtf8(c.xml), c.kind);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(out.toUtf8().constData())) << c.xml;
    // The encoded space is the evidence: a b becomes a+b if step 2.2 ran and stays as it is
    // otherwise.
    EXPECT_EQ(out.contains(QStringLiteral("a+b")), c.runs) << c.xml << " kind " << c.kind;
    // The snippet's own version is left as it was.
    EXPECT_EQ(QString::fromUtf8(doc.document_element().attribute("version").value()),
              QByteArray(c.xml).contains("version") ? QStringLiteral("2.1") : QString());
  }
  // The unclosed root makes the snippet malformed, which has to raise an error and not return the
  // text unchanged.
  EXPECT_ANY_THROW(UpgradeComsXml(QStringLiteral("<coms>"), 3));
}

}  // namespace
}  // namespace tavlo
