/*
 * Drives TUndoManager against a fake page worker and checks which commands run, in which order,
 * which are freed and how the page's modified flag ends up. Commands write a line into a string
 * list when undone or redone and count their live instances, so a test reads order from the list
 * and ownership from the counter. The fixture binds page "A" before a test body runs, because
 * recording with no bound page raises an error. Commands go to the manager as unique_ptr, so a raw
 * pointer kept by a test holds only while the manager keeps that command.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/undo_manager.h"
#include "support/fake_page_worker.h"
#include "foundation/errors.h"
#include "foundation/log_appenders.h"
#include "foundation/logger.h"
#include "foundation/ui_hooks.h"

namespace tavlo {
namespace {

// A command that writes "undo N" / "redo N" into a shared log and counts the
// live commands, so a test sees which were freed.
class LogCommand : public TCommandBase {
 public:
  // One count spans the whole process, subclasses included. It must be set to 0 before a test
  // reads it, which SetUp does for the fixture and the plain test does by hand.
  static inline int alive = 0;
  LogCommand(int id, QStringList* log, bool hasContent = true)
      : id_(id), log_(log), hasContent_(hasContent) {
    ++alive;
  }
  ~LogCommand() override { --alive; }
  bool HasContent() override { return hasContent_; }
  // Called by an undo, while UnExecute is called by a redo, the reverse of what the names suggest.
  // The failure check stands before the append, so a failing command leaves no line in the log.
  void Execute() override {
    if (failUndo) throw EOlvarError(QStringLiteral("Component not found."));
    log_->append(QStringLiteral("undo %1").arg(id_));
  }
  void UnExecute() override {
    // A standard exception here and an EOlvarError in Execute, so the manager has to cope with
    // both kinds.
    if (failRedo) throw std::runtime_error("lost");
    log_->append(QStringLiteral("redo %1").arg(id_));
  }
  QString ToString() const override { return QStringLiteral("LogCommand %1").arg(id_); }
  bool failUndo = false;
  bool failRedo = false;

 private:
  int id_;
  // Not owned. The destructor must not touch it, since the fixture's log is destroyed before the
  // manager that still holds commands.
  QStringList* log_;
  bool hasContent_;
};

class MemoryLog : public TAppender {
 public:
  // The name is the key by which the test takes the appender out of the logger again.
  MemoryLog() { SetName(QStringLiteral("undo-test")); }
  QStringList errors;

 protected:
  void DoAppend(const TLoggingEvent* event) override {
    // Lower levels are dropped, so the number of entries equals the number of reported errors.
    if (event->Level() == TLevel::Error()) errors << event->Msg();
  }
};

class RecordingToast : public IToast {
 public:
  QStringList texts;
  void ShowToast(const QString& text, bool, int) override { texts << text; }
};

// Members have to be public: the lambdas in the save mark table reach them through a plain
// reference to this class.
class UndoManagerTest : public ::testing::Test {
 public:
  void SetUp() override {
    LogCommand::alive = 0;
    manager = std::make_unique<TUndoManager>(&worker);
    // The link runs both ways, so a new manager has to be entered here too or the worker would
    // keep a pointer to a freed one.
    worker.undoManager = manager.get();
    manager->SetOnUndoHappened([this](TUndoManager* sender) {
      EXPECT_EQ(sender, manager.get());
      ++happened;
    });
    manager->SetPageID(QStringLiteral("A"));
  }

  // Records n commands numbered from first; returns the last one.
  LogCommand* Record(int n, int first = 1) {
    LogCommand* last = nullptr;
    for (int i = 0; i < n; ++i) {
      auto command = std::make_unique<LogCommand>(first + i, &log);
      // Taken before the move, which leaves command empty. The pointer dangles as soon as the
      // manager drops the command.
      last = command.get();
      manager->AddCommand(std::move(command));
    }
    return last;
  }
  void Undo(int n) {
    for (int i = 0; i < n; ++i) manager->Undo();
  }
  void Redo(int n) {
    for (int i = 0; i < n; ++i) manager->Redo();
  }
  // Saves as the main window does: marks, and the page is no longer modified.
  void Save() {
    manager->SetProjectSaveState();
    worker.pageModified = false;
  }
  // An edit after the save makes the page modified.
  void Touch() { worker.pageModified = true; }

  // Declared before the manager and so destroyed after it, because the manager keeps the worker's
  // address.
  test::FakePageWorker worker;
  std::unique_ptr<TUndoManager> manager;
  QStringList log;
  int happened = 0;
};

// After the hundredth record the stack holds commands 2 to 100, so 99 undos end with "undo 2" and
// nothing is left to take back.
TEST_F(UndoManagerTest, StackIsBoundedAndRecordingDropsTheRedoTail) {
  Record(100);
  TUndoPage* page = manager->CurrentPage();
  EXPECT_EQ(page->Count(), 99);
  EXPECT_EQ(page->Header(), 99);
  EXPECT_EQ(LogCommand::alive, 99);
  Undo(99);
  EXPECT_EQ(log.last(), "undo 2");  // the first command is gone
  EXPECT_FALSE(manager->GetCanUndo());

  log.clear();
  Redo(99);
  // Two undos bring the position from 99 to 97 with two commands ahead. Recording 500 frees those
  // two and adds itself, 97 + 1 = 98.
  Undo(2);
  EXPECT_TRUE(manager->GetCanRedo());
  Record(1, 500);
  EXPECT_FALSE(manager->GetCanRedo());
  EXPECT_EQ(page->Count(), 98);
  EXPECT_EQ(LogCommand::alive, 98);
  manager->Undo();
  EXPECT_EQ(log.last(), "undo 500");
}

TEST_F(UndoManagerTest, UndoAndRedoWithNothingToDoStillReport) {
  // Set to true first, so the false expected below can only come from the calls working the flag
  // out again.
  worker.pageModified = true;
  manager->Undo();
  manager->Redo();
  EXPECT_EQ(happened, 2);
  EXPECT_TRUE(log.isEmpty());
  // Never saved: position 0 is the saved position, so the page counts as unchanged.
  EXPECT_FALSE(worker.pageModified);
}

// The flag is false only if the position equals the save mark and the page has no special change.
// Touch raises it before the last undo or redo of a case, so a stale value can't pass for a
// computed one.
TEST_F(UndoManagerTest, SaveMarkDecidesTheModifiedFlag) {
  struct Case {
    const char* name;
    std::function<void(UndoManagerTest&)> steps;
    bool specialModified;
    bool modifiedAfter;
  };
  // In the two cases with about a hundred commands the oldest ones fall off the stack, and
  // position 0 then no longer counts as the saved state.
  const std::vector<Case> cases = {
      {"save at 5, undo 2, redo 2",
       [](UndoManagerTest& t) { t.Record(5); t.Save(); t.Undo(2); t.Touch(); t.Redo(2); }, false,
       false},
      {"the same with a page-level change",
       [](UndoManagerTest& t) { t.Record(5); t.Save(); t.Undo(2); t.Touch(); t.Redo(2); }, true,
       true},
      {"save at 5, undo 2, record",
       [](UndoManagerTest& t) {
         // Positions run 5, 3, then 4 after recording, which frees commands 4 and 5. The later
         // steps go 3, 4, 1, 4, and the saved position 5 can't be reached again.
         t.Record(5); t.Save(); t.Undo(2); t.Record(1, 10); t.Touch();
         t.Undo(1); t.Redo(1); t.Undo(3); t.Redo(3);
       },
       false, true},
      {"save empty, record 3, undo 3",
       [](UndoManagerTest& t) { t.Save(); t.Record(3); t.Touch(); t.Undo(3); }, false, false},
      {"save empty, record 100, undo 99",
       [](UndoManagerTest& t) { t.Save(); t.Record(100); t.Touch(); t.Undo(99); }, false, true},
      {"save at 2 of 100, the mark dropped",
       [](UndoManagerTest& t) { t.Record(2); t.Save(); t.Record(99, 3); t.Touch(); t.Undo(99); },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Frees the last case's commands before SetUp zeroes the counter; the other way round it would
    // drop below zero.
    manager.reset();
    SetUp();
    // The worker is shared by all cases, so both of its flags are set anew for each one.
    worker.pageModified = false;
    worker.pageSpecialModified = c.specialModified;
    c.steps(*this);
    EXPECT_EQ(worker.pageModified, c.modifiedAfter);
  }
}

TEST_F(UndoManagerTest, DisabledRecordingFreesAndRefuses) {
  Record(2);
  manager->SetEnable(false);
  // The manager still takes ownership and destroys the command at once, so the count stays at 2.
  Record(1, 3);
  EXPECT_EQ(LogCommand::alive, 2);
  // False although two commands are on the stack. Undo then does nothing and doesn't even report,
  // unlike an undo on an empty stack.
  EXPECT_FALSE(manager->GetCanUndo());
  manager->Undo();
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(happened, 0);
  // Empty commands never reach the stack.
  manager->SetEnable(true);
  manager->AddCommand(std::make_unique<LogCommand>(9, &log, false));
  EXPECT_EQ(manager->CurrentPage()->Count(), 2);
  EXPECT_EQ(LogCommand::alive, 2);
  // Binding the empty identifier keeps stack and state; a page turns recording on.
  manager->SetEnable(false);
  manager->SetPageID(QString());
  EXPECT_FALSE(manager->Enable());
  EXPECT_EQ(manager->GetPageID(), "A");
  // Binding the same page again is enough to turn recording on, and its two commands are still
  // there.
  manager->SetPageID(QStringLiteral("A"));
  EXPECT_TRUE(manager->GetCanUndo());
}

// Binding an unknown identifier starts an empty stack, and going back finds the old one. The undo
// on "A" leaves the position of "B" at 1.
TEST_F(UndoManagerTest, PagesKeepSeparateStacks) {
  Record(2, 1);
  manager->SetPageID(QStringLiteral("B"));
  EXPECT_FALSE(manager->GetCanUndo());
  Record(1, 20);
  manager->SetPageID(QStringLiteral("A"));
  manager->Undo();
  EXPECT_EQ(log, QStringList({"undo 2"}));
  EXPECT_EQ(manager->FindPage(QStringLiteral("B"))->Header(), 1);
  manager.reset();
  EXPECT_EQ(LogCommand::alive, 0);
}

TEST_F(UndoManagerTest, AFailingCommandEmptiesOnlyItsStackAndSaysSo) {
  auto appender = std::make_shared<MemoryLog>();
  TLogger::GetInstance().AddAppender(appender);
  RecordingToast toast;
  SetToast(&toast);

  manager->SetPageID(QStringLiteral("B"));
  Record(1, 20);
  manager->SetPageID(QStringLiteral("A"));
  Record(2);
  // Clears the modified flag, so the true found after the failure comes from the failure itself.
  Save();
  // Indexes start at 0, so this is command 2, the next to be undone. The cast holds because the
  // fixture records only LogCommand objects here.
  static_cast<LogCommand*>(manager->CurrentPage()->Command(1))->failUndo = true;
  manager->Undo();
  EXPECT_EQ(manager->CurrentPage()->Count(), 0);
  EXPECT_FALSE(manager->GetCanUndo());
  EXPECT_EQ(manager->FindPage(QStringLiteral("B"))->Count(), 1);
  EXPECT_EQ(happened, 1);
  ASSERT_EQ(appender->errors.size(), 1);
  EXPECT_TRUE(appender->errors[0].contains("LogCommand 2")) << appender->errors[0].toStdString();
  EXPECT_TRUE(appender->errors[0].contains("Component not found.")) << appender->errors[0].toStdString();
  ASSERT_EQ(toast.texts.size(), 1);
  EXPECT_TRUE(toast.texts[0].contains("Component not found."));
  EXPECT_TRUE(worker.pageModified);
  // The stack is empty at position 0 but the page differs from the saved file.
  manager->Undo();
  EXPECT_TRUE(worker.pageModified);

  // A failing redo does the same.
  Record(1, 30);
  manager->Undo();
  // With one command recorded and undone the position is 0, so index 0 is what the redo applies.
  static_cast<LogCommand*>(manager->CurrentPage()->Command(0))->failRedo = true;
  manager->Redo();
  EXPECT_EQ(manager->CurrentPage()->Count(), 0);
  EXPECT_EQ(appender->errors.size(), 2);

  // The toast is a local object and the logger is shared by the whole process, so both are
  // detached before they go out of scope.
  SetToast(nullptr);
  TLogger::GetInstance().RemoveAppender(appender->GetName());
}

TEST(UndoManager, NeedsAWorkerAndABoundPage) {
  try {
    TUndoManager manager(nullptr);
    FAIL() << "no error";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), "\"Worker\" not a TFeskPageWorker object.");
  }
  test::FakePageWorker worker;
  TUndoManager manager(&worker);
  QStringList log;
  LogCommand::alive = 0;
  try {
    // The command is lost when the call throws: the unique_ptr frees it, and the count returns to
    // 0.
    manager.AddCommand(std::make_unique<LogCommand>(1, &log));
    FAIL() << "no error";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), "The undo page is null.");
  }
  EXPECT_EQ(LogCommand::alive, 0);
  EXPECT_EQ(manager.GetPageID(), "");
  manager.SetPageID("P");
  auto command = std::make_unique<LogCommand>(1, &log);
  LogCommand* recorded = command.get();
  manager.AddCommand(std::move(command));
  // Recording also hands the command the manager's worker.
  EXPECT_EQ(recorded->PageWorker(), &worker);
}

TEST(UndoManager, ParseKeySplitsPathAndID) {
  struct Case {
    QString key, path, id;
    bool raises;
  };
  const std::vector<Case> cases = {
      {"G2,G1|B1", "G2,G1", "B1", false},
      {"|B1", "", "B1", false},
      {"G1|", "G1", "", false},
      {"no bar", "", "-1", true},
      {"", "", "-1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    // Filled beforehand to show that a key without a bar still overwrites both results, with an
    // empty path and "-1", before it raises.
    QString path = "old", id = "old";
    bool raised = false;
    try {
      TCommandBase::ParseKey(c.key, path, id);
    } catch (const EOlvarError&) {
      raised = true;
    }
    EXPECT_EQ(raised, c.raises);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(id, c.id);
  }
}


// A command that, while taken back or applied again, does what a user's edit
// would record (as selecting inside a closed group opens it).
class StepRecordingCommand : public LogCommand {
 public:
  StepRecordingCommand(int id, QStringList* log, TUndoManager* manager) : LogCommand(id, log), manager_(manager) {}
  void Execute() override {
    LogCommand::Execute();
    // Runs inside the manager's own Undo, so AddCommand has to accept a call while a step is under
    // way.
    manager_->AddCommand(std::make_unique<LogCommand>(900, &scratch_));
  }
  void UnExecute() override {
    LogCommand::UnExecute();
    manager_->AddCommand(std::make_unique<LogCommand>(901, &scratch_));
  }

 private:
  // Not owned. The manager owns this command and so outlives it.
  TUndoManager* manager_;
  QStringList scratch_;
};

TEST_F(UndoManagerTest, WhatACommandRecordsWhileUndoneOrRedoneIsNoNewStep) {
  Record(1, 1);
  manager->AddCommand(std::make_unique<StepRecordingCommand>(2, &log, manager.get()));
  Record(1, 3);
  TUndoPage* page = manager->CurrentPage();
  // Undoing 3 and 2 moves the position from 3 to 1. Had command 900 been taken as a new step, it
  // would have cut off the redo tail and Redo(2) would find nothing.
  Undo(2);
  EXPECT_EQ(log, (QStringList{"undo 3", "undo 2"}));
  EXPECT_EQ(page->Count(), 3) << "the redo tail stays";
  EXPECT_EQ(page->Header(), 1);
  EXPECT_EQ(LogCommand::alive, 3);
  Redo(2);
  EXPECT_EQ(log, (QStringList{"undo 3", "undo 2", "redo 2", "redo 3"}));
  EXPECT_EQ(page->Count(), 3);
  EXPECT_EQ(page->Header(), 3);
  // Outside a step recording goes on as before.
  Record(1, 4);
  EXPECT_EQ(page->Count(), 4);
}

}  // namespace
}  // namespace tavlo
