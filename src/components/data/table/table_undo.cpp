#include "components/data/table/table_undo.h"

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
constexpr std::uint64_t kRunPick = 15;

// The runs held by any snapshot, by hash; main thread only, like the undo history.
std::unordered_map<std::uint64_t, std::weak_ptr<const TSharedText::TRun>>& RunPool() {
  static auto* pool = new std::unordered_map<std::uint64_t, std::weak_ptr<const TSharedText::TRun>>();
  return *pool;
}

std::uint64_t MixRunHash(std::uint64_t AHash, std::uint64_t ALine) {
  return (AHash ^ ALine) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
}

}  // namespace

struct TSharedText::TRun {
  std::string Bytes;
};

TSharedText::TSharedText(const std::string& AText) : FSize(AText.size()) {
  auto& pool = RunPool();
  const std::string_view text(AText);
  const auto keep = [&](std::size_t start, std::size_t end, std::uint64_t hash) {
    const std::string_view bytes = text.substr(start, end - start);
    std::weak_ptr<const TRun>& slot = pool[hash];
    std::shared_ptr<const TRun> run = slot.lock();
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
    if ((length >= kMinRun && (line & kRunPick) == 0) || length >= kMaxRun || pos == text.size()) {
      keep(start, pos, MixRunHash(hash, length));
      start = pos;
      hash = 0;
    }
  }
  // Forget the runs nothing holds any more, now and then.
  static std::size_t made = 0;
  if (++made % 64 == 0) std::erase_if(pool, [](const auto& entry) { return entry.second.expired(); });
}

std::string TSharedText::Text() const {
  std::string text;
  text.reserve(FSize);
  for (const auto& run : FRuns) text += run->Bytes;
  return text;
}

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

std::string TableXmlBytes(TFeskTable* ATable) {
  TStringXmlWriter out;
  ATable->GetXmlNode().print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return std::move(out.Text);
}

TTableSnapshotCmd::TTableSnapshotCmd(TFeskTable* ATable, const std::string& ABefore, const std::string& AAfter)
    : FGroupPath(ATable->GetGroupPathToRootGroup()), FControlID(ATable->ID()), FBefore(ABefore), FAfter(AAfter) {}

QString TTableSnapshotCmd::ToString() const { return QStringLiteral("TTableSnapshotCmd ") + Key(); }

void TTableSnapshotCmd::Apply(const TSharedText& AData) {
  if (FPageWorker == nullptr) return;
  auto* table = qobject_cast<TFeskTable*>(FPageWorker->GetComByGroupIDPath(FGroupPath, FControlID, false));
  if (table == nullptr) RaiseOlvarError(QStringLiteral("Table not found: ") + Key());
  table->RestoreSnapshot(QString::fromStdString(AData.Text()));
}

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

TTableSizesCmd::TTableSizesCmd(TFeskTable* ATable, TTableSizes ABefore, TTableSizes AAfter)
    : FGroupPath(ATable->GetGroupPathToRootGroup()),
      FControlID(ATable->ID()),
      FBefore(std::move(ABefore)),
      FAfter(std::move(AAfter)) {}

QString TTableSizesCmd::ToString() const { return QStringLiteral("TTableSizesCmd ") + Key(); }

void TTableSizesCmd::Apply(const TTableSizes& ASizes) {
  if (FPageWorker == nullptr) return;
  auto* table = qobject_cast<TFeskTable*>(FPageWorker->GetComByGroupIDPath(FGroupPath, FControlID, false));
  if (table == nullptr) RaiseOlvarError(QStringLiteral("Table not found: ") + Key());
  table->RestoreSizes(ASizes);
}

TTableEditRecorder::TTableEditRecorder(TFeskTable* ATable, bool ASizesOnly) : FTable(ATable) {
  FTable->BeginEditRecord(ASizesOnly);
}

TTableEditRecorder::~TTableEditRecorder() {
  try {
    FTable->EndEditRecord();
  } catch (const std::exception& e) {
    TLogger::GetInstance().Warn(QStringLiteral("Table edit not recorded: ") + QString::fromUtf8(e.what()));
  }
}

TTableSizeRecord::TTableSizeRecord(const QList<TFeskComponent*>& AComs) {
  for (TFeskComponent* com : AComs) {
    if (auto* table = qobject_cast<TFeskTable*>(com)) FBefore.append({table, TableXmlBytes(table)});
  }
}

std::unique_ptr<TCommandBase> TTableSizeRecord::Finish(std::unique_ptr<TCommandBase> APropertyCmd) {
  std::vector<std::unique_ptr<TCommandBase>> snapshots;
  for (const auto& [table, before] : FBefore) {
    const std::string after = TableXmlBytes(table);
    if (after != before) snapshots.push_back(std::make_unique<TTableSnapshotCmd>(table, before, after));
  }
  if (snapshots.empty()) return APropertyCmd;
  // Undo runs the array backwards: the sizes go back first, then the
  // snapshots restore the exact columns and rows; redo the other way round.
  auto array = std::make_unique<TCmdArray>();
  for (auto& snapshot : snapshots) array->AddCommand(std::move(snapshot));
  array->AddCommand(std::move(APropertyCmd));
  return array;
}

}  // namespace tavlo
