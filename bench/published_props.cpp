// Reading a published property by name against calling its getter. The "ratio"
// counter is the by-name time over the getter time for the same value (an
// enumeration read as its name, a number as it is).
#include <benchmark/benchmark.h>

#include <QObject>
#include <chrono>

#include "core/enum_names.h"
#include "core/published_props.h"

namespace tavlo::bench {

TAVLO_ENUM(TBenchShade, bsLight, bsDark, bsBlack)

// Properties ahead of the ones read, so the look-up walks a class and a base.
class TBenchBase : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Left READ Get WRITE Set)
  Q_PROPERTY(int Top READ Get WRITE Set)
  Q_PROPERTY(int Width READ Get WRITE Set)
  Q_PROPERTY(int Height READ Get WRITE Set)
  Q_PROPERTY(QString Caption READ Text WRITE SetText)
  Q_PROPERTY(bool IsShow READ Flag WRITE SetFlag)
  Q_PROPERTY(int Count READ GetCount WRITE SetCount)
  Q_PROPERTY(tavlo::bench::TBenchShade Shade READ GetShade WRITE SetShade)

 public:
  // Left, Top, Width, Height and, in the derived class, Radius and Padding share this getter and
  // the empty setter below it, so they read 1 whatever was written. They only give the look-up
  // more entries to pass.
  int Get() const { return 1; }
  void Set(int) {}
  QString Text() const { return {}; }
  void SetText(const QString&) {}
  bool Flag() const { return true; }
  void SetFlag(bool) {}
  // Count and Shade are the properties the benchmarks read, so they have real fields behind them.
  int GetCount() const { return count_; }
  void SetCount(int v) { count_ = v; }
  TBenchShade GetShade() const { return shade_; }
  void SetShade(TBenchShade v) { shade_ = v; }

 private:
  int count_ = 7;
  TBenchShade shade_ = TBenchShade::bsDark;
};

class TBenchCom : public TBenchBase {
  Q_OBJECT
  Q_PROPERTY(int Radius READ Get WRITE Set)
  Q_PROPERTY(int Padding READ Get WRITE Set)

 public:
  // Registering the enumeration in the constructor puts it ahead of any read by name, as both
  // benchmarks create the component before their first read.
  TBenchCom() { RegisterPublishedEnum<TBenchShade>(); }
};

// Each iteration runs a batch of 1000 reads by name and then 1000 direct ones, with the clock read
// only around the batches so that its own cost hardly counts. The time the framework reports
// covers both batches together; the comparison is in the counter.
template <typename ByName, typename Direct>
void RunRatio(benchmark::State& state, ByName byName, Direct direct) {
  using Clock = std::chrono::steady_clock;
  // The empty braces matter: a duration left without them starts with an indeterminate value, and
  // the sums below would build on it.
  Clock::duration nameTime{}, directTime{};
  constexpr int kReads = 1000;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(byName());
    const auto t1 = Clock::now();
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(direct());
    const auto t2 = Clock::now();
    nameTime += t1 - t0;
    directTime += t2 - t1;
  }
  // With 300 ms by name and 20 ms direct the ratio is 15. The lower bound of 1e-12 s keeps the
  // division defined if the clock saw no time pass in the direct batches.
  state.counters["ratio"] = std::chrono::duration<double>(nameTime).count() /
                            std::max(std::chrono::duration<double>(directTime).count(), 1e-12);
}

void BM_ReadEnumByNameVsGetter(benchmark::State& state) {
  TBenchCom com;
  const QString name = QStringLiteral("Shade");
  const QString typeId = QStringLiteral("TBench");
  // The getter's result goes through EnumToName so that both sides end with the name of the value,
  // not one with a name and the other with a bare enumerator. The two strings are made beforehand
  // and stay out of the ratio.
  RunRatio(
      state, [&] { return ReadPublishedProperty(com, name, typeId); },
      [&] { return EnumToName(com.GetShade()); });
}
BENCHMARK(BM_ReadEnumByNameVsGetter);

void BM_ReadNumberByNameVsGetter(benchmark::State& state) {
  TBenchCom com;
  const QString name = QStringLiteral("Count");
  const QString typeId = QStringLiteral("TBench");
  // Wrapping the int in a QVariant charges the direct side for making a variant as well.
  RunRatio(
      state, [&] { return ReadPublishedProperty(com, name, typeId); },
      [&] { return QVariant(com.GetCount()); });
}
BENCHMARK(BM_ReadNumberByNameVsGetter);

}  // namespace tavlo::bench

#include "published_props.moc"
