#pragma once

#include <QHash>
#include <QtAlgorithms>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tavlo {

class IFeskPageWorker;

// One recorded change of a page. Beware the direction of the names: Execute
// takes the change back (it runs on Undo), UnExecute applies it again (Redo).
// Commands address components by key ("group path|ID", see ParseKey), never
// by pointer, because undo and redo delete and re-create components.
class TCommandBase {
 public:
  TCommandBase() = default;
  virtual ~TCommandBase() = default;
  TCommandBase(const TCommandBase&) = delete;
  TCommandBase& operator=(const TCommandBase&) = delete;

  virtual bool HasContent() { return GetContentCount() != 0; }
  virtual int GetContentCount() { return 0; }
  // Binds the command to its editor; raises "\"Worker\" not a TFeskPageWorker
  // object." for none. Composite commands bind their children too.
  virtual void SetPageWorker(IFeskPageWorker* Worker);
  virtual void Execute() = 0;
  virtual void UnExecute() = 0;
  // The text form for the log.
  virtual QString ToString() const;

  IFeskPageWorker* PageWorker() const { return FPageWorker; }

  // Splits a key at "|" into the group path (comma-separated group IDs from the
  // outermost, the root group left out) and the component ID. Both are emptied
  // first; a key without "|" leaves the path empty, sets the ID to "-1" and
  // raises EOlvarError.
  static void ParseKey(const QString& Key, QString& GroupPath, QString& ControlID);

 protected:
  IFeskPageWorker* FPageWorker = nullptr;
};

// The command stack of one page: FHeader commands are applied, those from
// FHeader on can be redone. Holds at most 99 commands after an append.
class TUndoPage {
 public:
  static constexpr int kMaxCommands = 99;

  explicit TUndoPage(QString APageID);
  ~TUndoPage();

  const QString& PageID() const { return FPageID; }
  int Header() const { return FHeader; }
  int Count() const { return static_cast<int>(FCmdList.size()); }
  bool CanUndo() const { return FHeader != 0; }
  bool CanRedo() const { return Count() != FHeader; }
  TCommandBase* Command(int index) const { return FCmdList[static_cast<size_t>(index)].get(); }

  // Takes ownership; drops the redo tail and, past the bound, the oldest command.
  void AddCommand(std::unique_ptr<TCommandBase> CmdBase);
  // Takes one command back or applies it again. When the command raises, the
  // whole stack is cleared and the error goes on to the caller.
  void Undo();
  void Redo();
  void Clear();
  bool IsSaveState() const;
  void MarkSaveState();

 private:
  // Removes the command at index and frees it, losing the save mark with it.
  void FreeCommandAt(size_t index);
  // A failed command leaves the page in a state no position describes.
  void ClearAfterFailure();

  QString FPageID;
  std::vector<std::unique_ptr<TCommandBase>> FCmdList;
  int FHeader = 0;
  TCommandBase* FLastCommand = nullptr;  // the save mark; not owned
  bool FLastCommandOverflow = false;
};

// The undo and redo stacks of one editor, one per page identifier, kept for
// the editor's life.
class TUndoManager {
 public:
  // Raises "\"Worker\" not a TFeskPageWorker object." for none.
  explicit TUndoManager(IFeskPageWorker* Worker);
  ~TUndoManager();
  TUndoManager(const TUndoManager&) = delete;
  TUndoManager& operator=(const TUndoManager&) = delete;

  // Takes ownership in every case. An empty command, or any command while
  // recording is off or an undo or redo runs, is freed. Raises "The undo page is null." before a page
  // is bound; the command is then freed unrecorded.
  void AddCommand(std::unique_ptr<TCommandBase> CmdBase);
  // Take back or apply again one command of the current page, then fire
  // OnUndoHappened (even when nothing was done) and check the save state. A
  // command that raises empties its page's stack, is logged as an error and
  // shown as a short notice, and leaves the page modified.
  void Undo();
  void Redo();
  bool GetCanUndo() const;
  bool GetCanRedo() const;
  bool Enable() const { return FEnable; }
  // While off, AddCommand frees what it gets and Undo/Redo do nothing.
  void SetEnable(bool Value) { FEnable = Value; }
  QString GetPageID() const;  // test seam: kept for the tests.
  // Binds (creating on first use) the stack of a page and turns recording on;
  // the empty identifier changes nothing.
  void SetPageID(const QString& Value);
  // Stacks stay until the manager goes; kept for the callers.
  void ReleasePage(const QString& PageID) {}
  void Clear();
  // Marks every stack's current position as saved.
  void SetProjectSaveState();

  void SetOnUndoHappened(std::function<void(TUndoManager* Sender)> AEvent) {
    FOnUndoHappened = std::move(AEvent);
  }
  TUndoPage* CurrentPage() const { return FCurrentPage; }
  TUndoPage* FindPage(const QString& PageID) const;

 private:
  void SetPageWorker(IFeskPageWorker* Worker);
  void Step(bool isUndo);
  void CheckSaveState();

  QHash<QString, TUndoPage*> FDictionary;  // owned
  TUndoPage* FCurrentPage = nullptr;
  IFeskPageWorker* FPageWorker = nullptr;
  bool FEnable = true;
  // Set while a command is taken back or applied again: what that command does
  // is no new step, and recording it would free the redo tail, the running
  // command included.
  bool FIsStepping = false;
  std::function<void(TUndoManager* Sender)> FOnUndoHappened;
};

}  // namespace tavlo
