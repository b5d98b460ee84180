// The property-name table: its rebuild on a language switch, and the look-ups
// by name that the property panel makes for every property of a selection.
#include <benchmark/benchmark.h>

#include "core/prop_map.h"
#include "foundation/language_loaders.h"
#include "foundation/message_strs.h"
#include "support/built_in_locale.h"

namespace {

void InstallEnglish() {
  BuiltInLocale locale;
  tavlo::TLanguageMessageLoader loader(&locale, &locale);
  const tavlo::TFeskLanguageID english = tavlo::BuiltInLanguages()[2];
  tavlo::InstallMessageStrs(loader.LoadLanguage(english, english));
}

void BM_RebuildPropMap(benchmark::State& state) {
  InstallEnglish();
  for (auto _ : state) tavlo::TPropMap::Rebuild();
}
BENCHMARK(BM_RebuildPropMap)->Unit(benchmark::kMicrosecond);

// The last row in a different letter case: the longest search.
void BM_GetItemLastRow(benchmark::State& state) {
  InstallEnglish();
  tavlo::TPropMap::Rebuild();
  const QString name = QStringLiteral("colorvalue");
  for (auto _ : state) benchmark::DoNotOptimize(tavlo::TPropMap::GetItem(name));
}
BENCHMARK(BM_GetItemLastRow)->Unit(benchmark::kNanosecond);

}  // namespace
