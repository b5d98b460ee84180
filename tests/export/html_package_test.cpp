/*
 * Checks the HTML export at two levels: the package builder working on bytes in memory, and the
 * exporter writing a saved project to a folder or a ZIP file. Packages are made from the built
 * template and project entries, then opened again and compared entry by entry. A Python script
 * gives a second reading that does not rely on the program's own ZIP code. The exporter fixture
 * sets a process-wide template path and a target below the test root, and the failure tests also
 * check what is left in that target.
 */
#include "export/export_html.h"

#include <gtest/gtest.h>


#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "document/page_tree.h"
#include "export_test_support.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "support/fake_project_displays.h"
#include "support/unwritable_folder.h"

namespace tavlo::test {
namespace {

// The template the build packs beside the program.
QString BuiltTemplate() { return QFileInfo(ProgramPath()).absolutePath() + QStringLiteral("/dat/Html.zip"); }

// A crafted page: raw text that would end a plain script element or open a
// script of its own.
const QByteArray kHostilePage =
    "\xEF\xBB\xBF<zodido version=\"5.3\"><!--<script>--><controls/>"
    "<param><remark><![CDATA[</script><script>window.hit=1</script> caf\xC3\xA9]]></remark></param></zodido>";

// The IDs in the main document match the entry names, as PG-1 and TVLB/PG-1.tvlb do, and the
// scripts are found by them. The crafted page carries a byte order mark and a two-byte character,
// so a detour through text that altered either would show in the byte comparison.
QList<QPair<QByteArray, QByteArray>> FixtureEntries() {
  return {
      {"Main.tvlk", "\xEF\xBB\xBF<project name=\"Shop\" ID=\"P-1\"><pages><page name=\"Home\" ID=\"PG-1\"/>"
                    "<page name=\"About\" ID=\"PG-2\"/></pages><masters><master name=\"Top\" ID=\"MS-1\"/></masters></project>"},
      {"TVLB/PG-1.tvlb", kHostilePage},
      {"TVLB/PG-2.tvlb", "<zodido version=\"5.3\"><controls/></zodido>"},
      {"Master/MS-1.tvlb", "<zodido version=\"5.3\" master=\"1\"><controls/></zodido>"},
      {"Images/shop.png", "\x89PNG picture bytes"},
      {"Config/ComLinkSource.xml", "<links/>"},
  };
}

// Python's own ZIP and HTML readers over a package: the script elements of
// type application/xml, each as "id=<decoded bytes match app/ entry>", and
// the compression of the added entries.
QStringList PythonReading(const QString& APackage) {
  // The parser gathers a script's text in pieces, because handle_data may be called more than
  // once, and decodes it at the closing tag. The entries are keyed like the script ids:
  // app/Main.xml becomes main and app/TVLB/PG-1.xml becomes PG-1. An id without an entry prints
  // "differs". The final line tells whether the entries below app/ are all deflated.
  static const char* kScript = R"PY(
import base64, html.parser, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
names = z.namelist()
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.open = None
        self.found = []
    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self.open = dict(attrs)
            self.text = ""
    def handle_data(self, data):
        if self.open is not None:
            self.text += data
    def handle_endtag(self, tag):
        if tag == "script" and self.open is not None:
            if self.open.get("type") == "application/xml":
                self.found.append((self.open.get("id"), base64.b64decode(self.text)))
            self.open = None
p = P()
p.feed(z.read("index.html").decode("utf-8"))
by_id = {}
for name in names:
    if name.startswith("app/") and name.endswith(".xml"):
        base = name.rsplit("/", 1)[1][:-4]
        by_id["main" if name == "app/Main.xml" else base] = z.read(name)
for ident, data in p.found:
    print(ident, "same" if by_id.get(ident) == data else "differs")
print("deflated", all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist() if i.filename.startswith("app/")))
)PY";
  QProcess python;
  // With -c, the argument after the script text arrives as sys.argv[1]. No shell is involved, so
  // the path needs no quoting.
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kScript), APackage});
  // A missing interpreter, a run of over 60 seconds and a script error all end here. The empty
  // list then stops the caller at its own assertion.
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    ADD_FAILURE() << python.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class HtmlPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallMessageStrs(BuiltInTable(2)); }
  static void TearDownTestSuite() { ForgetInstalledTexts(); }
};

TEST_F(HtmlPackage, EveryDocumentIsEmbeddedAsItsBytesAndNothingOfItCanEndTheElement) {
  const QByteArray templateBytes = ReadFileBytes(BuiltTemplate());
  ASSERT_FALSE(templateBytes.isEmpty()) << BuiltTemplate().toStdString();
  const QMap<QString, ZipEntry> templ = ReadZipBytes(templateBytes);
  THtmlOptions config;
  config.ShellOS = QStringLiteral("iPhone");
  config.ShowControlPanel = true;
  const QByteArray package = BuildHtmlPackage(templateBytes, MakeZipBytes(FixtureEntries()), config, {}, nullptr);
  const QString file = MakeTempFolder(QStringLiteral("pkg")) + QStringLiteral("/P.zip");
  WriteFileBytes(file, package);
  const QMap<QString, ZipEntry> entries = ReadZip(file);

  for (auto it = templ.begin(); it != templ.end(); ++it) {
    ASSERT_TRUE(entries.contains(it.key())) << it.key().toStdString();
    // These two entries are filled in during the build, with the documents and the settings; the
    // rest of the template has to arrive byte for byte.
    if (it.key() != "index.html" && it.key() != "js/config.js") {
      EXPECT_EQ(entries[it.key()].bytes, it->bytes) << it.key().toStdString();
    }
  }
  // Project entries move below app/. The document endings .tvlk and .tvlb turn into .xml, while
  // pictures and configuration files keep their names.
  for (const char* name : {"app/Main.xml", "app/TVLB/PG-1.xml", "app/TVLB/PG-2.xml", "app/Master/MS-1.xml",
                           "app/Images/shop.png", "app/Config/ComLinkSource.xml"}) {
    EXPECT_TRUE(entries.contains(QString::fromLatin1(name))) << name;
  }
  EXPECT_EQ(entries["app/TVLB/PG-1.xml"].bytes, kHostilePage);
  EXPECT_EQ(entries["js/config.js"].bytes.trimmed(), "window.config=" + config.ToJSONString().toUtf8());

  const QByteArray index = entries["index.html"].bytes;
  EXPECT_FALSE(index.contains("<!-- DATA -->"));
  // The documents are embedded as base64, whose alphabet has neither "<" nor ".", so this text
  // could appear only if the page had been copied in unencoded.
  EXPECT_FALSE(index.contains("window.hit")) << "no project text reaches the page as markup";
  EXPECT_EQ(index.count("<script"), index.count("</script>"));
  EXPECT_TRUE(index.contains("<script id='main' type='application/xml' data-encoding='base64'>"));

  QStringList read = PythonReading(file);
  ASSERT_FALSE(read.isEmpty());
  // Takes the summary line off the end, leaving one line for each script. Those are sorted because
  // their order in the page is not under test.
  EXPECT_EQ(read.takeLast(), QStringLiteral("deflated True"));
  read.sort();
  EXPECT_EQ(read, (QStringList{"MS-1 same", "PG-1 same", "PG-2 same", "main same"}));
}

TEST_F(HtmlPackage, IdsAreAttributeEscapedAndUnsafeEntriesAreRefused) {
  // The id stands in single quotes, so an apostrophe would end it unless escaped. The ampersands
  // brought in by the escapes must not be escaped again. The content "x" is a single byte, which
  // base64 writes as two characters and two padding signs.
  EXPECT_EQ(HtmlDocumentScript(QStringLiteral("a'b\"<c>&"), "x"),
            "<script id='a&#39;b&quot;&lt;c&gt;&amp;' type='application/xml' data-encoding='base64'>eA==</script>\n");
  const QByteArray templateBytes = ReadFileBytes(BuiltTemplate());
  // Covers a climb at the start, an absolute path and a climb after an ordinary folder. The last
  // goes down one level and up two, so looking at the beginning of the name alone would let it
  // through.
  for (const QByteArray& name : {QByteArray("../evil.txt"), QByteArray("/etc/evil"), QByteArray("TVLB/../../x.tvlb")}) {
    auto entries = FixtureEntries();
    entries.append(qMakePair(name, QByteArray("x")));
    EXPECT_THROW(BuildHtmlPackage(templateBytes, MakeZipBytes(entries), {}, {}, nullptr), EOlvarError)
        << name.constData();
  }
  // A template without its markers is refused as a missing one.
  const QByteArray broken = MakeZipBytes({{"index.html", "<html></html>"}, {"js/config.js", "<!-- CONFIG -->"}});
  // Caught by hand because the message is compared as well; the failure inside the block is
  // reached only when nothing was thrown.
  try {
    BuildHtmlPackage(broken, MakeZipBytes(FixtureEntries()), {}, {}, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Template file cannot be found. Please reinstall Tavlo and try again."));
  }
}

// A saved project, the built template, and the exporter over them.
class HtmlExport : public ExportAppTest {
 protected:
  // The base class comes first, because root is needed for the target. The target folder is not
  // created here, so a test can see whether a refused export made it.
  void SetUp() override {
    ExportAppTest::SetUp();
    TFeskExportHtmlResource::SetTemplatePathOverride(BuiltTemplate());
    target = root + QStringLiteral("/out");
  }
  void TearDown() override {
    TFeskExportHtmlResource::SetTemplatePathOverride(QString());
    ExportAppTest::TearDown();
  }
  // Copies target at the time of the call, so a test that changes target has to ask for new
  // parameters.
  TExportHtmlParams Params(bool ACompress = true) const {
    TExportHtmlParams params;
    params.HtmlOptions.TargetFloder = target;
    params.HtmlOptions.IsCompressZip = ACompress;
    return params;
  }
  void Export(const TExportHtmlParams& AParams) {
    TFeskExportHtmlResource resource;
    resource.FResouce->ExportSource(manager.get(), AParams);
  }
  // Turns the outcome into text, so one comparison checks both the kind of error and its message.
  // No error gives an empty string, and exceptions of other types pass through to the test
  // framework.
  static QString ErrorOf(const std::function<void()>& ABody) {
    try {
      ABody();
    } catch (const EIngoreInfoError& e) {
      return QStringLiteral("info: ") + e.Message();
    } catch (const EOlvarError& e) {
      return QStringLiteral("error: ") + e.Message();
    }
    return QString();
  }
  // Files below AFolder, relative to it.
  static QStringList FilesBelow(const QString& AFolder) {
    // Hidden files are included so that leftovers with a leading dot are seen too. Folders are not
    // listed, and a missing folder gives an empty list. Sorting is needed because the iterator
    // promises no order.
    QStringList files;
    QDirIterator it(AFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(AFolder).relativeFilePath(it.next());
    files.sort();
    return files;
  }
  // Returns the ids in page order and skips scripts of other types. The main document is among
  // them, so a full export gives one id more than there are pages.
  static QStringList PageScripts(const QByteArray& AIndex) {
    QStringList ids;
    static const QRegularExpression script(QStringLiteral("<script id='([^']*)' type='application/xml'"));
    for (const auto& match : script.globalMatch(QString::fromUtf8(AIndex))) ids << match.captured(1);
    return ids;
  }
  QString target;
};

TEST_F(HtmlExport, ANeverSavedProjectIsRefusedAndAModifiedOneIsSavedFirst) {
  manager = std::make_unique<TProjectManager>();
  manager->SetDialogs(&dialogs);
  ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtMobile, QSizeF(375, 667))));
  EXPECT_EQ(ErrorOf([&] { Export(Params()); }), QStringLiteral("info: Please save the project before exporting."));
  EXPECT_FALSE(QFileInfo::exists(target));

  SavedProject(QStringLiteral("Shop"));
  // Fetched after SavedProject, as the document of the manager used before is no longer the one
  // being exported.
  TFeskDocument* doc = manager->GetDocument();
  doc->AddPage(doc->GetMainModule(), QStringLiteral("Added"));
  ASSERT_TRUE(manager->CanSave());
  EXPECT_EQ(ErrorOf([&] { Export(Params()); }), QString());
  EXPECT_FALSE(manager->CanSave()) << "saved before the export";
  const QMap<QString, ZipEntry> entries = ReadZip(target + QStringLiteral("/Shop.zip"));
  EXPECT_EQ(PageScripts(entries["index.html"].bytes).size(), doc->GetAllPages().size() + 1);
  EXPECT_TRUE(entries["app/Main.xml"].bytes.contains("Added"));
}

TEST_F(HtmlExport, AMissingTemplateOrAnUnwritableFolderLeavesTheTargetAsItWas) {
  SavedProject(QStringLiteral("Shop"));
  TFeskExportHtmlResource::SetTemplatePathOverride(root + QStringLiteral("/nowhere/Html.zip"));
  EXPECT_EQ(ErrorOf([&] { Export(Params()); }),
            QStringLiteral("error: Template file cannot be found. Please reinstall Tavlo and try again."));
  // The template is looked for before the target folder is made, so its absence leaves no empty
  // folder behind.
  EXPECT_FALSE(QFileInfo::exists(target));
  TFeskExportHtmlResource::SetTemplatePathOverride(BuiltTemplate());

  QDir().mkpath(target);
  const QByteArray old = MakeZipBytes({{"old.txt", "the package of yesterday"}});
  WriteFileBytes(target + QStringLiteral("/Shop.zip"), old);
  {
    UnwritableFolder locked(target);
    // A superuser can write despite the permission bits, in which case there is nothing to test.
    // The skip leaves the whole test, including the checks after this block.
    if (!locked.Refuses()) GTEST_SKIP() << "this file system lets everything write";
    EXPECT_EQ(ErrorOf([&] { Export(Params()); }),
              QStringLiteral("info: File cannot be overwritten because you don't have enough permission."));
  }
  EXPECT_EQ(ReadFileBytes(target + QStringLiteral("/Shop.zip")), old);
  // The old package must also be the only file, so a partly written one beside it would fail here.
  EXPECT_EQ(FilesBelow(target), QStringList{QStringLiteral("Shop.zip")});
}

TEST_F(HtmlExport, OtherWriteFailuresGiveTheGeneralText) {
  SavedProject(QStringLiteral("Shop"));
  // A folder where the package would go, and a file where its folder would go.
  QDir().mkpath(target + QStringLiteral("/Shop.zip/inside"));
  // The folder in the way is not empty, so it cannot simply be replaced by a file. Permissions
  // play no part in this case or the next, hence the general text.
  EXPECT_EQ(ErrorOf([&] { Export(Params()); }), QStringLiteral("info: Export failed."));
  EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Shop.zip/inside")).isDir());
  target = root + QStringLiteral("/blocked/out");
  WriteFileBytes(root + QStringLiteral("/blocked"), "a file in the way");
  EXPECT_EQ(ErrorOf([&] { Export(Params()); }), QStringLiteral("info: Export failed."));
  EXPECT_EQ(ReadFileBytes(root + QStringLiteral("/blocked")), "a file in the way");
}

TEST_F(HtmlExport, AnIconReplacesTheLogoAndTheSelectionHoldsOnlyTheSelectedPages) {
  // Set up before the project is saved, because the page tree used for the selection is the one
  // the project gets from these displays.
  FakeProjectDisplays displays;
  SavedProject(QStringLiteral("Shop"));
  TFeskDocument* doc = manager->GetDocument();
  TFeskPage* chosen = doc->AddPage(doc->GetMainModule(), QStringLiteral("Chosen"));
  doc->AddPage(doc->GetMainModule(), QStringLiteral("Left out"));
  ASSERT_TRUE(manager->Save());
  ASSERT_NE(displays.tree, nullptr);
  displays.tree->selected = {chosen};
  const QString icon = root + QStringLiteral("/icon.png");
  // Not a picture that could be decoded; the comparison below expects the bytes to be copied as
  // they are.
  WriteFileBytes(icon, "\x89PNG the chosen icon");

  TExportHtmlParams params = Params();
  params.HtmlOptions.IsOnlyExportSelected = true;
  params.HtmlOptions.RunCfg.BrowserIcon = icon;
  EXPECT_EQ(ErrorOf([&] { Export(params); }), QString());
  const QMap<QString, ZipEntry> entries = ReadZip(target + QStringLiteral("/Shop.zip"));
  EXPECT_EQ(entries["assets/logo.png"].bytes, ReadFileBytes(icon));
  const QByteArray main = entries["app/Main.xml"].bytes;
  EXPECT_TRUE(main.contains("Chosen"));
  EXPECT_FALSE(main.contains("Left out"));
  QStringList scripts = PageScripts(entries["index.html"].bytes);
  // The main document and the chosen page: the project's first page was not selected and is left
  // out too.
  EXPECT_EQ(scripts.size(), 2) << scripts.join(u',').toStdString();
  EXPECT_TRUE(scripts.contains(QStringLiteral("main")));
  EXPECT_TRUE(QDir(GetTempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(QStringLiteral("html-")).isEmpty())
      << "the fragment went with the export";
  manager.reset();  // its page tree goes before the fake displays do
}

TEST_F(HtmlExport, ATeamTitleLeadingOutStaysInsideTheTargetInBothModes) {
  SavedProject(QStringLiteral("Shop"));
  manager->GetDocument()->ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
  // A team project takes its output name from the title, so this one would lead from the target
  // into its parent if used as it stands.
  manager->GetDocument()->ProjectParam().Title = QStringLiteral("../up");
  for (const bool compress : {true, false}) {
    SCOPED_TRACE(compress);
    const QString parent = MakeTempFolder(QStringLiteral("team"));
    target = parent + QStringLiteral("/out");
    EXPECT_EQ(ErrorOf([&] { Export(Params(compress)); }), QString());
    const QStringList inside = FilesBelow(target);
    ASSERT_FALSE(inside.isEmpty());
    // The parent contains the target, so equal counts mean that no file was written next to it.
    EXPECT_EQ(FilesBelow(parent).size(), inside.size()) << "nothing beside the target folder";
    for (const QString& file : inside) EXPECT_FALSE(file.startsWith(QStringLiteral(".."))) << file.toStdString();
    if (!compress) {
      // The leading slash asks for an index page inside a subfolder, so the folder export did not
      // spill straight into the target.
      EXPECT_TRUE(inside.filter(QStringLiteral("/index.html")).size() == 1) << inside.join(u',').toStdString();
    }
  }
}

TEST_F(HtmlExport, TheFolderModeRefusesAProjectEntryLeadingOut) {
  SavedProject(QStringLiteral("Shop"));
  // A project file crafted with an entry that climbs out of "app/".
  QMap<QString, ZipEntry> entries = ReadZip(projectFile);
  QList<QPair<QByteArray, QByteArray>> crafted;
  for (auto it = entries.begin(); it != entries.end(); ++it) crafted.append({it.key().toUtf8(), it->bytes});
  // Starting from out/Shop/app, three steps up end in the parent folder, which the last check
  // lists. The entry is added at the end, after ordinary ones, so the empty listing shows that
  // those were not left behind either.
  crafted.append(qMakePair(QByteArray("../../../escaped.txt"), QByteArray("out")));
  WriteFileBytes(projectFile, MakeZipBytes(crafted));
  for (const bool compress : {true, false}) {
    SCOPED_TRACE(compress);
    const QString parent = MakeTempFolder(QStringLiteral("crafted"));
    target = parent + QStringLiteral("/out");
    EXPECT_TRUE(ErrorOf([&] { Export(Params(compress)); }).startsWith(QStringLiteral("error: ")));
    EXPECT_TRUE(FilesBelow(parent).isEmpty()) << FilesBelow(parent).join(u',').toStdString();
  }
}

}  // namespace
}  // namespace tavlo::test
