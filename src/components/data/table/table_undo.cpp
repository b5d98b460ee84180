/*
 * Turns table edits into undo steps that give the table back its state on either side of an edit.
 * Whole elements are held as text cut into runs that snapshots share through one pool; size edits
 * hold only lists of heights and widths, and shape edits hold the touched cells plus runs that
 * point at the untouched ones. A record is taken before the edit and compared with the table after
 * it, and a step results only when something differs. Each step keeps the table's group path and
 * ID, finds the table again when it runs, and hands the wanted side to Restore. Steps on cells
 * read the live table as their other side, so they have to run in history order.
 */
#include "components/data/table/table_undo.h"

#include <algorithm>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

#include "components/base/component_commands.h"
#include "components/base/group_commands.h"
#include "components/data/table/table_commands.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_kind.h"
#include "core/page_worker_interfaces.h"
#include "foundation/assertions.h"
#include "foundation/logger.h"

namespace tavlo {

namespace {

// A run ends after a line whose hash picks it, once it holds kMinRun bytes, so
// that an inserted or removed line moves the run ends only up to the next
// picked line; kMaxRun bounds a run of lines that are never picked.
constexpr std::size_t kMinRun = 1024;
constexpr std::size_t kMaxRun = 16384;
// A mask on the line's hash: a line is picked when its low four bits are zero, about one line in
// sixteen. Hash 0x20 is picked, 0x21 is not.
constexpr std::uint64_t kRunPick = 15;

// The runs held by any snapshot, by hash; main thread only, like the undo history.
std::unordered_map<std::uint64_t, std::weak_ptr<const TSharedText::TRun>>& RunPool() {
  // The map holds weak pointers, so it never keeps a run's bytes alive; the snapshots own them.
  static auto* pool = new std::unordered_map<std::uint64_t, std::weak_ptr<const TSharedText::TRun>>();
  return *pool;
}

// The result depends on the order of the lines, not just on which lines there are. Overflow wraps,
// as the arithmetic is unsigned.
std::uint64_t MixRunHash(std::uint64_t AHash, std::uint64_t ALine) {
  return (AHash ^ ALine) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
}

}  // namespace

// Reached only through pointers to const, since one run may belong to many snapshots at once.
struct TSharedText::TRun {
  std::string Bytes;
};

// Cuts depend on the text alone, so equal texts are cut alike. An empty text makes no runs.
TSharedText::TSharedText(const std::string& AText) : FSize(AText.size()) {
  auto& pool = RunPool();
  const std::string_view text(AText);
  const auto keep = [&](std::size_t start, std::size_t end, std::uint64_t hash) {
    const std::string_view bytes = text.substr(start, end - start);
    std::weak_ptr<const TRun>& slot = pool[hash];
    std::shared_ptr<const TRun> run = slot.lock();
    // Equal hashes do not prove equal text, so the bytes are compared before a run is shared.
    if (run == nullptr || run->Bytes != bytes) {
      run = std::make_shared<const TRun>(TRun{std::string(bytes)});
      // A colliding run keeps its place; this one is just not shared.
      if (slot.expired()) slot = run;
    }
    FRuns.push_back(std::move(run));
  };
  std::size_t start = 0;
  std::size_t pos = 0;
  std::uint64_t hash = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    eol = eol == std::string_view::npos ? text.size() : eol + 1;
    const std::uint64_t line = std::hash<std::string_view>()(text.substr(pos, eol - pos));
    hash = MixRunHash(hash, line);
    pos = eol;
    const std::size_t length = pos - start;
    // A picked line that ends 900 bytes into the run does not close it, one that ends at 1100
    // does. Cuts fall only after whole lines, so a single line longer than kMaxRun still becomes
    // one run. The last test closes whatever is left at the end of the text.
    if ((length >= kMinRun && (line & kRunPick) == 0) || length >= kMaxRun || pos == text.size()) {
      keep(start, pos, MixRunHash(hash, length));
      // Start and hash begin afresh, so a run hashes the same wherever it stands in the text.
      start = pos;
      hash = 0;
    }
  }
  // Forget the runs nothing holds any more, now and then.
  static std::size_t made = 0;
  // The count is shared by all snapshots: every 64th one built from a text sweeps the whole pool.
  if (++made % 64 == 0) std::erase_if(pool, [](const auto& entry) { return entry.second.expired(); });
}

std::string TSharedText::Text() const {
  std::string text;
  text.reserve(FSize);
  for (const auto& run : FRuns) text += run->Bytes;
  return text;
}

// Comparing run by run is enough because equal texts are cut at the same places. Shared runs are
// settled by their pointers; bytes are read only for runs that hold equal text without being
// shared.
bool TSharedText::operator==(const TSharedText& AOther) const {
  if (FSize != AOther.FSize || FRuns.size() != AOther.FRuns.size()) return false;
  for (std::size_t i = 0; i < FRuns.size(); ++i) {
    if (FRuns[i] != AOther.FRuns[i] && FRuns[i]->Bytes != AOther.FRuns[i]->Bytes) return false;
  }
  return true;
}

namespace {

// Appends straight to a string: a string stream grows its buffer by copying
// the whole text over and over.
struct TStringXmlWriter : pugi::xml_writer {
  std::string Text;
  void write(const void* AData, size_t ASize) override { Text.append(static_cast<const char*>(AData), ASize); }
};

}  // namespace

// The indented format puts elements on lines of their own, which is what lets TSharedText cut and
// share runs.
std::string TableXmlBytes(TFeskTable* ATable, bool AWithoutCells) {
  TStringXmlWriter out;
  ATable->ElementNode(AWithoutCells).print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return std::move(out.Text);
}

// The table pointer is used here only to read the path and ID and is not kept, so the step does
// not depend on this object staying alive.
template <typename TState>
TTableStepCmd<TState>::TTableStepCmd(TFeskTable* ATable, TState ABefore, TState AAfter)
    : FGroupPath(ATable->GetGroupPathToRootGroup()),
      FControlID(ATable->ID()),
      FBefore(std::move(ABefore)),
      FAfter(std::move(AAfter)) {}

template <typename TState>
void TTableStepCmd<TState>::Apply(const TState& AState) {
  if (FPageWorker == nullptr) return;
  auto* table = qobject_cast<TFeskTable*>(FPageWorker->GetComByGroupIDPath(FGroupPath, FControlID, false));
  if (table == nullptr) RaiseOlvarError(QStringLiteral("Table not found: ") + Key());
  Restore(table, AState);
}

// The members are defined in this source file, so a new state type needs its own line here to link
// elsewhere.
template class TTableStepCmd<TSharedText>;
template class TTableStepCmd<TTableSizes>;
template class TTableStepCmd<TTableCellsSide>;

void TTableSnapshotCmd::Restore(TFeskTable* ATable, const TSharedText& AData) {
  ATable->RestoreSnapshot(QString::fromStdString(AData.Text()));
}

// Cells on their shapes.

struct TTableCellsRecord::TEntry {
  TCellWrapper* Cell;  // only while the list is taken
  // Matches a cell before the edit with the same cell after it; the pointer cannot, as the edit
  // may free cells.
  quint64 Serial;
  QRect Bounds;
  // The widths of its columns: a cell measures its text on them.
  float Width;
  bool InArea;
};

namespace {

using TCellEntries = std::vector<TTableCellsRecord::TEntry>;

// The order of the list matters: runs store positions in it, and TTableCellsCmd::Restore counts
// through GetTableCells in the same way.
TCellEntries ListCells(TFeskTable* ATable, const QList<QRect>& AArea) {
  QList<TCellWrapper*> cells;
  ATable->Facade()->GetTableCells(cells);
  TCellEntries entries;
  entries.reserve(static_cast<std::size_t>(cells.size()));
  for (TCellWrapper* cell : cells) {
    const QRect bounds = cell->GetIndexBounds();
    float width = 0;
    for (const TColData* col : cell->Cols()) width += col->FItemValue;
    // One shared slot is enough, so a merged cell that only reaches into the area is kept whole.
    // With an empty area no cell is marked.
    const bool inArea = std::any_of(AArea.begin(), AArea.end(), [&](const QRect& r) { return r.intersects(bounds); });
    entries.push_back({cell, cell->FSerial, bounds, width, inArea});
  }
  return entries;
}

// Adds one cell to the runs, lengthening the last run when the cell follows it.
void AddToRuns(std::vector<TTableCellRun>& ARuns, bool AKept, std::int32_t AFrom, std::int32_t ARowShift,
               std::int32_t AColShift) {
  if (!ARuns.empty()) {
    TTableCellRun& last = ARuns.back();
    // Cells 4, 5 and 6 that each moved down one row become a single run: From 4, Count 3, RowShift
    // 1. A different shift or a gap in the positions starts a new run.
    if (last.Kept == AKept && last.From + last.Count == AFrom && last.RowShift == ARowShift &&
        last.ColShift == AColShift) {
      ++last.Count;
      return;
    }
  }
  ARuns.push_back({AFrom, 1, ARowShift, AColShift, AKept});
}

std::string PrintXml(pugi::xml_node ANode) {
  TStringXmlWriter out;
  ANode.print(out, "", pugi::format_raw, pugi::encoding_utf8);
  return std::move(out.Text);
}

// load_buffer works on its own copy, so AText may be a temporary. The default parse flags drop
// text that is only white space, so indentation does not come back as nodes.
void LoadXmlBytes(pugi::xml_document& ADoc, const std::string& AText) {
  if (!ADoc.load_buffer(AText.data(), AText.size(), pugi::parse_default, pugi::encoding_utf8)) {
    RaiseOlvarError(QStringLiteral("The recorded table is not valid XML."));
  }
}

}  // namespace

// The cells in the area are written out now, while their pointers and old values still hold; after
// the edit only serial, bounds and width of these entries are used.
TTableCellsRecord::TTableCellsRecord(TFeskTable* ATable, const QList<QRect>& AArea)
    : FTable(ATable), FElement(TableXmlBytes(ATable, true)), FCells(ListCells(ATable, AArea)) {
  pugi::xml_document doc;
  pugi::xml_node kept = doc.append_child("cells");
  for (const TEntry& entry : FCells) {
    if (entry.InArea) WriteTableCell(kept, entry.Cell, entry.Bounds);
  }
  FKept = PrintXml(kept);
}

// Defined here because TEntry is incomplete in the header.
TTableCellsRecord::~TTableCellsRecord() = default;

// Describes each side in terms of the other: a cell is either kept as XML or named by its position
// in the opposite list plus a shift.
std::unique_ptr<TCommandBase> TTableCellsRecord::Finish() {
  std::string element = TableXmlBytes(FTable, true);
  const TCellEntries after = ListCells(FTable, {});
  std::unordered_map<quint64, std::int32_t> beforeAt;
  std::unordered_map<quint64, std::int32_t> afterAt;
  beforeAt.reserve(FCells.size());
  afterAt.reserve(after.size());
  for (std::size_t i = 0; i < FCells.size(); ++i) beforeAt.emplace(FCells[i].Serial, static_cast<std::int32_t>(i));
  for (std::size_t j = 0; j < after.size(); ++j) afterAt.emplace(after[j].Serial, static_cast<std::int32_t>(j));

  TTableCellsSide before;
  // When the before side is restored, the live table is the one after the edit, so that is the
  // count to expect.
  before.OtherCount = static_cast<std::int32_t>(after.size());
  std::int32_t kept = 0;
  for (const TEntry& b : FCells) {
    if (b.InArea) {
      // The number counts cells in the order the constructor wrote them to FKept; both loops walk
      // FCells, and they must go on agreeing.
      AddToRuns(before.Runs, true, kept++, 0, 0);
      continue;
    }
    const auto found = afterAt.find(b.Serial);
    const TEntry* a = found == afterAt.end() ? nullptr : &after[static_cast<std::size_t>(found->second)];
    if (a == nullptr || a->Bounds.size() != b.Bounds.size() || a->Width != b.Width) {
      TLogger::GetInstance().Warn(
          QStringLiteral("A table edit changed a cell off its area; the page's undo history is cleared."));
      IFeskPageWorker* worker = FTable->PageWorker();
      if (TUndoManager* undo = worker != nullptr ? worker->GetUndoManager() : nullptr) undo->Clear();
      return nullptr;
    }
    // The shift leads from the after side back to the before side. If a row was inserted above a
    // cell that stood in row 3, it is now in row 4 and the shift is 3 - 4 = -1; the after side
    // gets +1.
    AddToRuns(before.Runs, false, found->second, b.Bounds.top() - a->Bounds.top(), b.Bounds.left() - a->Bounds.left());
  }

  TTableCellsSide afterSide;
  afterSide.OtherCount = static_cast<std::int32_t>(FCells.size());
  pugi::xml_document doc;
  pugi::xml_node keptCells = doc.append_child("cells");
  kept = 0;
  // Notes changes of count, order or position, which need not show in the element without cells or
  // in the kept cells.
  bool moved = after.size() != FCells.size();
  for (std::size_t j = 0; j < after.size(); ++j) {
    const TEntry& a = after[j];
    const auto found = beforeAt.find(a.Serial);
    // New cells and cells from the area are written whole, since the before side has no unchanged
    // copy to point at.
    if (found == beforeAt.end() || FCells[static_cast<std::size_t>(found->second)].InArea) {
      WriteTableCell(keptCells, a.Cell, a.Bounds);
      AddToRuns(afterSide.Runs, true, kept++, 0, 0);
      moved = moved || found == beforeAt.end() || static_cast<std::size_t>(found->second) != j;
      continue;
    }
    const TEntry& b = FCells[static_cast<std::size_t>(found->second)];
    moved = moved || static_cast<std::size_t>(found->second) != j || a.Bounds != b.Bounds;
    AddToRuns(afterSide.Runs, false, found->second, a.Bounds.top() - b.Bounds.top(), a.Bounds.left() - b.Bounds.left());
  }
  afterSide.Kept = PrintXml(keptCells);
  // This comparison has to come before FKept is moved into the step below.
  if (!moved && element == FElement && afterSide.Kept == FKept) return nullptr;
  before.Element = TSharedText(FElement);
  before.Kept = std::move(FKept);
  afterSide.Element = TSharedText(element);
  return std::make_unique<TTableCellsCmd>(FTable, std::move(before), std::move(afterSide));
}

// Builds the complete element first and hands it over last: the live cells are still being read
// while the runs are replayed.
void TTableCellsCmd::Restore(TFeskTable* ATable, const TTableCellsSide& ASide) {
  QList<TCellWrapper*> live;
  ATable->Facade()->GetTableCells(live);
  const auto cellsDiffer = [] { RaiseOlvarError(QStringLiteral("The table's cells are not the ones recorded.")); };
  // Runs name live cells by position, so a table with another number of cells cannot be the
  // recorded other side.
  if (live.size() != ASide.OtherCount) cellsDiffer();
  pugi::xml_document doc;
  LoadXmlBytes(doc, ASide.Element.Text());
  pugi::xml_node cells = doc.document_element().child("cells");
  pugi::xml_document keptDoc;
  LoadXmlBytes(keptDoc, ASide.Kept);
  std::vector<pugi::xml_node> kept;
  for (pugi::xml_node cell : keptDoc.document_element().children("cell")) kept.push_back(cell);
  if (!cells) cellsDiffer();
  for (const TTableCellRun& run : ASide.Runs) {
    const std::size_t end = static_cast<std::size_t>(run.From) + static_cast<std::size_t>(run.Count);
    // Checked for the whole run before any of its positions is used as an index.
    if (run.From < 0 || end > (run.Kept ? kept.size() : static_cast<std::size_t>(live.size()))) cellsDiffer();
    for (std::int32_t k = run.From; k < run.From + run.Count; ++k) {
      if (run.Kept) {
        cells.append_copy(kept[static_cast<std::size_t>(k)]);
      } else {
        TCellWrapper* cell = live[k];
        // Columns are x and rows are y: a cell at column 2, row 4 with RowShift -1 is written at
        // column 2, row 3. Its content comes from the live cell.
        WriteTableCell(cells, cell, cell->GetIndexBounds().translated(run.ColShift, run.RowShift));
      }
    }
  }
  ATable->RestoreSnapshot(doc.document_element());
}

// List positions are row and column indexes, so the result fits only a table with the same grid.
TTableSizes TableSizes(TFeskTable* ATable) {
  TTableSizes sizes;
  const TTableGrid* grid = ATable->Facade()->TableGrid();
  sizes.RowHeights.reserve(grid->RowCount());
  sizes.AutoRows.reserve(grid->RowCount());
  for (int r = 0; r < grid->RowCount(); ++r) {
    sizes.RowHeights.append(grid->GetRow(r)->FItemValue);
    sizes.AutoRows.append(grid->GetRow(r)->FIsAutoHeight);
  }
  sizes.ColWidths.reserve(grid->ColCount());
  for (int c = 0; c < grid->ColCount(); ++c) sizes.ColWidths.append(grid->GetCol(c)->FItemValue);
  return sizes;
}

void TTableSizesCmd::Restore(TFeskTable* ATable, const TTableSizes& ASizes) {
  ATable->RestoreSizes(ASizes);
}

TTableEditRecorder::TTableEditRecorder(TFeskTable* ATable, bool ASizesOnly) : FTable(ATable) {
  FTable->BeginEditRecord(ASizesOnly);
}

TTableEditRecorder::TTableEditRecorder(TFeskTable* ATable, const QList<QRect>& AArea) : FTable(ATable) {
  FTable->BeginCellsRecord(AArea);
}

TTableEditRecorder::~TTableEditRecorder() {
  // An exception that left a destructor would end the program, so a failed record is logged and
  // the edit itself stands.
  try {
    FTable->EndEditRecord();
  } catch (const std::exception& e) {
    TLogger::GetInstance().Warn(QStringLiteral("Table edit not recorded: ") + QString::fromUtf8(e.what()));
  }
}

// Must be built before the resize. The tables are held by plain pointer and have to live until
// Finish.
TTableSizeRecord::TTableSizeRecord(const QList<TFeskComponent*>& AComs) {
  for (TFeskComponent* com : AComs) {
    if (auto* table = qobject_cast<TFeskTable*>(com)) FBefore.append({table, TableSizes(table)});
  }
}

std::unique_ptr<TCommandBase> TTableSizeRecord::Finish(std::unique_ptr<TCommandBase> APropertyCmd) {
  std::vector<std::unique_ptr<TCommandBase>> sizes;
  for (auto& [table, before] : FBefore) {
    TTableSizes after = TableSizes(table);
    // The sizes are compared exactly, and the old ones are moved into the step, so Finish serves
    // for one call.
    if (after != before) sizes.push_back(std::make_unique<TTableSizesCmd>(table, std::move(before), std::move(after)));
  }
  if (sizes.empty()) return APropertyCmd;
  // Undo runs the array backwards: the property goes back first, then the
  // tables take their exact columns and rows; redo the other way round.
  auto array = std::make_unique<TCmdArray>();
  for (auto& step : sizes) array->AddCommand(std::move(step));
  array->AddCommand(std::move(APropertyCmd));
  return array;
}

}  // namespace tavlo
