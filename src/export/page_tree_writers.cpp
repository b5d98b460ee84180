/*
 * Turns a page tree into plain text, Markdown, XML, HTML or CSV, and saves such a text to disk.
 * The five writers share one recursion, Walk, which applies the node filter and calls back before
 * a node's children and, where closing tags are needed, after them. TreeNodeTitle supplies the
 * titles of the visited nodes, and XmlAttribute, TransTitle and VerifyTitle escape them for XML,
 * HTML and CSV. Indentation follows GetLevel itself, not the depth below the entry; only the CSV
 * columns are counted from the entry. The writers just return strings, and SaveTreeTextFile alone
 * touches a file.
 */
#include "export/page_tree_writers.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <functional>

#include "document/page_tree.h"

namespace tavlo {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Decides both the brackets in TreeNodeTitle and the XML tag. It looks at the node's type, not at
// its children: a page with subpages is still a page.
bool IsFolder(const TFeskAbstractNode* ANode) {
  return ANode->NodeDataType() == TNodeDataType::ndtModuleData ||
         ANode->NodeDataType() == TNodeDataType::ndtMainModuleData;
}

bool Passes(const TFeskAbstractNode* ANode, bool AShowHideNode) {
  return AShowHideNode || ANode->IsShowNode();
}

// A negative count gives no tabs; the Markdown writer asks for -1 when a node's level is 0.
QString Tabs(int ACount) { return QString(qMax(ACount, 0), u'\t'); }

// The apostrophe is left as it is, so inside an attribute the result must stand between double
// quotes, as WriteTreeXml places it.
QString XmlText(const QString& AText) {
  QString out;
  out.reserve(AText.size());
  for (QChar c : AText) {
    switch (c.unicode()) {
      case '&': out += QStringLiteral("&amp;"); break;
      case '<': out += QStringLiteral("&lt;"); break;
      case '>': out += QStringLiteral("&gt;"); break;
      case '"': out += QStringLiteral("&quot;"); break;
      default: out += c;
    }
  }
  return out;
}

// An attribute value that any XML reader takes: line breaks and tabs as
// references (a reader would turn them into blanks), the control characters
// XML cannot carry at all as U+FFFD.
QString XmlAttribute(const QString& AText) {
  QString out;
  out.reserve(AText.size());
  for (QChar c : AText) {
    // A line feed becomes &#10; and a tab &#9;. The two halves of a surrogate pair pass through
    // XmlText one after the other unchanged, so characters beyond U+FFFF survive.
    const char16_t u = c.unicode();
    if (u == '\t' || u == '\n' || u == '\r') {
      out += QStringLiteral("&#") + QString::number(u) + u';';
    } else if (u < 0x20 || u == 0xFFFE || u == 0xFFFF) {
      out += QChar(0xFFFD);
    } else {
      out += XmlText(QString(c));
    }
  }
  return out;
}

// Visits the written children of ANode depth first, each before its own;
// AFirst marks the first written child of its parent.
void Walk(const TFeskAbstractNode* ANode, bool AShowHideNode,
          const std::function<void(const TFeskAbstractNode* AParent, const TFeskAbstractNode* AChild, bool AFirst)>& AVisit,
          const std::function<void(const TFeskAbstractNode* AChild)>& AAfter = {}) {
  bool first = true;
  for (const TFeskAbstractNode* child : ANode->GetNodeItems()) {
    // The skip comes before both the visit and the recursion, so a filtered child takes its
    // subtree with it. It also leaves first untouched: with A hidden and B shown, B is visited as
    // the first child.
    if (!Passes(child, AShowHideNode)) continue;
    AVisit(ANode, child, first);
    first = false;
    Walk(child, AShowHideNode, AVisit, AAfter);
    if (AAfter) AAfter(child);
  }
}

}  // namespace

QString TreeNodeTitle(const TFeskAbstractNode* ANode) {
  if (ANode == nullptr) return {};
  return IsFolder(ANode) ? u'[' + ANode->GetTitleWithIndex() + u']' : ANode->GetTitleWithIndex();
}

QString TransTitle(const QString& ATitle) {
  QString out;
  // Going through UCS-4 joins surrogate pairs, so U+1F600 gives the single reference &#128512; and
  // not two for its halves.
  for (char32_t cp : ATitle.toUcs4()) {
    if (cp >= 128) {
      out += QStringLiteral("&#") + QString::number(cp) + u';';
    } else {
      out += XmlText(QString(QChar(char16_t(cp))));
    }
  }
  return out;
}

QString VerifyTitle(const QString& ATitle) {
  // A spreadsheet would take a cell starting with one of these as a formula.
  static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
  // The call on itself runs once at most, since the apostrophe is not a formula start. It lets the
  // guarded text still go through the quoting below: =1,2 first becomes '=1,2 and then, because of
  // the comma, "'=1,2".
  if (!ATitle.isEmpty() && kFormulaStarts.contains(ATitle.front())) return VerifyTitle(u'\'' + ATitle);
  const bool quote = ATitle.contains(u',') || ATitle.contains(u'"') || ATitle.contains(u'\n') || ATitle.contains(u'\r');
  if (!quote) return ATitle;
  QString inner = ATitle;
  inner.replace(u'"', QStringLiteral("\"\""));
  return u'"' + inner + u'"';
}

QString WriteTreeText(const TFeskAbstractNode* AEntry, bool AShowHideNode) {
  if (AEntry == nullptr) return {};
  QString out = TreeNodeTitle(AEntry) + kCrLf;
  // A filtered entry still leaves its own title line, but nothing below it is written.
  if (!Passes(AEntry, AShowHideNode)) return out;
  Walk(AEntry, AShowHideNode, [&](const TFeskAbstractNode*, const TFeskAbstractNode* C, bool) {
    out += Tabs(C->GetLevel()) + TreeNodeTitle(C) + kCrLf;
  });
  return out;
}

QString WriteTreeMarkdown(const TFeskAbstractNode* AEntry, bool AShowHideNode) {
  if (AEntry == nullptr) return {};
  QString out = QStringLiteral("## ") + TreeNodeTitle(AEntry) + kCrLf;
  if (!Passes(AEntry, AShowHideNode)) return out;
  Walk(AEntry, AShowHideNode, [&](const TFeskAbstractNode*, const TFeskAbstractNode* C, bool) {
    // A dash at level 1 starts at the margin and one at level 2 after a single tab, which nests it
    // under the item above.
    out += Tabs(C->GetLevel() - 1) + QStringLiteral("- ") + TreeNodeTitle(C) + kCrLf;
  });
  return out;
}

QString WriteTreeXml(const TFeskAbstractNode* AEntry, bool AShowHideNode) {
  if (AEntry == nullptr) return {};
  QString out = QStringLiteral("<?xml version=\"1.0\" ?>") + kCrLf;
  out += QStringLiteral("<Project Title=\"") + XmlAttribute(TreeNodeTitle(AEntry)) + QStringLiteral("\">") + kCrLf;
  const auto tag = [](const TFeskAbstractNode* N) { return IsFolder(N) ? QStringLiteral("Folder") : QStringLiteral("Page"); };
  if (Passes(AEntry, AShowHideNode)) {
    Walk(
        AEntry, AShowHideNode,
        [&](const TFeskAbstractNode*, const TFeskAbstractNode* C, bool) {
          // Counts all children, hidden ones too. A node with only hidden children is therefore
          // written as an opening and a closing tag with nothing between. The second callback must
          // use the same test, or the tags would no longer pair up.
          const bool parent = !C->GetNodeItems().isEmpty();
          out += Tabs(C->GetLevel()) + u'<' + tag(C) + QStringLiteral(" Title=\"") + XmlAttribute(TreeNodeTitle(C)) + u'"' +
                 (parent ? QStringLiteral(">") : QStringLiteral("/>")) + kCrLf;
        },
        [&](const TFeskAbstractNode* C) {
          if (!C->GetNodeItems().isEmpty()) out += Tabs(C->GetLevel()) + QStringLiteral("</") + tag(C) + u'>' + kCrLf;
        });
  }
  out += QStringLiteral("</Project>");
  return out;
}

QString WriteTreeHtml(const TFeskAbstractNode* AEntry, bool AShowHideNode) {
  if (AEntry == nullptr) return {};
  // Taken from Title() and not from TreeNodeTitle, so the brackets of a folder do not appear in
  // the page title or the heading.
  const QString title = TransTitle(AEntry->Title());
  const QStringList head = {
      QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                     "\"http://www.w3.org/TR/html4/loose.dtd\">"),
      QStringLiteral("<head>"),
      QStringLiteral("<title>") + title + QStringLiteral("</title>"),
      QStringLiteral("<style type=\"text/css\">"),
      QStringLiteral("li { list-style: none;  margin: 0; }"),
      QStringLiteral("p { margin: 0; }"),
      QStringLiteral("span.l { color: red; font-weight: bold; }"),
      QStringLiteral("a.mapnode:link {text-decoration: none; color: black; }"),
      QStringLiteral("a.mapnode:visited {text-decoration: none; color: black; }"),
      QStringLiteral("a.mapnode:active {text-decoration: none; color: black; }"),
      QStringLiteral("a.mapnode:hover {text-decoration: none; color: black; background: #eeeee0; }"),
      QStringLiteral("</style>"),
      QStringLiteral("</head>"),
  };
  QString items;
  if (Passes(AEntry, AShowHideNode)) {
    Walk(
        AEntry, AShowHideNode,
        [&](const TFeskAbstractNode*, const TFeskAbstractNode* C, bool) {
          const QString indent = Tabs(C->GetLevel());
          // The cut to 255 comes before the escaping; done afterwards it could split a character
          // reference in the middle.
          const QString x = TransTitle(TreeNodeTitle(C).left(255));
          if (!C->GetNodeItems().isEmpty()) {
            items += indent + QStringLiteral("<li>") + x + kCrLf + indent + QStringLiteral("\t<ul>") + kCrLf;
          } else {
            items += indent + QStringLiteral("<li>") + x + QStringLiteral("</li>") + kCrLf;
          }
        },
        [&](const TFeskAbstractNode* C) {
          // Same test as in the first callback, so each list that was opened there is closed here,
          // and a leaf, already complete, gets nothing more.
          if (C->GetNodeItems().isEmpty()) return;
          const QString indent = Tabs(C->GetLevel());
          items += indent + QStringLiteral("\t</ul>") + kCrLf + indent + QStringLiteral("</li>") + kCrLf;
        });
  }
  return head.join(kCrLf) + kCrLf + QStringLiteral("<body><p>") + title + kCrLf + QStringLiteral("<ul>") + kCrLf +
         items + kCrLf + QStringLiteral("</ul>") + kCrLf + QStringLiteral("</body>") + kCrLf + QStringLiteral("</html>");
}

namespace {

// Commas that separate cells, outside quoted cells.
int Separators(const QString& ALine) {
  int count = 0;
  bool quoted = false;
  for (QChar c : ALine) {
    // A doubled quote inside a cell flips the state twice and so changes nothing. In "a,""b",c
    // only the last comma is counted.
    if (c == u'"') quoted = !quoted;
    else if (c == u',' && !quoted) ++count;
  }
  return count;
}

}  // namespace

// A node's column is its depth below the entry, and a first child goes on in its parent's row. For
// an entry R with the children A and B, where A holds A1, the rows are R,A,A1 and then ,B, with
// one more comma added at the end to fill the third column.
QString WriteTreeCsv(const TFeskAbstractNode* AEntry, bool AShowHideNode) {
  if (AEntry == nullptr) return {};
  const int entryLevel = AEntry->GetLevel();
  int maxLevel = entryLevel;
  QString rows;
  if (Passes(AEntry, AShowHideNode)) {
    Walk(AEntry, AShowHideNode, [&](const TFeskAbstractNode*, const TFeskAbstractNode* C, bool AFirst) {
      // A first child needs one comma after its parent's cell. A later child starts a new row and
      // needs a comma for each level it lies below the entry.
      rows += AFirst ? QStringLiteral(",") : QString(C->GetLevel() - entryLevel, u',');
      rows += VerifyTitle(TreeNodeTitle(C));
      maxLevel = qMax(maxLevel, C->GetLevel());
      // The first written child continues this row.
      bool continues = false;
      // Must use the same filter as Walk: the row stays open only if Walk will in fact visit a
      // child of this node next.
      for (const TFeskAbstractNode* child : C->GetNodeItems()) continues = continues || Passes(child, AShowHideNode);
      if (!continues) rows += kCrLf;
    });
  }
  QStringList lines = (VerifyTitle(TreeNodeTitle(AEntry)) + rows).split(kCrLf);
  const int wanted = maxLevel - entryLevel;
  for (int i = 1; i < lines.size(); ++i) {
    if (lines[i].isEmpty() && i == lines.size() - 1) continue;  // after the last line break
    // A later row that ends before the deepest column gets the missing commas. With wanted at 2, a
    // row holding one separator gets one more.
    const int have = Separators(lines[i]);
    if (have < wanted) lines[i] += QString(wanted - have, u',');
  }
  return lines.join(kCrLf);
}

QString SaveTreeTextFile(const QString& AText, const QString& AFileName) {
  // CR LF stands first in the pattern, so the pair counts as one break and not as two.
  QStringList lines = AText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A text that ends with a line break leaves an empty last part. Without its removal the loop
  // below would add a blank line to the file.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  // QSaveFile collects the bytes in a temporary file and replaces the target only in commit(). The
  // early returns skip the commit, so an existing file then keeps its content.
  QSaveFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (file.write(bytes) != bytes.size()) return file.errorString();
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace tavlo
