/*
 * Resolves a typed colour and hands out table colours for successive data items. ParseColorByText
 * asks GetDefaultColor for a matching table row first and turns to IsColorText and ParseHexColor
 * only when no row matches. Both GetDefaultColor overloads read the one table that ColorNameList
 * builds on its first call.
 */
#include "core/color_names.h"

#include <QRegularExpression>

namespace tavlo {

namespace {
QString NormalisedName(const QString& text) {
  QString s = text.trimmed().toLower();
  // Only one sign goes, and after the trimming: "#ED5555" becomes "ed5555" and finds its row,
  // while "# red" keeps a leading blank and matches nothing.
  if (s.startsWith(QLatin1Char('#')) || s.startsWith(QLatin1Char('$'))) s.remove(0, 1);
  return s;
}

TAlphaColor ParseHexColor(const QString& text) {
  QString s = text.trimmed();
  if (s.startsWith(QLatin1Char('#')) || s.startsWith(QLatin1Char('$'))) s.remove(0, 1);
  if (s.size() == 3) {
    // Doubles each digit: "F80" becomes "FF8800", and the padding below makes it the opaque
    // "FFFF8800".
    s = QString(2, s[0]) + QString(2, s[1]) + QString(2, s[2]);
  }
  while (s.size() < 8) s.prepend(QLatin1Char('F'));
  bool ok = false;
  const uint value = s.toUInt(&ok, 16);
  return ok ? value : 0;
}
}  // namespace

// FColor can therefore never be 0, which leaves 0 free to mean "no match" in GetDefaultColor.
TColorRecd::TColorRecd(QStringList keys, TAlphaColor color)
    : FKey(std::move(keys)), FColor(color < 0x1000000u ? (color | 0xFF000000u) : color) {}

bool TColorRecd::IsEqual(const QString& name) const {
  const QString wanted = NormalisedName(name);
  for (const QString& key : FKey) {
    if (key.trimmed().toLower() == wanted) return true;
  }
  return false;
}

const QList<TColorRecd>& ColorNameList() {
  static const QList<TColorRecd> list = [] {
    const auto row = [](std::initializer_list<const char*> names, TAlphaColor color) {
      QStringList keys;
      for (const char* n : names) keys.append(QString::fromUtf8(n));
      return TColorRecd(keys, color);
    };
    // Row order decides between shared names: "青" stands in both the cyan and the blue row, and
    // the lookup returns the earlier one, 0xFF48CFAE.
    return QList<TColorRecd>{
        row({"赤", "赤色", "红", "红色", "紅", "紅色", "red", "ED5555"}, 0xFFED5555),
        row({"オレンジ", "オレンジ色", "橙", "橙色", "orange", "FC8D52"}, 0xFFFC8D52),
        row({"黄", "黄色", "黃", "黃色", "yellow", "FFCE55"}, 0xFFFFCE55),
        row({"緑", "緑色", "绿", "绿色", "綠", "綠色", "green", "A0D468"}, 0xFFA0D468),
        row({"青緑", "水色", "青", "青色", "cyan", "48CFAE"}, 0xFF48CFAE),
        row({"青", "青色", "蓝", "蓝色", "兰", "兰色", "藍", "藍色", "蘭", "蘭色", "blue", "5D9CEC"},
            0xFF5D9CEC),
        row({"紫", "紫色", "purple", "AC92ED"}, 0xFFAC92ED),
        row({"ピンク", "ピンク色", "粉", "粉色", "pink", "EC87BF"}, 0xFFEC87BF),
        row({"白", "白色", "white", "FFFFFF"}, 0xFFFFFFFF),
        row({"薄灰", "薄灰色", "浅灰", "浅灰色", "淺灰", "淺灰色", "lightgray", "lightgrey",
             "E6E6E6"},
            0xFFE6E6E6),
        row({"銀", "銀白色", "银灰", "银灰色", "銀灰", "銀灰色", "silver", "C0C0C0"}, 0xFFC0C0C0),
        row({"灰", "灰色", "gray", "grey", "A0A0A0"}, 0xFFA0A0A0),
    };
  }();
  return list;
}

TAlphaColor GetDefaultColor(const QString& name) {
  for (const TColorRecd& row : ColorNameList()) {
    if (row.IsEqual(name)) return row.FColor;
  }
  return 0;
}

TAlphaColor GetDefaultColor(TAlphaColor exclude1, TAlphaColor exclude2, int& index) {
  const QList<TColorRecd>& list = ColorNameList();
  // After the last of the twelve rows index is 12, so the next call starts again at 0. With index
  // 0 and 0xFFED5555 excluded, row 1 is returned and index becomes 2.
  if (index < 0 || index >= list.size()) index = 0;
  TAlphaColor result = list[index].FColor;
  for (int i = index; i < list.size(); ++i) {
    if (list[i].FColor != exclude1 && list[i].FColor != exclude2) {
      index = i;
      result = list[i].FColor;
      break;
    }
  }
  ++index;
  return result;
}

bool IsColorText(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^#([0-9a-f]{6}|[0-9a-f]{3})\\z"));
  return pattern.match(text.trimmed().toLower()).hasMatch();
}

TAlphaColor ParseColorByText(const QString& text) {
  const TAlphaColor named = GetDefaultColor(text);
  if (named != 0) return named;
  // Digits without "#" get here only if they are no table code, and then give 0: "123456" is
  // refused, "#123456" is read.
  return IsColorText(text) ? ParseHexColor(text) : 0;
}

}  // namespace tavlo
