/*
 * Registers recording handlers with a form UI manager, runs passes of mouse and key events and
 * compares the order in which names reach the log. Recorder is the handler object: a hook binds
 * its address and one method, so two hooks made separately count as the same when both match. A
 * pass goes from the newest registration to the oldest, with a priority handler of mouse-down
 * last. During a pass a handler may unhook others, throw or change the key.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "toolkit/form_ui_manager.h"

using namespace tavlo;

namespace {

struct Recorder {
  Recorder(std::vector<QString>* l, const char* n) : log(l), name(QString::fromLatin1(n)) {}
  std::vector<QString>* log;
  QString name;
  TFormUIManager* manager = nullptr;
  bool raise = false;
  // Unhooked from inside MouseDown, while the manager is still running its pass; manager must be
  // set when this list is not empty.
  std::vector<TFormUIManager::TMouseHook> toRemove;
  void MouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float, float) {
    log->push_back(name);
    for (const auto& h : toRemove) manager->UnHookMouseDown(h);
    if (raise) throw std::runtime_error("handler failed");
  }
  void KeyDown(QObject*, quint16& key, QChar&, Qt::KeyboardModifiers) {
    log->push_back(name + QString::number(key));
    key = 0;
  }
  TFormUIManager::TMouseHook Hook() { return MakeHook<TMouseEvent>(this, &Recorder::MouseDown); }
};

}  // namespace

TEST(FormUIManager, RunsNewestFirstAndPriorityLast) {
  std::vector<QString> log;
  TFormUIManager m;
  Recorder a{&log, "A"}, b{&log, "B"}, c{&log, "C"}, p{&log, "P"};
  m.HookMouseDown(a.Hook());
  m.HookMouseDown(b.Hook());
  m.HookMouseDown(c.Hook());
  m.HookMouseDown(p.Hook(), /*IsPriority=*/true);
  m.HookMouseDown(a.Hook());  // once only
  EXPECT_EQ(m.MouseDownCount(), 4);
  m.ExecHookMouseDown(Qt::LeftButton, {}, 1, 2);
  EXPECT_EQ(log, (std::vector<QString>{"C", "B", "A", "P"}));

  // Priority is not honoured for mouse-up.
  log.clear();
  m.HookMouseUp(a.Hook());
  m.HookMouseUp(p.Hook(), true);
  m.ExecHookMouseUp(Qt::LeftButton, {}, 0, 0);
  EXPECT_EQ(log, (std::vector<QString>{"P", "A"}));
}

TEST(FormUIManager, RaisingHandlerEndsThePassQuietly) {
  std::vector<QString> log;
  TFormUIManager m;
  Recorder a{&log, "A"}, b{&log, "B"}, c{&log, "C"};
  b.raise = true;
  // The loop takes pointers because a hook binds the object's address: copies would be other
  // handlers.
  for (auto* r : {&a, &b, &c}) m.HookMouseDown(r->Hook());
  EXPECT_NO_THROW(m.ExecHookMouseDown(Qt::LeftButton, {}, 0, 0));
  EXPECT_EQ(log, (std::vector<QString>{"C", "B"}));
}

TEST(FormUIManager, RemovalDuringPassAndIdentity) {
  std::vector<QString> log;
  TFormUIManager m;
  Recorder a{&log, "A"}, b{&log, "B"}, c{&log, "C"}, d{&log, "D"};
  // D (run first) removes B and C: the next index lies beyond the shortened list.
  d.manager = &m;
  d.toRemove = {b.Hook(), c.Hook()};
  for (auto* r : {&a, &b, &c, &d}) m.HookMouseDown(r->Hook());
  m.ExecHookMouseDown(Qt::LeftButton, {}, 0, 0);
  // Four handlers run from index 3 down. After D only A and D are left, so index 2 is out of range
  // and the pass ends without A.
  EXPECT_EQ(log, (std::vector<QString>{"D"}));
  EXPECT_EQ(m.MouseDownCount(), 2);

  // The same method of two objects is two handlers; a method of another kind is distinct too.
  TFormUIManager n;
  n.HookKeyDown(MakeHook<TKeyEvent>(&a, &Recorder::KeyDown));
  n.HookKeyDown(MakeHook<TKeyEvent>(&b, &Recorder::KeyDown));
  n.HookKeyDown(MakeHook<TKeyEvent>(&a, &Recorder::KeyDown));
  EXPECT_EQ(n.KeyDownCount(), 2);
  log.clear();
  quint16 key = 13;
  QChar ch;
  n.ExecHookKeyDown(key, ch, {});
  // Key is passed by reference: B cleared it for A and for the caller.
  EXPECT_EQ(log, (std::vector<QString>{"B13", "A0"}));
  EXPECT_EQ(key, 0);
  n.UnHookKeyDown(MakeHook<TKeyEvent>(&c, &Recorder::KeyDown));  // not registered: nothing happens
  EXPECT_EQ(n.KeyDownCount(), 2);
}

TEST(FormUIManager, StopHookSuspendsPassesAndSomeRegistrations) {
  std::vector<QString> log;
  TFormUIManager m;
  Recorder a{&log, "A"};
  m.SetIsStopHook(true);
  // While stopped, a mouse-down registration is refused together with its stop flag, but the
  // mouse-up one below is accepted with its flag.
  m.HookMouseDown(a.Hook(), false, true);
  m.HookMouseUp(a.Hook(), false, true);
  EXPECT_EQ(m.MouseDownCount(), 0);
  EXPECT_EQ(m.MouseUpCount(), 1);
  EXPECT_FALSE(m.StopMainMouseDown());
  EXPECT_TRUE(m.StopMainMouseUp());
  m.ExecHookMouseUp(Qt::LeftButton, {}, 0, 0);
  m.ExecHookMouseMove({}, 7, 8);
  EXPECT_TRUE(log.empty());
  // A stopped manager does not even note the pointer's position.
  EXPECT_EQ(m.GlobalX(), 0);
  m.SetIsStopHook(false);
  m.ExecHookMouseMove({}, 7, 8);
  EXPECT_EQ(m.GlobalX(), 7);
  EXPECT_EQ(m.GlobalY(), 8);
}
