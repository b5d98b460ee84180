// The template index: a reply of 2,000 project templates parsed and merged into
// an index of 2,000 (the same IDs, every tenth with a new update time, so each
// merge replaces 200 and writes the index), against parsing the same reply
// alone (vs_floor), with the merge's time per template (us_per_template).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "assets/templates/template_file_manager.h"
#include "assets/templates/template_sync_manager.h"
#include "support/against_floor.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;

constexpr int kTemplates = 2000;

// The service's list of project templates; ARound changes the update time of
// every tenth template.
QByteArray TemplateReply(int ARound) {
  QStringList items;
  items.reserve(kTemplates);
  for (int i = 0; i < kTemplates; ++i) {
    // Only IDs divisible by ten depend on the round: t10 gets day 1 in round 0 and day 2 in round
    // 1, while t11 keeps day 1 in both.
    const int day = i % 10 == 0 ? 1 + ARound % 2 : 1;
    // Each arg call fills every place of the lowest marker left, so the first one sets all four
    // uses of %1. The day is padded to two digits, which keeps the date valid and all rounds
    // equally long.
    items << QStringLiteral(R"({"id":"t%1","name":"Template %1","platform":"MtMobile","width":375,"height":667,)"
                            R"("is_landscape":0,"description":"A shop with a cart and a list","author_name":"Ann",)"
                            R"("project_version":"2.9","page_version":"5.3","category_id":%2,"page_count":%3,)"
                            R"("thumb_URL":"https://example.invalid/thumb/t%1.png",)"
                            R"("preview_URL":"https://example.invalid/view/t%1",)"
                            R"("addtime":"2020-01-01T00:00:00Z","updatetime":"2020-02-%4T08:30:00Z"})")
                 .arg(i)
                 .arg(i % 12)
                 .arg(1 + i % 7)
                 .arg(day, 2, 10, QLatin1Char('0'));
  }
  return QStringLiteral("[%1]").arg(items.join(u',')).toUtf8();
}

double ElapsedSeconds(const QElapsedTimer& ATimer) { return static_cast<double>(ATimer.nsecsElapsed()) / 1e9; }

void MergeTemplateReply(benchmark::State& state) {
  QTemporaryDir data;
  if (!data.isValid()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // Set before the index is constructed, so that a data path taken from the variable lies in the
  // temporary folder.
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  // The two replies differ in 200 update times, so switching between them gives every merge the
  // same amount of change.
  const QByteArray replies[] = {TemplateReply(0), TemplateReply(1)};
  TTemplateFileManager index;
  // The first fill is not timed; it puts the index in the state of reply 0.
  index.SetTemplateList(TTemplateType::ttProjectTemplate,
                        TemplatesFromServiceJson(TTemplateType::ttProjectTemplate, replies[0]));
  if (index.TemplateList().size() != kTemplates) {
    state.SkipWithError("the index was not filled");
    return;
  }
  // Starts at 1 so that the first timed merge brings reply 1, which differs from the reply already
  // in the index. Starting at 0 would merge an unchanged list.
  int round = 1;
  double merged = 0;
  RunAgainstFloor(
      state,
      [&] {
        const QByteArray& reply = replies[round++ % 2];
        QElapsedTimer timer;
        timer.start();
        index.SetTemplateList(TTemplateType::ttProjectTemplate,
                              TemplatesFromServiceJson(TTemplateType::ttProjectTemplate, reply));
        const double seconds = ElapsedSeconds(timer);
        merged += seconds;
        // Both replies hold the same IDs, so a merge must neither add nor drop an entry. The check
        // runs after the time is taken.
        if (index.TemplateList().size() != kTemplates) state.SkipWithError("the merge lost templates");
        return seconds;
      },
      [&] {
        // Reads round without advancing it, so the floor does not disturb the alternation of the
        // merges. Either reply serves, as both have the same length and shape.
        const QByteArray& reply = replies[round % 2];
        QElapsedTimer timer;
        timer.start();
        const TTemplateList parsed = TemplatesFromServiceJson(TTemplateType::ttProjectTemplate, reply);
        benchmark::DoNotOptimize(parsed.size());
        return ElapsedSeconds(timer);
      });
  // Reckons one merge per iteration: 0.02 s over 10 iterations is 2,000 us a merge, or 1 us for
  // each of the 2,000 templates.
  state.counters["us_per_template"] = merged * 1e6 / static_cast<double>(state.iterations()) / kTemplates;
}
BENCHMARK(MergeTemplateReply)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
