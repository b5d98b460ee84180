/*
 * Turns the grid's text markup into cells, icon tokens, sort marks and column shares. The
 * functions keep no state between calls: the grid splits its lines and measures the cells first,
 * passes the widths to GridColumnLayout, and asks for marks and tokens while painting.
 */
#include "components/data/data_grid_markup.h"

#include "foundation/int_text.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {
constexpr QChar kGridFullWidthComma(0xFF0C);
}  // namespace

bool IsGridConfigLine(const QString& ALine) {
  return ALine.startsWith(u'{') && ALine.endsWith(u'}');
}

QStringList SplitGridCells(const QString& ALine) {
  QString line = ALine;
  line.replace(QLatin1String("\\r"), QLatin1String("\r\n"), Qt::CaseInsensitive);
  QStringList cells;
  DelimiteText(cells, 1, line);
  return cells;
}

TGridCellToken GridCellToken(const QString& ACell) {
  // Lower case first, so [X] and (O) count as checked too.
  const QString text = TrimBlanks(ACell).toLower();
  if (text == QLatin1String("[]")) return TGridCellToken::CheckBox;
  if (text == QLatin1String("[x]")) return TGridCellToken::CheckBoxChecked;
  if (text == QLatin1String("()")) return TGridCellToken::Radio;
  if (text == QLatin1String("(o)")) return TGridCellToken::RadioChecked;
  return TGridCellToken::Text;
}

TGridSortMark TakeGridSortMark(QString& AText) {
  const QString tail = AText.right(2).toLower();
  // The pairs are tested before the single marks, or "Name^v" would lose only its v and show
  // "Name^".
  if (AText.size() >= 2 && (tail == QLatin1String("^v") || tail == QLatin1String("v^"))) {
    AText.chop(2);
    return TGridSortMark::Both;
  }
  if (AText.endsWith(u'^')) {
    AText.chop(1);
    return TGridSortMark::Ascending;
  }
  if (AText.endsWith(u'v')) {
    AText.chop(1);
    return TGridSortMark::Descending;
  }
  return TGridSortMark::None;
}

TGridColumnLayout GridColumnLayout(const QString& AConfigLine, const QList<int>& ACellWidth) {
  const qsizetype columns = ACellWidth.size();
  TGridColumnLayout layout;
  layout.Scale = QList<double>(columns, 0.0);
  layout.AlignCfg = QStringList(columns, QString());
  double sum = 0;
  int measured = 0;
  for (int w : ACellWidth) measured += w;
  if (!AConfigLine.isEmpty()) {
    QString text = AConfigLine.trimmed();
    text = text.mid(1, text.size() - 2);
    text.replace(kGridFullWidthComma, u',');
    QStringList entries;
    DelimiteText(entries, 1, text);
    for (qsizetype k = 0; k < columns; ++k) {
      // A column without an entry is locked at its measured width, like one with a share of 0.
      if (k >= entries.size()) {
        layout.LockCellWidth += ACellWidth.at(k);
        continue;
      }
      QString entry = entries.at(k);
      // The letter comes last: "50c" gives alignment c and, with letters removed, a share of 50.
      if (!entry.isEmpty() && QStringLiteral("CLRclr").contains(entry.back()))
        layout.AlignCfg[k] = entry.back();
      QString number;
      for (QChar c : entry)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) number += c;
      number = number.trimmed();
      if (number.isEmpty()) number = QStringLiteral("0");
      bool ok = false;
      const double share = number.toDouble(&ok);
      // A non-number locks nothing but shares nothing either.
      if (ok && share == 0) layout.LockCellWidth += ACellWidth.at(k);
      layout.Scale[k] = ok ? share : 0;
      sum += layout.Scale[k];
    }
  }
  if (sum != 100 && sum != 0) {
    // Shares are scaled to add up to 100: 50 and 30 become 62.5 and 37.5.
    for (double& s : layout.Scale) s = s * 100 / sum;
  } else if (sum == 0) {
    // With no shares at all, nothing stays locked and the measured widths set the proportions: 60
    // and 20 give 75 and 25.
    layout.LockCellWidth = 0;
    if (measured > 0)
      for (qsizetype k = 0; k < columns; ++k) layout.Scale[k] = ACellWidth.at(k) * 100.0 / measured;
  }
  return layout;
}

}  // namespace tavlo
