// The table on a real page editor. Read the figures as ratios:
// - BM_TablePaint paints a table of R rows x C columns once, beside
//   BM_PlainCellsPaint drawing the same cells as QPainter rectangles and texts
//   (the floor); time_per_cell should stay near the floor's.
// - BM_TableEdit changes one row height of a 200 x 50 table, with the undo
//   snapshot (argument 1) and with undo off (0): their ratio is the
//   snapshot's cost.
// - BM_OverlayRefresh refreshes the editing overlay after a merge, per slot,
//   on 10 x 3 and 100 x 30 tables: time_per_slot should stay flat.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "components/base/fesk_root_group.h"
#include "components/data/data_kinds.h"
#include "components/data/table/table_kind.h"
#include "core/undo_manager.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/table_editor.h"
#include "support/page_editor_kinds.h"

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

}  // namespace

BENCHMARK(BM_TablePaint)->Args({10, 3})->Args({100, 30})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCellsPaint)->Args({10, 3})->Args({100, 30})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableEdit)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlayRefresh)->Args({10, 3})->Args({100, 30})->Unit(benchmark::kMicrosecond);
