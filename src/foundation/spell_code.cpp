// Pinyin keys through GBK codes. The table comes from scripts/gen-pinyin-table.
#include "foundation/spell_code.h"

#include <iconv.h>

#include <QFile>
#include <QStringList>
#include <QtCore/qglobal.h>
#include <vector>

// Turns text into a Latin search key by way of its GBK bytes. GetSpellCode converts the text with
// Unicode2Ansi, and GetSpellCodeOfAnsi walks the bytes, treating three symbol rows by rule and
// looking the other double-byte characters up in a syllable table. That table is loaded once from
// a Qt resource on first use. The resource initialiser stands outside the namespace because
// Q_INIT_RESOURCE cannot be used inside one.
static void InitSpellCodeResources() { Q_INIT_RESOURCE(spell_code); }

namespace tavlo {

namespace {

constexpr int kFirstLead = 0x81;
constexpr int kLastLead = 0xFE;
constexpr int kFirstTrail = 0x40;
constexpr int kLastTrail = 0xFE;
// 191 trails and 126 leads give 24066 cells, so the index part of the resource must be 48132 bytes
// long.
constexpr int kTrails = kLastTrail - kFirstTrail + 1;
constexpr int kLeads = kLastLead - kFirstLead + 1;

// Both letter cases share these 24 entries, so the order must follow the code order in GreekRow.
const char* const kGreek[] = {"a", "b", "g",  "d",  "e", "z", "e", "th", "i", "k", "l",  "m",
                              "n", "x", "o",  "p",  "r", "s", "t", "u",  "ph", "kh", "ps", "o"};

struct TSpellTable {
  QStringList Syllables;  // numbered from 1
  std::vector<quint16> Index;

  // A failed load is kept too: the table stays empty for the rest of the run, and each lookup
  // gives an empty string.
  static const TSpellTable& Get() {
    static const TSpellTable table = Load();
    return table;
  }

  QString Syllable(int lead, int trail) const {
    // Lead 0xB0 with trail 0xA1 gives 47 * 191 + 97 = 9074. A trail outside the range would land
    // in a neighbouring lead's cells, so callers check it first.
    const qsizetype at = qsizetype(lead - kFirstLead) * kTrails + (trail - kFirstTrail);
    if (at < 0 || at >= qsizetype(Index.size())) return {};
    const int number = Index[size_t(at)];
    if (number < 1 || number > Syllables.size()) return {};
    return Syllables[number - 1];
  }

 private:
  static TSpellTable Load() {
    InitSpellCodeResources();
    TSpellTable table;
    QFile file(QStringLiteral(":/foundation/gbk_pinyin.bin"));
    if (!file.open(QIODevice::ReadOnly)) return table;
    const QByteArray data = file.readAll();
    const qsizetype eol = data.indexOf('\n');
    // The exact size is required because the loop below reads two bytes for each cell without
    // further checks.
    if (eol < 0 || data.size() - eol - 1 != qsizetype(kLeads) * kTrails * 2) return table;
    // A "-" keeps its place as an empty syllable, so the numbers after it do not shift.
    for (const QByteArray& s : data.left(eol).split(' '))
      table.Syllables << (s == "-" ? QString() : QString::fromLatin1(s));
    table.Index.resize(size_t(kLeads) * kTrails);
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + eol + 1);
    // Numbers are stored low byte first: bytes 0x05 0x01 give 261.
    for (size_t i = 0; i < table.Index.size(); ++i) table.Index[i] = quint16(p[2 * i] | (p[2 * i + 1] << 8));
    return table;
  }
};

// The numbered symbols of row 0xA2, or nothing.
QString SymbolRow(int trail) {
  struct TRun {
    int from, to;
  };
  // Counting restarts at 1 in each run: 0xB3 gives "3" and 0xC5 gives "1". A trail in a gap
  // between runs gives an empty string.
  static constexpr TRun kRuns[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8},
                                   {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
  for (const TRun& r : kRuns)
    if (trail >= r.from && trail <= r.to) return QString::number(trail - r.from + 1);
  return {};
}

QString GreekRow(int trail) {
  if (trail >= 0xA1 && trail <= 0xB8) return QString::fromLatin1(kGreek[trail - 0xA1]);
  if (trail >= 0xC1 && trail <= 0xD8) return QString::fromLatin1(kGreek[trail - 0xC1]);
  return {};
}

}  // namespace

// Converts one character at a time, so a failure costs a single "?" and the rest of the text is
// still converted. ASCII bypasses iconv and survives even when the converter cannot be opened.
QByteArray Unicode2Ansi(const QString& Text) {
  QByteArray result;
  iconv_t cd = iconv_open("GBK", "UTF-16LE");
  const bool valid = cd != reinterpret_cast<iconv_t>(-1);
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar ch = Text[i];
    if (ch.unicode() < 0x80) {
      result += char(ch.unicode());
      continue;
    }
    QByteArray in;
    in += char(ch.unicode() & 0xFF);
    in += char(ch.unicode() >> 8);
    // A surrogate pair goes in as one four-byte unit and so yields at most one "?".
    if (ch.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
      ++i;
      in += char(Text[i].unicode() & 0xFF);
      in += char(Text[i].unicode() >> 8);
    }
    char out[8];
    char* inp = in.data();
    char* outp = out;
    size_t inLeft = size_t(in.size());
    size_t outLeft = sizeof(out);
    bool ok = false;
    if (valid) {
      // Resets the converter, so a failed character leaves no state behind for the next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && inLeft == 0;
    }
    // outLeft counts unused bytes: 6 left of 8 means 2 were written.
    if (ok) result.append(out, qsizetype(sizeof(out) - outLeft));
    else result += '?';
  }
  if (valid) iconv_close(cd);
  return result;
}

QString GetSpellCodeOfAnsi(const QByteArray& Ansi, bool FullSpell, bool UpperCase) {
  const TSpellTable& table = TSpellTable::Get();
  const auto up = [UpperCase](const QString& s) { return UpperCase ? s.toUpper() : s; };
  QString result;
  qsizetype i = 0;
  while (i < Ansi.size()) {
    const int lead = static_cast<unsigned char>(Ansi[i]);
    if (lead < kFirstLead) {
      result += QChar::fromLatin1(char(lead)).toUpper();
      ++i;
      continue;
    }
    // A lead byte cut off at the end or followed by a byte no trail can be.
    if (i + 1 >= Ansi.size() || lead > kLastLead ||
        static_cast<unsigned char>(Ansi[i + 1]) < kFirstTrail) {
      result += QLatin1Char('?');
      // Only the lead is skipped, so the next byte is read afresh: 0xB0 0x31 gives "?1".
      ++i;
      continue;
    }
    const int trail = static_cast<unsigned char>(Ansi[i + 1]);
    i += 2;
    if (trail > kLastTrail) {
      result += QLatin1Char('?');
    } else if (lead == 0xA2) {
      result += trail >= 0xA1 ? SymbolRow(trail) : QStringLiteral("?");
    } else if (lead == 0xA3) {
      // Full-width forms sit 0x80 above their ASCII codes: trail 0xC1 gives "A".
      result += QChar::fromLatin1(char(trail - 0x80));
    } else if (lead == 0xA6) {
      // Greek names are added whole even without FullSpell, so "th" is not cut to "t".
      result += up(GreekRow(trail));
    } else {
      const QString syllable = table.Syllable(lead, trail);
      if (syllable.isEmpty()) result += QLatin1Char('?');
      else result += up(FullSpell ? syllable : syllable.left(1));
    }
  }
  return result;
}

QString GetSpellCode(const QString& Text, bool FullSpell, bool UpperCase) {
  return GetSpellCodeOfAnsi(Unicode2Ansi(Text), FullSpell, UpperCase);
}

}  // namespace tavlo
