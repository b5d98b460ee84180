// A language switch: strict read of the built-in English table, then the
// refill of every enumeration text. Start-up pays this once, every switch again.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "foundation/enum_str_manager.h"
#include "foundation/enum_str_table.h"
#include "foundation/language_loaders.h"
#include "foundation/message_strs.h"
#include "support/built_in_locale.h"

namespace {

void BM_LoadEnglishTable(benchmark::State& state) {
  BuiltInLocale locale;
  tavlo::TLanguageMessageLoader loader(&locale, &locale);
  const tavlo::TFeskLanguageID english = tavlo::BuiltInLanguages()[2];
  for (auto _ : state) benchmark::DoNotOptimize(loader.LoadLanguage(english, english));
}
BENCHMARK(BM_LoadEnglishTable)->Unit(benchmark::kMillisecond);

void BM_RefillEnumerationTexts(benchmark::State& state) {
  BuiltInLocale locale;
  tavlo::TLanguageMessageLoader loader(&locale, &locale);
  const tavlo::TFeskLanguageID english = tavlo::BuiltInLanguages()[2];
  tavlo::InstallMessageStrs(loader.LoadLanguage(english, english));
  tavlo::TEnumStrManager manager;
  for (const auto& entry : tavlo::EnumStrTable()) manager.RegisterEnumType(entry.TypeName, entry.Values);
  for (auto _ : state) manager.RegisterEnumStrings();
}
BENCHMARK(BM_RefillEnumerationTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
