// Ini files of 500 and 5,000 sections of eight keys: loading the file, and
// reading every key of every section once. Sections are found through an
// index, so the time per section (the "per_section" counter) stays flat as
// the file grows.
#include <benchmark/benchmark.h>

#include <QBuffer>

#include "foundation/ini_file.h"

namespace {

constexpr int kKeys = 8;

QByteArray IniText(int sections) {
  QByteArray text;
  for (int s = 0; s < sections; ++s) {
    text += "[Section" + QByteArray::number(s) + "]\r\n";
    for (int k = 0; k < kKeys; ++k) text += "Key" + QByteArray::number(k) + "=" + QByteArray::number(s * k) + "\r\n";
    text += "\r\n";
  }
  return text;
}

void Load(tavlo::TMemoryIniFile& ini, const QByteArray& text) {
  QBuffer buffer;
  buffer.setData(text);
  buffer.open(QIODevice::ReadOnly);
  ini.LoadFromStream(buffer);
}

void PerSection(benchmark::State& state, int sections) {
  state.counters["per_section"] =
      benchmark::Counter(sections, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IniLoad(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  const QByteArray text = IniText(sections);
  for (auto _ : state) {
    tavlo::TMemoryIniFile ini;
    Load(ini, text);
    benchmark::DoNotOptimize(ini);
  }
  PerSection(state, sections);
}
BENCHMARK(BM_IniLoad)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_IniReadEveryKey(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  tavlo::TMemoryIniFile ini;
  Load(ini, IniText(sections));
  QStringList names, keys;
  for (int s = 0; s < sections; ++s) names << QStringLiteral("section%1").arg(s);  // found without regard to case
  for (int k = 0; k < kKeys; ++k) keys << QStringLiteral("Key%1").arg(k);
  for (auto _ : state) {
    qint64 sum = 0;
    for (const QString& name : names)
      for (const QString& key : keys) sum += ini.ReadInteger(name, key, 0);
    benchmark::DoNotOptimize(sum);
  }
  PerSection(state, sections);
}
BENCHMARK(BM_IniReadEveryKey)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
