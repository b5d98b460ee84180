#pragma once

// The data grid's text markup as free functions: cells of a line, cell tokens,
// sort marks of the first row and the configuration line's column shares.

#include <QList>
#include <QString>
#include <QStringList>

namespace tavlo {

enum class TGridCellToken { Text, CheckBox, CheckBoxChecked, Radio, RadioChecked };
enum class TGridSortMark { None, Ascending, Descending, Both };

// "{" ... "}" on the line as it stands.
bool IsGridConfigLine(const QString& ALine);
// A "\r" or "\R" becomes a line break, then the line is split at commas (quoted
// fields keep theirs), or at full-width commas when that gives one field.
QStringList SplitGridCells(const QString& ALine);
// What a cell shows after its blanks and control characters go.
TGridCellToken GridCellToken(const QString& ACell);
// Takes a sort mark off the end of a first-row cell.
TGridSortMark TakeGridSortMark(QString& AText);

struct TGridColumnLayout {
  QList<double> Scale;     // share of the distributable width in percent; 0 keeps the measured width
  QStringList AlignCfg;    // "C", "L", "R" in either case, or empty
  int LockCellWidth = 0;   // measured widths the distributable width leaves out
};

// Shares and alignments from the configuration line (empty for none) over
// the measured column widths; entries beyond the last column are ignored.
TGridColumnLayout GridColumnLayout(const QString& AConfigLine, const QList<int>& ACellWidth);

}  // namespace tavlo
