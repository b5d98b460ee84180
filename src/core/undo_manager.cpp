/*
 * Records page changes as commands and steps back and forth through them, with one stack for each
 * page identifier. A page must be bound with SetPageID before a command with content can be
 * recorded; the manager then hands the command its worker and passes it to the current stack. Undo
 * and Redo share Step, which blocks recording while a command runs and turns an exception into a
 * log entry and a notice. Each stack also remembers which command was on top at the last save, so
 * that stepping back to that point can clear the page's modified flag.
 */
#include "core/undo_manager.h"

#include <typeinfo>

#include "core/page_worker_interfaces.h"
#include "foundation/assertions.h"
#include "foundation/debug_hooks.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/ui_hooks.h"

namespace tavlo {

namespace {

const QString kNotAWorker = QStringLiteral("\"Worker\" not a TFeskPageWorker object.");

QString ErrorText(const std::exception& error) {
  // The program's own exceptions carry their text as a QString, so it is taken directly instead of
  // through what().
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  return QString::fromUtf8(error.what());
}

}  // namespace

// ---------------------------------------------------------------- TCommandBase

void TCommandBase::SetPageWorker(IFeskPageWorker* Worker) {
  if (Worker == nullptr) RaiseOlvarError(kNotAWorker);
  FPageWorker = Worker;
}

QString TCommandBase::ToString() const {
  return QString::fromLatin1(typeid(*this).name());
}

void TCommandBase::ParseKey(const QString& Key, QString& GroupPath, QString& ControlID) {
  GroupPath.clear();
  ControlID.clear();
  const qsizetype bar = Key.indexOf(u'|');
  if (bar < 0) {
    ControlID = QStringLiteral("-1");
    RaiseOlvarError(QStringLiteral("Invalid component key \"%1\".").arg(Key));
  }
  GroupPath = Key.left(bar);
  const qsizetype next = Key.indexOf(u'|', bar + 1);
  // Anything after a second bar is ignored: "3,7|12|x" gives the path "3,7" and the ID "12".
  ControlID = next < 0 ? Key.mid(bar + 1) : Key.mid(bar + 1, next - bar - 1);
}

// ------------------------------------------------------------------- TUndoPage

TUndoPage::TUndoPage(QString APageID) : FPageID(std::move(APageID)) {}

TUndoPage::~TUndoPage() = default;

void TUndoPage::FreeCommandAt(size_t index) {
  // The mark must go before the command is freed. A stale pointer could later equal the address of
  // a new command and make an unsaved page look saved.
  if (FCmdList[index].get() == FLastCommand) {
    FLastCommand = nullptr;
    FLastCommandOverflow = true;
  }
  FCmdList.erase(FCmdList.begin() + static_cast<std::ptrdiff_t>(index));
}

void TUndoPage::AddCommand(std::unique_ptr<TCommandBase> CmdBase) {
  while (Count() > FHeader) FreeCommandAt(FCmdList.size() - 1);
  // The redo tail is gone by now, so the new command lands exactly at index FHeader and the
  // increment counts it as applied.
  FCmdList.push_back(std::move(CmdBase));
  ++FHeader;
  if (Count() > kMaxCommands) {
    // A mark taken at position 0 can no longer be reached either once the
    // oldest change is gone.
    if (FLastCommand == nullptr) FLastCommandOverflow = true;
    FreeCommandAt(0);
    // Every remaining command moved down one index. With 99 applied commands, an append makes both
    // counts 100, and dropping the oldest brings both back to 99.
    --FHeader;
  }
}

void TUndoPage::Undo() {
  if (FHeader == 0) return;
  // FHeader counts applied commands, so the last one sits one below it: at 3, the command at index
  // 2 is taken back. Redo runs the command at FHeader and advances only afterwards.
  --FHeader;
  try {
    FCmdList[static_cast<size_t>(FHeader)]->Execute();
  } catch (...) {
    // Frees the failed command as well, which is possible because its call has already been left
    // by the exception.
    ClearAfterFailure();
    throw;
  }
}

void TUndoPage::Redo() {
  if (Count() == FHeader) return;
  try {
    FCmdList[static_cast<size_t>(FHeader)]->UnExecute();
  } catch (...) {
    ClearAfterFailure();
    throw;
  }
  ++FHeader;
}

void TUndoPage::Clear() {
  while (!FCmdList.empty()) FreeCommandAt(FCmdList.size() - 1);
  FHeader = 0;
}

void TUndoPage::ClearAfterFailure() {
  Clear();
  FLastCommand = nullptr;
  // Set even when no marked command was freed. Otherwise a mark at position 0 would make the
  // emptied stack count as saved.
  FLastCommandOverflow = true;
}

bool TUndoPage::IsSaveState() const {
  const TCommandBase* current = FHeader == 0 ? nullptr : Command(FHeader - 1);
  // A null mark has two meanings, told apart by the overflow flag: saved with nothing applied, or
  // a saved position that can no longer be reached. Only the first matches an FHeader of 0.
  return current == FLastCommand && (FLastCommand != nullptr || !FLastCommandOverflow);
}

void TUndoPage::MarkSaveState() {
  FLastCommandOverflow = false;
  FLastCommand = nullptr;
  if (!FCmdList.empty() && FHeader > 0) FLastCommand = Command(FHeader - 1);
}

// ---------------------------------------------------------------- TUndoManager

TUndoManager::TUndoManager(IFeskPageWorker* Worker) {
  SetPageWorker(Worker);
}

TUndoManager::~TUndoManager() {
  qDeleteAll(FDictionary);
}

void TUndoManager::SetPageWorker(IFeskPageWorker* Worker) {
  if (Worker == nullptr) RaiseOlvarError(kNotAWorker);
  FPageWorker = Worker;
}

void TUndoManager::AddCommand(std::unique_ptr<TCommandBase> CmdBase) {
  AssertTrue(CmdBase != nullptr, QStringLiteral("No command to record."));
  if (!FEnable || FIsStepping) return;
  if (!CmdBase->HasContent()) return;
  if (FCurrentPage == nullptr) RaiseOlvarError(QStringLiteral("The undo page is null."));
  DebugCheckObject(CmdBase.get());
  // The worker is bound at recording, before the stack takes ownership and the local pointer
  // becomes empty.
  CmdBase->SetPageWorker(FPageWorker);
  FCurrentPage->AddCommand(std::move(CmdBase));
}

void TUndoManager::Step(bool isUndo) {
  if (FCurrentPage == nullptr || !FEnable) return;
  const int header = FCurrentPage->Header();
  const bool canStep = isUndo ? FCurrentPage->CanUndo() : FCurrentPage->CanRedo();
  // The text is taken before the step, because a failing command is freed together with its stack.
  const QString command =
      canStep ? FCurrentPage->Command(isUndo ? header - 1 : header)->ToString() : QString();
  QString failure;
  bool failed = false;
  // The former value is restored afterwards, so a step started from within a running command does
  // not switch recording back on for the outer one.
  const bool wasStepping = FIsStepping;
  FIsStepping = true;
  try {
    if (isUndo) {
      FCurrentPage->Undo();
    } else {
      FCurrentPage->Redo();
    }
  } catch (const std::exception& error) {
    failed = true;
    failure = ErrorText(error);
  } catch (...) {
    failed = true;
    failure = QStringLiteral("UnKnown Error.");
  }
  // Reset before the event fires, so a handler may record commands again.
  FIsStepping = wasStepping;
  if (failed) {
    // The stack is gone and the page is half changed: say so, and keep the
    // page modified so that closing asks before the change is lost.
    TLogger::GetInstance().Error(QStringLiteral("%1 of %2 on page %3 failed: %4")
                                     .arg(isUndo ? QStringLiteral("Undo") : QStringLiteral("Redo"),
                                          command, FCurrentPage->PageID(), failure));
    const QString title = MessageStrs()[isUndo ? TFeskMessageID::msgUndo : TFeskMessageID::msgRedo];
    ShowToast(title.isEmpty() ? failure : title + QStringLiteral(": ") + failure, true, 0);
    FPageWorker->SetCurrentPageIsModified(true);
  }
  if (FOnUndoHappened) FOnUndoHappened(this);
  // Skipped after a failure, so the modified flag set above stays.
  if (!failed) CheckSaveState();
}

void TUndoManager::Undo() {
  Step(true);
}

void TUndoManager::Redo() {
  Step(false);
}

void TUndoManager::CheckSaveState() {
  if (FCurrentPage == nullptr || !FCurrentPage->IsSaveState()) return;
  // This only ever clears the flag. A page marked as specially modified keeps it even at the saved
  // position.
  if (!FPageWorker->GetCurrentPageIsSpecialModified()) FPageWorker->SetCurrentPageIsModified(false);
}

bool TUndoManager::GetCanUndo() const {
  return FCurrentPage != nullptr && FCurrentPage->CanUndo() && FEnable;
}

bool TUndoManager::GetCanRedo() const {
  return FCurrentPage != nullptr && FCurrentPage->CanRedo() && FEnable;
}

QString TUndoManager::GetPageID() const {
  return FCurrentPage == nullptr ? QString() : FCurrentPage->PageID();
}

void TUndoManager::SetPageID(const QString& Value) {
  if (Value.isEmpty()) return;
  // operator[] inserts a null entry for an unknown page, and the next line fills it through the
  // reference.
  TUndoPage*& page = FDictionary[Value];
  if (page == nullptr) page = new TUndoPage(Value);
  FCurrentPage = page;
  FEnable = true;
}

TUndoPage* TUndoManager::FindPage(const QString& PageID) const {
  // value() inserts nothing, so asking for an unknown page leaves no null entry for
  // SetProjectSaveState to run into.
  return FDictionary.value(PageID, nullptr);
}

void TUndoManager::Clear() {
  if (FCurrentPage != nullptr && FEnable) FCurrentPage->Clear();
}

void TUndoManager::SetProjectSaveState() {
  // as_const keeps the loop from detaching the shared hash.
  for (TUndoPage* page : std::as_const(FDictionary)) page->MarkSaveState();
}

}  // namespace tavlo
