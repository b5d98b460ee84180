/*
 * Converts themes to and from their stored names and fills a node style's colours from a table.
 * Names and table are both indexed by the enumeration's value, so their order must follow it.
 */
#include "flowchart/mindmap/node_style.h"

#include "foundation/assertions.h"
#include "foundation/ui_services.h"

namespace tavlo::mindmap {

QString WorkerThemeToName(TWorkerTheme ATheme) {
  const QStringList& names = EnumNames<TWorkerTheme>();
  const int index = static_cast<int>(ATheme);
  // An index outside the names gives an empty string, which reads back as wtBlue.
  return index >= 0 && index < names.size() ? names[index] : QString();
}

TWorkerTheme WorkerThemeFromName(const QString& AName) {
  const int index = EnumNames<TWorkerTheme>().indexOf(AName);
  return index < 0 ? TWorkerTheme::wtBlue : static_cast<TWorkerTheme>(index);
}

TNodeStyle::TNodeStyle() : FontName(GetSysDefaultFontFamily()) {}

void TNodeStyle::SetTheme(TWorkerTheme ATheme) {
  struct TRow {
    TAlphaColor Main;
    TAlphaColor Page;
  };
  // A new theme needs its row at the position of its value: wtYellow is 2 and takes the third row.
  static constexpr TRow kTable[] = {
      {0xFF73A1BF, 0xFFEEF3F6},  // wtBlue
      {0xFF73BF76, 0xFFEEF6EE},  // wtGreen
      {0xFFB08D00, 0xFFFBF7E5},  // wtYellow
      {0xFFBF7373, 0xFFF6EEEE},  // wtRed
      {0xFF8A8A8A, 0xFFDFDFDF},  // wtGrey
      {0xFF000000, 0xFFE6E6E6},  // wtBlack
  };
  const int index = static_cast<int>(ATheme);
  // Checked before the first assignment, so a refused value leaves the style unchanged.
  if (index < 0 || index >= static_cast<int>(std::size(kTable))) RaiseErrorText(QStringLiteral("UnKnown Error."));
  FTheme = ATheme;
  const TRow& row = kTable[index];
  BackgroundColor = 0xFFFFFFFF;
  ModulFontColor = 0xFFFFFFFF;
  PageFontColor = 0xFF000000;
  ModulColor = row.Main;
  ModulStrokeColor = row.Main;
  PageStrokeColor = row.Main;
  LinkColor = row.Main;
  PageColor = row.Page;
}

}  // namespace tavlo::mindmap
