/*
 * Holds string and geometry helpers that keep no state apart from pattern tables built on first
 * use. Markup is stripped by ordered passes of regular expressions: escaped marks become
 * placeholders, paired marks are removed, and the placeholders turn back into characters. The
 * other helpers test for blank text, drop empty lines and compute how far a resized text has to
 * shift.
 */
#include "components/base/text_routines.h"

#include <QRegularExpression>
#include <QStringList>
#include <utility>
#include <vector>

#include "foundation/rounding.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

using TReplacements = std::vector<std::pair<QRegularExpression, QString>>;

// Each step works on the result of the one before, so the order of the rows in a table matters.
QString ApplyAll(QString text, const TReplacements& steps) {
  for (const auto& [pattern, replacement] : steps) text.replace(pattern, replacement);
  return text;
}

TReplacements MakeReplacements(std::initializer_list<std::pair<const char*, const char*>> rows) {
  TReplacements out;
  for (const auto& [pattern, replacement] : rows) {
    out.emplace_back(QRegularExpression(QString::fromUtf8(pattern)), QString::fromUtf8(replacement));
  }
  return out;
}

// Escaped marks are hidden first so that the mark patterns leave them alone.
const TReplacements& ProtectSteps() {
  static const TReplacements steps = MakeReplacements({
      {R"(\\\\\*|\\\*)", "|~escb~|"},
      {R"(\\\\\[|\\\[)", "|~escll~|"},
      {R"(\\\\\]|\\\])", "|~esclr~|"},
      {R"(\\\\\-|\\\-)", "|~escd~|"},
      {R"(\\\&amp;|\\&amp;)", "|~escamp~|"},
      {R"(\*\*)", "|~escst~|"},
  });
  return steps;
}

// Each match becomes the text inside its marks; the first four also drop the
// character matched before the opening mark.
const TReplacements& MarkSteps() {
  // In the replacements, \1 and \2 refer to capture groups. Adding a group to a pattern shifts the
  // numbers and changes which text survives.
  static const TReplacements steps = MakeReplacements({
      {R"((^|[\( \\\r\t\n;\-\*\[\]])_(([^ ].*?)[^ ]?)_|(^|[\( \\\r\t\n;\-\*\[\]])_(([^ ].*?)[^ ]?)_)",
       R"(\2)"},
      {R"((^|[\( \\\r\t\n>;\-\[\]])\*(([^ ].*?)[^ ]?)\*|(^|[\( \\\r\t\n>;\-\[\]])\*(([^ ].*?)[^ ]?)\*)",
       R"(\2)"},
      {R"((^|[\( \\\r\t\n>;\-])\[(([^ ].*?)[^ ]?)\]|(^|[\( \\\r\t\n>;\-])\[(([^ ].*?)[^ ]?)\])",
       R"(\2)"},
      {R"((^|[\( \\\r\t\n>;\-])\-(([^ ].*?)[^ ]?)\-|(^|[\( \\\r\t\n>;\-])\-(([^ ].*?)[^ ]?)\-)",
       R"(\2)"},
      {R"(&amp;(([^ ].*?)[^ ]?)&amp;|&amp;(([^ ].*?)[^ ]?)&amp;)", R"(\1)"},
      {R"(\{color:#?(.*?)\}(.*?)\{color\}|\{color:#?(.*?)\}(.*?)\{color\})", R"(\2)"},
  });
  return steps;
}

const TReplacements& RestoreSteps() {
  static const TReplacements steps = MakeReplacements({
      {R"(\|\~escst\~\||\|\~escst\~\|)", "**"},
      {R"(\|\~esci\~\||\|\~esci\~\|)", "_"},
      {R"(\|\~escb\~\||\|\~escb\~\|)", "*"},
      {R"(\|\~escll\~\||\|\~escll\~\|)", "["},
      {R"(\|\~esclr\~\||\|\~esclr\~\|)", "]"},
      {R"(\|\~escd\~\||\|\~escd\~\|)", "-"},
      {R"(\|\~escamp\~\||\|\~escamp\~\|)", "&amp;"},
  });
  return steps;
}

}  // namespace

QString StripTextMarkup(const QString& textArea) {
  QString w = textArea;
  // The patterns look for the encoded form of an ampersand, so encoding has to come first: "&hot&"
  // becomes "&amp;hot&amp;" and then "hot". Likewise "*b* \*c" turns into "*b* |~escb~|c", then "b
  // |~escb~|c", and finally "b *c".
  w.replace(u'&', QStringLiteral("&amp;"));
  w = ApplyAll(std::move(w), ProtectSteps());
  w = ApplyAll(std::move(w), MarkSteps());
  w.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return ApplyAll(std::move(w), RestoreSteps());
}

bool IsBlankText(const QString& text) {
  QString rest = text;
  rest.remove(QStringLiteral("\r\n"));
  // The full-width space lies far above 33 and would stop the trimming below, so it is removed
  // beforehand. Empty text gives last = -1, skips both loops and counts as blank.
  rest.remove(QChar(0x3000));
  qsizetype first = 0;
  qsizetype last = rest.size() - 1;
  while (first <= last && rest.at(first).unicode() < 33) ++first;
  while (last >= first && rest.at(last).unicode() < 33) --last;
  return first > last;
}

QString RemoveEmptyLines(const QString& text) {
  QStringList lines;
  DelimiteText(lines, 0, text);
  // An empty QString equals a null one, so this removes both kinds.
  lines.removeAll(QString());
  return lines.join(QStringLiteral("\r\n"));
}

// The offset is old size minus new size: none for left or top, half for the middle, all of it for
// right or bottom. Growing from 100 to 130 wide gives dx = -15 when centred and -30 when
// right-aligned. Only the halves are rounded.
QPointF GetAdjustPositionOffset(THoriAlign hAlign, TVertAlign vAlign, QSizeF oldSize,
                                QSizeF newSize) {
  qreal dx = 0;
  if (hAlign == THoriAlign::HaCenter) dx = RoundHalfEven((oldSize.width() - newSize.width()) / 2);
  else if (hAlign == THoriAlign::HaRight) dx = oldSize.width() - newSize.width();
  qreal dy = 0;
  if (vAlign == TVertAlign::VaMiddle) dy = RoundHalfEven((oldSize.height() - newSize.height()) / 2);
  else if (vAlign == TVertAlign::VaBottom) dy = oldSize.height() - newSize.height();
  return {dx, dy};
}

}  // namespace tavlo
