// Every character beyond ASCII that the program writes into its texts (the
// symbols on its buttons, the punctuation and names of its tables) has a glyph
// in the fonts it installs: none is drawn as the missing-glyph box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include "support/drawn_text.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

QString SourceRoot() { return FixturePath(QStringLiteral("../..")); }

// The code of a line: without a trailing "//" comment outside a literal.
QString CodeOf(const QString& ALine) {
  QChar quote;
  for (int i = 0; i < ALine.size(); ++i) {
    const QChar c = ALine[i];
    if (!quote.isNull()) {
      if (c == u'\\') ++i;
      else if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'/' && i + 1 < ALine.size() && ALine[i + 1] == u'/') {
      return ALine.left(i);
    }
  }
  return ALine;
}

// The characters beyond ASCII in the literals of a line of code: written as
// they are, as \u and \U escapes, or as QChar(0x...).
QString LiteralCharacters(const QString& ACode) {
  static const QRegularExpression literal(QStringLiteral(R"re("(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*')re"));
  static const QRegularExpression escape(QStringLiteral(R"(\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8}))"));
  static const QRegularExpression qchar(QStringLiteral(R"(QChar\(0x([0-9A-Fa-f]{2,5})\))"));
  QString found;
  auto add = [&found](char32_t c) {
    if (c > 0x7F) found += QString::fromUcs4(&c, 1);
  };
  for (auto it = literal.globalMatch(ACode); it.hasNext();) {
    const QString text = it.next().captured(0);
    for (const QChar c : text) {
      if (c.unicode() > 0x7F && !c.isSurrogate()) add(c.unicode());
    }
    for (const uint c : text.toUcs4()) {
      if (c > 0xFFFF) add(c);
    }
    for (auto e = escape.globalMatch(text); e.hasNext();) {
      const QRegularExpressionMatch m = e.next();
      add(static_cast<char32_t>((m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toUInt(nullptr, 16)));
    }
  }
  for (auto it = qchar.globalMatch(ACode); it.hasNext();) {
    add(static_cast<char32_t>(it.next().captured(1).toUInt(nullptr, 16)));
  }
  return found;
}

QString ReadText(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

TEST(DrawnSymbols, EveryCharacterOfTheProgramsTextsAndEnglishTableHasAGlyphInTheInterfaceFont) {
  // Each character beyond ASCII, with the first place that writes it.
  QMap<char32_t, QString> where;
  auto note = [&where](const QString& ACharacters, const QString& APlace) {
    for (const uint c : ACharacters.toUcs4()) {
      if (c > 0x7F && !where.contains(c)) where.insert(c, APlace);
    }
  };
  QDirIterator sources(SourceRoot() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
  int files = 0;
  while (sources.hasNext()) {
    const QString path = sources.next();
    ++files;
    const QStringList lines = ReadText(path).split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
      note(LiteralCharacters(CodeOf(lines[n])), QStringLiteral("%1:%2").arg(path.mid(SourceRoot().size() + 1)).arg(n + 1));
    }
  }
  const QStringList entries =
      ReadText(SourceRoot() + QStringLiteral("/resources/language/language_en_US.property")).split(u'\n');
  for (int n = 0; n < entries.size(); ++n) {
    const qsizetype equals = entries[n].indexOf(u'=');
    if (entries[n].startsWith(u';') || equals < 0) continue;
    note(entries[n].mid(equals + 1), QStringLiteral("language_en_US.property:%1").arg(n + 1));
  }
  ASSERT_GT(files, 100) << "the sources were found";
  ASSERT_TRUE(where.contains(0x00D7)) << "the close buttons' cross was found";

  const QFont font = QApplication::font();
  QStringList missing;
  for (auto it = where.cbegin(); it != where.cend(); ++it) {
    const char32_t c = it.key();
    const QString boxes = MissingGlyphs(font, QString::fromUcs4(&c, 1));
    if (!boxes.isEmpty()) missing << QStringLiteral("U+%1 %2 at %3").arg(uint(c), 4, 16, QLatin1Char('0')).arg(boxes, it.value());
  }
  EXPECT_TRUE(missing.isEmpty()) << "drawn as the missing-glyph box:\n" << missing.join(u'\n').toStdString();
}

// The check itself tells a glyph from the box.
TEST(DrawnSymbols, TheCheckFindsACharacterNoInstalledFontHas) {
  const QFont font = QApplication::font();
  EXPECT_EQ(MissingGlyphs(font, QStringLiteral("A\u2630\u00D7")), QString());
  // A private-use character of a plane no installed font covers.
  const char32_t unassigned = 0xF0001;
  EXPECT_EQ(MissingGlyphs(font, QString::fromUcs4(&unassigned, 1)), QString::fromUcs4(&unassigned, 1));
}

}  // namespace
}  // namespace tavlo::test
