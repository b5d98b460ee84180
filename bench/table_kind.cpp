// The table on a real page editor. Read the figures as ratios:
// - BM_TablePaint paints a table of R rows x C columns once, beside
//   BM_PlainCellsPaint drawing the same cells as QPainter rectangles and texts
//   (the floor); time_per_cell should stay near the floor's.
// - BM_TableEdit changes one row height of a 200 x 50 table, with undo
//   recording (argument 1) and with undo off (0): their ratio is the
//   recording's cost.
// - BM_TableRowEdit inserts one row into the middle of a 200 x 50 table and
//   deletes it, merges two cells and splits them again, with undo recording
//   (argument 1) and without (0): the ratio is the recording's cost.
// - BM_TableCellText commits a text into one cell of a 200 x 50 table as the
//   cell editor does, with undo recording (1), without (0), and recorded as
//   a copy of the whole table as other edits are (2).
// - BM_OverlayRefresh refreshes the editing overlay after a merge, per slot,
//   on 10 x 3 and 100 x 30 tables: time_per_slot should stay flat.
// - BM_CraftedTablePage loads, paints and writes back a page whose table is
//   stored as rows and columns alone (every cell made on reading), at the
//   table's cell cap, beside the same for a page of one shape (argument 0):
//   seconds per iteration and the process's peak memory (peak_mib, the
//   peak reset before each run) side by side.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <optional>
#include <sstream>

#include "components/base/fesk_root_group.h"
#include "components/data/data_kinds.h"
#include "components/data/table/table_commands.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_kind.h"
#include "components/data/table/table_services.h"
#include "components/data/table/table_undo.h"
#include "core/undo_manager.h"
#include "document/page_document.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/table_editor.h"
#include "support/page_editor_kinds.h"
#include "support/process_memory.h"

namespace {

using namespace tavlo;

constexpr float kCellW = 60;
constexpr float kCellH = 30;

struct TableRig : bench::PageEditorRig {
  TableRig() {
    RegisterDataKinds(FeskFactory());
    page = bench::AddWebPage(*document, QStringLiteral("T"), QByteArray("<controls/>"), QSize(1100, 6000));
    worker->LoadPage(page, false, true);
  }
  // A fresh table of the size on the page, alone and selected.
  TFeskTable* NewTable(int rows, int cols) {
    TFeskRootGroup* root = worker->GetRootGroup();
    root->SelNone(false);
    if (table != nullptr) root->DeleteCom2(table, false, false, false);
    table = qobject_cast<TFeskTable*>(root->CreateNewCom(QStringLiteral("Table"), QPointF(0, 0), false, QString()));
    table->InsertRow(0, TTableInsertMode::timAppend, rows - table->RowHeights().size());
    table->InsertCol(0, TTableInsertMode::timAppend, cols - table->ColumnWidths().size());
    for (int r = 0; r < rows; ++r) table->ChangeRowHeight(r, kCellH, THotKey::tsmNormal);
    for (int c = 0; c < cols; ++c) table->ChangeColWidth(c, kCellW, THotKey::tsmNormal);
    worker->GetUndoManager()->Clear();
    return table;
  }
  TFeskPage* page = nullptr;
  TFeskTable* table = nullptr;
};

TableRig& Rig() { return bench::Once<TableRig>(); }

void PerCell(benchmark::State& state, double cells, const char* name = "time_per_cell") {
  state.counters[name] =
      benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TablePaint(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  TFeskTable* table = Rig().NewTable(rows, cols);
  QImage surface(table->Size().toSize(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&surface);
    table->paint(&painter, nullptr, nullptr);
  }
  PerCell(state, static_cast<double>(rows) * cols);
}

void BM_PlainCellsPaint(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  QImage surface(static_cast<int>(kCellW * cols) + 1, static_cast<int>(kCellH * rows) + 1,
                 QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&surface);
    painter.setPen(QColor(0xC5, 0xC5, 0xC5));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const QRectF cell(c * kCellW + 0.5, r * kCellH + 0.5, kCellW, kCellH);
        painter.drawRect(cell);
        painter.drawText(cell, Qt::AlignCenter, r == 0 ? QStringLiteral("Column %1").arg(c + 1) : QString());
      }
    }
  }
  PerCell(state, static_cast<double>(rows) * cols);
}

void BM_TableEdit(benchmark::State& state) {
  TFeskTable* table = Rig().NewTable(200, 50);
  TUndoManager* undo = Rig().worker->GetUndoManager();
  undo->SetEnable(state.range(0) != 0);
  float height = kCellH;
  for (auto _ : state) {
    height = height == kCellH ? kCellH + 10 : kCellH;
    table->ChangeRowHeight(100, height, THotKey::tsmNormal);
  }
  undo->SetEnable(true);
  undo->Clear();
}

void BM_TableRowEdit(benchmark::State& state) {
  TFeskTable* table = Rig().NewTable(200, 50);
  TUndoManager* undo = Rig().worker->GetUndoManager();
  undo->SetEnable(state.range(0) != 0);
  TSelectorService* selector = table->GetSelectorService();
  for (auto _ : state) {
    table->InsertRow(100, TTableInsertMode::timPrepend, 1);
    table->DeleteRow(100);
    selector->ClearSelected();
    selector->SelectCell(table->Facade()->GetCell(100, 20), THotKey::tsmCtrl);
    selector->SelectCell(table->Facade()->GetCell(100, 21), THotKey::tsmCtrl);
    table->ComboCell();
    selector->ClearSelected();
    selector->SelectCell(table->Facade()->GetCell(100, 20), THotKey::tsmCtrl);
    table->SplitCell();
  }
  undo->SetEnable(true);
  undo->Clear();
}

void BM_TableCellText(benchmark::State& state) {
  TFeskTable* table = Rig().NewTable(200, 50);
  TUndoManager* undo = Rig().worker->GetUndoManager();
  undo->SetEnable(state.range(0) != 0);
  int n = 0;
  for (auto _ : state) {
    TCellWrapper* cell = table->Facade()->GetCell(100, 20);
    std::optional<TTableEditRecorder> record;
    if (state.range(0) == 2) {
      record.emplace(table);
    } else {
      record.emplace(table, QList<QRect>{cell->GetIndexBounds()});
    }
    cell->SetText(QStringLiteral("text %1").arg(++n));
    table->AutoRowHeight();
    table->PropertyChanged(table_keys::Text);
  }
  undo->SetEnable(true);
  undo->Clear();
}

void BM_OverlayRefresh(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  TFeskTable* table = Rig().NewTable(rows, cols);
  Rig().worker->GetRootGroup()->SelOneItem(table);
  auto* frame = qobject_cast<TFeskSelectFrame*>(Rig().worker->GetSelFrame()->AsControl());
  frame->Refresh();
  table->SetIsSelectTable(false);
  table->SelectCell(1, 1, THotKey::tsmNormal);
  table->SelectCell(kCellW + 1, kCellH + 1, THotKey::tsmShift);
  table->ComboCell();
  table_views::TTableEditor* overlay = frame->TableEditor();
  for (auto _ : state) overlay->Refresh();
  PerCell(state, static_cast<double>(rows) * cols, "time_per_slot");
}

// The process's peak resident memory in MiB since the last reset.
double PeakMiB() { return static_cast<double>(bench::StatusKiB("VmHWM")) / 1024; }

using bench::ResetPeak;

// A table of rows x cols stored without cells, or one shape when rows is 0.
QByteArray CraftedControls(int rows, int cols) {
  if (rows == 0) {
    return QByteArray(R"(<controls><control controlID="s" controlTypeID="Shape" x="0" y="0" w="90" h="30" zOrder="0"/></controls>)");
  }
  QByteArray xml = R"(<controls><control controlID="t" controlTypeID="Table" x="0" y="0" w="10" h="10" zOrder="0"><rows>)";
  for (int r = 0; r < rows; ++r) xml += R"(<row height="20"/>)";
  xml += "</rows><cols>";
  for (int c = 0; c < cols; ++c) xml += R"(<col width="20"/>)";
  return xml + "</cols></control></controls>";
}

void BM_CraftedTablePage(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = rows == 0 ? 0 : static_cast<int>(kTableMaxSlots / rows);
  TableRig& rig = Rig();
  TFeskPage* page = bench::AddWebPage(*rig.document, QStringLiteral("Crafted %1").arg(rows), CraftedControls(rows, cols),
                                      QSize(1100, 6000));
  rig.worker->Clear(false, false);
  ResetPeak();
  QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    if (!rig.worker->LoadPage(page, false, false)) state.SkipWithError("the page did not load");
    QPainter painter(&target);
    rig.container->ScrollArea()->View()->render(&painter);
    painter.end();
    rig.worker->SavePageComsData(false);
    rig.worker->Clear(false, false);
  }
  state.counters["cells"] = static_cast<double>(rows) * cols;
  state.counters["peak_mib"] = PeakMiB();
  std::ostringstream written;
  page->GetPageDocument()->GetControlsData().print(written);
  state.counters["written_kib"] = static_cast<double>(written.str().size()) / 1024;
}

}  // namespace

BENCHMARK(BM_TablePaint)->Args({10, 3})->Args({100, 30})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCellsPaint)->Args({10, 3})->Args({100, 30})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableEdit)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableRowEdit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableCellText)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CraftedTablePage)->Arg(0)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayRefresh)->Args({10, 3})->Args({100, 30})->Unit(benchmark::kMicrosecond);
