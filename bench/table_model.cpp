// The table model on a table of N rows by 50 columns with merged blocks:
// 1,000 mixed edit commands (rows and columns inserted and deleted, 3 x 3
// merges and their splits, properties on rows and cells) beside one layout
// pass of the same table, and the table's XML written and read beside
// pugixml parsing and writing the same text. Read them as ratios; 50 and 200
// rows stand side by side so that growth shows; time_per_cell shows the cost
// of the cells the commands make and free.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "components/data/table/table_commands.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_services.h"
#include "components/data/table/table_utils.h"

namespace {

using namespace tavlo;

constexpr int kBenchTableCols = 50;

struct BenchTable {
  explicit BenchTable(int rows)
      : property(std::make_unique<TPropertyService>()),
        selector(std::make_unique<TSelectorService>(property.get())),
        commands(std::make_unique<TCommandService>(property.get(), nullptr)) {
    property->SetService(selector.get(), commands.get());
    std::string xml = "<control><cells>";
    for (int r = 0; r + 1 < rows; r += 10) {
      for (int c = 0; c + 1 < kBenchTableCols; c += 10) {
        xml += "<cell rows=\"" + std::to_string(r) + "," + std::to_string(r + 1) + "\" cols=\"" + std::to_string(c) +
               "," + std::to_string(c + 1) + "\"><text>merged</text></cell>";
      }
    }
    xml += "</cells><rows>";
    for (int r = 0; r < rows; ++r) xml += "<row height=\"30\"/>";
    xml += "</rows><cols>";
    for (int c = 0; c < kBenchTableCols; ++c) xml += "<col width=\"80\"/>";
    xml += "</cols></control>";
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    property->ReadFromXML(doc.child("control"));
  }
  TDataDaoFacade& facade() const { return *property->DataDaoFacade(); }

  std::unique_ptr<TPropertyService> property;
  std::unique_ptr<TSelectorService> selector;
  std::unique_ptr<TCommandService> commands;
};

// One of ten commands, chosen by step; every pair leaves the table's size as it was.
void RunBenchCommand(BenchTable& t, int step) {
  const int rows = t.facade().TableGrid()->RowCount();
  const int at = 3 + (step * 7) % (rows - 6);
  switch (step % 10) {
    case 0:
    case 2: {
      TInsertCommand* cmd = step % 10 == 0 ? static_cast<TInsertCommand*>(t.commands->InsertRowCommand())
                                           : static_cast<TInsertCommand*>(t.commands->InsertColCommand());
      cmd->MultiIndexList = {step % 10 == 0 ? at : at % kBenchTableCols};
      cmd->InsertMode = TTableInsertMode::timPrepend;
      cmd->InsertNum = 1;
      cmd->Execute();
      break;
    }
    case 1:
    case 3: {
      TDeleteCommand* cmd = step % 10 == 1 ? static_cast<TDeleteCommand*>(t.commands->DeleteRowCommand())
                                           : static_cast<TDeleteCommand*>(t.commands->DeleteColCommand());
      cmd->MultiIndexList = {step % 10 == 1 ? at : at % kBenchTableCols};
      cmd->Execute();
      break;
    }
    case 4: {
      TComboCellCommand* cmd = t.commands->ComboCellCommand();
      t.facade().GetCellsByIndexBounds(IndexRect(5, at, 7, at + 2), cmd->MultiCellList);
      cmd->Execute();
      break;
    }
    case 5: {
      TSplitCellCommand* cmd = t.commands->SplitCellCommand();
      cmd->MultiCellList = {t.facade().GetCell(at, 5)};
      cmd->Execute();
      break;
    }
    case 6:
    case 7: {
      TSetRowPropCommand* cmd = step % 10 == 6
                                    ? t.commands->SetRowCommonPropCommand()
                                    : static_cast<TSetRowPropCommand*>(t.commands->SetColCommonPropCommand());
      cmd->MultiIndexList = {at % kBenchTableCols};
      cmd->PropName = table_keys::CellFillColor;
      cmd->PropValue = QVariant::fromValue<quint32>(0xFF000000u + static_cast<quint32>(step));
      cmd->TopIndex = t.property->TopCellEditIndex();
      cmd->Execute();
      break;
    }
    default: {
      TSetCellPropCommand* cmd = t.commands->SetCellCommonPropCommand();
      cmd->MultiCellList = {t.facade().GetCell(at, step % kBenchTableCols)};
      cmd->PropName = step % 2 ? table_keys::CellLineColor : table_keys::TextSize;
      cmd->PropValue = step % 2 ? QVariant::fromValue<quint32>(0xFF336699u) : QVariant(14);
      cmd->TopIndex = t.property->TopCellEditIndex();
      cmd->Execute();
      break;
    }
  }
}

// Every pair of commands leaves the table's size as it was, so the commands
// make about as many cells as they free: time_per_cell is the time over the
// cells made and freed, the work that grows with the rows (an inserted
// column has a cell per row).
void BM_TableThousandCommands(benchmark::State& state) {
  BenchTable table(static_cast<int>(state.range(0)));
  double freed = 0;
  table.property->SetOnCellsDropped([&freed](const TDroppedCells& gone) { freed += gone.size(); });
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) RunBenchCommand(table, step++);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["cells_per_command"] = 2 * freed / (static_cast<double>(state.iterations()) * 1000);
  state.counters["time_per_cell"] = benchmark::Counter(2 * freed, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TableThousandCommands)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// The same commands with each one timed alone, by what it works on: rows
// (insert, delete, row property), columns (insert, delete, column property)
// and cells (merge, split, cell properties). Only the column commands have a
// cell per row, so only their time should grow with the rows.
void BM_TableCommandKinds(benchmark::State& state) {
  BenchTable table(static_cast<int>(state.range(0)));
  enum { kRow, kCol, kCell, kKinds };
  double seconds[kKinds] = {};
  double runs[kKinds] = {};
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i, ++step) {
      const int k = step % 10;
      const int kind = k == 0 || k == 1 || k == 6 ? kRow : k == 2 || k == 3 || k == 7 ? kCol : kCell;
      const auto start = std::chrono::steady_clock::now();
      RunBenchCommand(table, step);
      seconds[kind] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      runs[kind] += 1;
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  const char* names[kKinds] = {"row_command_us", "col_command_us", "cell_command_us"};
  for (int kind = 0; kind < kKinds; ++kind) state.counters[names[kind]] = 1e6 * seconds[kind] / runs[kind];
}
BENCHMARK(BM_TableCommandKinds)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_TableLayoutPass(benchmark::State& state) {
  BenchTable table(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    table.facade().TableGrid()->Calculate();
    benchmark::DoNotOptimize(table.facade().GetTableData()->FTableHeight);
  }
}
BENCHMARK(BM_TableLayoutPass)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

std::string WrittenBenchTable(BenchTable& table) {
  pugi::xml_document doc;
  table.property->SaveToXML(doc.append_child("control"));
  std::ostringstream out;
  doc.save(out, "  ");
  return out.str();
}

void BM_TableXmlWriteAndRead(benchmark::State& state) {
  BenchTable table(static_cast<int>(state.range(0)));
  BenchTable into(3);
  for (auto _ : state) {
    const std::string text = WrittenBenchTable(table);
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    into.property->ReadFromXML(doc.child("control"));
  }
}
BENCHMARK(BM_TableXmlWriteAndRead)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_PugixmlParseAndWrite(benchmark::State& state) {
  BenchTable table(static_cast<int>(state.range(0)));
  const std::string text = WrittenBenchTable(table);
  for (auto _ : state) {
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    std::ostringstream out;
    doc.save(out, "  ");
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_PugixmlParseAndWrite)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
