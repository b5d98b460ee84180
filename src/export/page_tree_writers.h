#pragma once

// The page tree as text: plain, Markdown, XML, HTML and CSV, each a pure
// function of the entry node and the node filter. Lines end with CR LF.

#include <QString>

namespace tavlo {

class TFeskAbstractNode;

// "[title]" for a folder, the title for a page, with the tree index when shown.
QString TreeNodeTitle(const TFeskAbstractNode* ANode);
// Each code point from 128 up as a decimal character reference, and the
// characters HTML reserves as entities.
QString TransTitle(const QString& ATitle);
// A CSV cell: quoted whole, quotes doubled, when it holds a comma, a quote or
// a line break; a text a spreadsheet would run as a formula gets a leading "'".
QString VerifyTitle(const QString& ATitle);

// With AShowHideNode hidden nodes are written too; a hidden node otherwise
// takes its subtree with it. No entry gives an empty text.
QString WriteTreeText(const TFeskAbstractNode* AEntry, bool AShowHideNode);
QString WriteTreeMarkdown(const TFeskAbstractNode* AEntry, bool AShowHideNode);
QString WriteTreeXml(const TFeskAbstractNode* AEntry, bool AShowHideNode);
QString WriteTreeHtml(const TFeskAbstractNode* AEntry, bool AShowHideNode);
QString WriteTreeCsv(const TFeskAbstractNode* AEntry, bool AShowHideNode);

// Writes AText line by line, UTF-8 with a byte-order mark, each line ended by
// CR LF, atomically; answers the error text, empty on success.
QString SaveTreeTextFile(const QString& AText, const QString& AFileName);

}  // namespace tavlo
