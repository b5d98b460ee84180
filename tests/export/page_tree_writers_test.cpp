/*
 * Writes one small page tree as plain text, Markdown, XML, HTML and CSV and compares the results
 * with what a reader of each format should get. The text, Markdown and HTML are compared as
 * strings, while the XML and CSV are saved to a file and parsed by a Python script, whose JSON
 * answer is compared. The tests change titles and visibility on the fixture's own nodes, so within
 * a test the later checks see the earlier changes. The flag given to the writers tells whether
 * hidden nodes are written too.
 */
#include "export/page_tree_writers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "export_fixture.h"

namespace tavlo::test {
namespace {

// The "Shop" project: Home (List, Cart) and About below the main folder.
class PageTreeText : public PhoneExportTest {
 protected:
  // The order of these calls is the order of the siblings in every expected text: List before Cart
  // under Home, and About after Home.
  PageTreeText() {
    PhoneRoot()->SetTitle("Shop");
    home = phone->GetDocument()->GetFirstPage();
    home->SetTitle("Home");
    list = AddPhonePage("List", QSize(375, 667), home);
    cart = AddPhonePage("Cart", QSize(375, 667), home);
    about = AddPhonePage("About");
  }
  // Python's answer for a script reading the file given as its argument.
  static QJsonValue Python(const char* AScript, const QString& AFile) {
    // The script prints one JSON value. It is wrapped in brackets and taken out again as element
    // 0, so that the document handed to fromJson is an array whatever the script prints. Output
    // that is no JSON gives an undefined value, which then fails the caller's comparison.
    QProcess python;
    python.start("python3", {"-c", AScript, AFile});
    EXPECT_TRUE(python.waitForFinished(60000));
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QJsonDocument::fromJson("[" + out + "]").array().at(0);
  }
  // Saves AText in the test's output folder and returns the path. An empty answer from
  // SaveTreeTextFile means success; otherwise it holds the reason.
  QString Saved(const QString& AText, const QString& AName) {
    const QString file = out + "/" + AName;
    EXPECT_EQ(SaveTreeTextFile(AText, file), QString());
    return file;
  }
  TFeskAbstractNode* home = nullptr;
  TFeskAbstractNode* list = nullptr;
  TFeskAbstractNode* cart = nullptr;
  TFeskAbstractNode* about = nullptr;
};

TEST_F(PageTreeText, TextAndMarkdownLines) {
  EXPECT_EQ(WriteTreeText(PhoneRoot(), true), "[Shop]\r\n\tHome\r\n\t\tList\r\n\t\tCart\r\n\tAbout\r\n");
  EXPECT_EQ(WriteTreeMarkdown(PhoneRoot(), true), "## [Shop]\r\n- Home\r\n\t- List\r\n\t- Cart\r\n- About\r\n");
  // A hidden page takes its sub-pages with it unless hidden nodes are shown.
  home->SetIsShowNode(false);
  // List and Cart are still marked as shown here; they are missing because their parent Home is
  // hidden.
  EXPECT_EQ(WriteTreeText(PhoneRoot(), false), "[Shop]\r\n\tAbout\r\n");
  EXPECT_EQ(WriteTreeText(PhoneRoot(), true), "[Shop]\r\n\tHome\r\n\t\tList\r\n\t\tCart\r\n\tAbout\r\n");
  // A hidden entry writes its title only; no entry, nothing.
  EXPECT_EQ(WriteTreeMarkdown(home, false), "## Home\r\n");
  EXPECT_EQ(WriteTreeText(nullptr, true), QString());
}

TEST_F(PageTreeText, FilesAreUtf8WithBomAndCrLf) {
  const QString file = Saved(WriteTreeText(PhoneRoot(), true), "tree.txt");
  const QByteArray bytes = ReadFileBytes(file);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[Shop]\r\n"));
  EXPECT_TRUE(bytes.endsWith("\tAbout\r\n"));
  // Equal counts mean that no line feed stands without a carriage return before it.
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
  // A folder that cannot be written: the reason comes back.
  EXPECT_FALSE(SaveTreeTextFile("x", out + "/missing/tree.txt").isEmpty());
}

TEST_F(PageTreeText, XmlParsesAndGivesTheTitlesBack) {
  cart->SetTitle(R"(A&B <"q">)");
  // XML 1.0 does not allow the character U+0001, so it must come back as U+FFFD. The line feed and
  // the tab must be written as character references: a parser turns raw ones inside an attribute
  // into spaces, and the title would not survive.
  list->SetTitle(QStringLiteral("Li\x01st\nTwo\tlines"));
  TFeskAbstractNode* folder = phone->GetDocument()->AddModule(PhoneRoot(), "Hidden kids");
  TFeskAbstractNode* kid = AddPhonePage("Kid", QSize(375, 667), folder);
  kid->SetIsShowNode(false);
  const QString file = Saved(WriteTreeXml(PhoneRoot(), false), "tree.xml");
  // Prints the root's title, then the tag, title and number of direct children of each element
  // below it, in document order. Home gives ["Page","Home",2].
  const QJsonValue parsed = Python(R"(
import sys, json, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(json.dumps([root.get("Title")] + [[e.tag, e.get("Title"), len(list(e))] for e in root.iter() if e is not root]))
)",
                                   file);
  EXPECT_EQ(QJsonDocument(parsed.toArray()).toJson(QJsonDocument::Compact),
            QJsonDocument::fromJson(R"(["[Shop]",["Page","Home",2],["Page","Li\ufffdst\nTwo\tlines",0],["Page","A&B <\"q\">",0],)"
                                    R"(["Page","About",0],["Folder","[Hidden kids]",0]])")
                .toJson(QJsonDocument::Compact));
  EXPECT_TRUE(ReadFileBytes(file).contains("\t<Folder Title=\"[Hidden kids]\">\r\n\t</Folder>\r\n"))
      << "a folder whose children are all hidden still opens and closes";
}

TEST_F(PageTreeText, HtmlReferencesAndEmptyLists) {
  about->SetTitle(QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x98\x80 <b>"));
  TFeskAbstractNode* folder = phone->GetDocument()->AddModule(PhoneRoot(), "F");
  AddPhonePage("Kid", QSize(375, 667), folder)->SetIsShowNode(false);
  const QString html = WriteTreeHtml(PhoneRoot(), false);
  // References are decimal and stand for whole code points: U+00E9 is 233 and U+1F600 is 128512.
  // The second one takes two UTF-16 units in a QString, which must be joined into one reference.
  EXPECT_TRUE(html.contains("\t<li>Caf&#233; &#128512; &lt;b&gt;</li>\r\n")) << html.toStdString();
  EXPECT_TRUE(html.contains("\t<li>[F]\r\n\t\t<ul>\r\n\t\t</ul>\r\n\t</li>\r\n")) << html.toStdString();
  EXPECT_TRUE(html.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\""));
  EXPECT_TRUE(html.contains("<title>Shop</title>\r\n"));
  EXPECT_FALSE(html.contains("<!--"));
  EXPECT_TRUE(html.endsWith("</ul>\r\n</body>\r\n</html>"));
}

TEST_F(PageTreeText, CsvReadsBackAsTheTreeTable) {
  // The cases build on each other, since the tree is not reset between them: the renamed About
  // from the second case is still expected in the third and fourth. A first child shares its
  // parent's row, later children start a new row with empty cells before them, and the table is as
  // wide as the deepest visible level. With List hidden, Cart moves up beside Home; with both
  // hidden, the third column goes away.
  const struct {
    const char* name;
    std::function<void()> change;
    const char* rows;  // JSON
  } cases[] = {
      {"the Shop tree", [] {}, R"([["[Shop]","Home","List"],["","","Cart"],["","About",""]])"},
      {"a comma and a quote", [&] { about->SetTitle(R"(A,B "x")"); },
       R"([["[Shop]","Home","List"],["","","Cart"],["","A,B \"x\"",""]])"},
      {"a hidden first child", [&] { list->SetIsShowNode(false); },
       R"([["[Shop]","Home","Cart"],["","A,B \"x\"",""]])"},
      {"every child of Home hidden", [&] { list->SetIsShowNode(false); cart->SetIsShowNode(false); },
       R"([["[Shop]","Home"],["","A,B \"x\""]])"},
      {"titles a spreadsheet would run",
       [&] {
         // Showing Cart again brings the third column back. A title that starts with = or @ gets
         // an apostrophe in front, so that a spreadsheet takes it as text.
         cart->SetIsShowNode(true);
         cart->SetTitle("=HYPERLINK(\"x\")");
         about->SetTitle("@SUM(1)");
       },
       R"j([["[Shop]","Home","'=HYPERLINK(\"x\")"],["","'@SUM(1)",""]])j"},
  };
  for (const auto& c : cases) {
    c.change();
    const QString file = Saved(WriteTreeCsv(PhoneRoot(), false), "tree.csv");
    // The utf-8-sig codec drops the byte order mark, which would otherwise stick to the first
    // cell; newline="" leaves the line ends to the csv reader.
    const QJsonValue rows = Python(R"(
import sys, csv, json
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    print(json.dumps(list(csv.reader(f))))
)",
                                   file);
    EXPECT_EQ(QJsonDocument(rows.toArray()).toJson(QJsonDocument::Compact),
              QJsonDocument::fromJson(c.rows).toJson(QJsonDocument::Compact))
        << c.name;
  }
  EXPECT_EQ(VerifyTitle("A,B"), "\"A,B\"");
}

}  // namespace
}  // namespace tavlo::test
