/*
 * Keeps one list of hooks per kind of window event and calls them when the matching ExecHook
 * method is run. Hooking ignores duplicates and records the caller's StopMain wish only when the
 * hook is really added. All dispatch goes through Run, which does nothing while isStopHook_ is
 * set. FormUIManagerOf picks the manager: a dialog has its own, and other widgets share the one in
 * the root object.
 */
#include "toolkit/form_ui_manager.h"

#include <algorithm>

#include "toolkit/dialog_form.h"

namespace tavlo {

// Returns false for a hook that is already listed, which keeps callers from changing the stop
// flag. Run starts at the back, so an entry put at the front is called last: adding C in front of
// A, B gives the order B, A, C.
template <typename H>
bool TFormUIManager::Add(List<H>& list, const H& h, bool atFront) {
  const bool known = std::any_of(list.begin(), list.end(), [&](const auto& e) { return e->SameAs(h); });
  if (known) return false;
  auto entry = std::make_shared<H>(h);
  if (atFront) {
    list.insert(list.begin(), std::move(entry));
  } else {
    list.push_back(std::move(entry));
  }
  return true;
}

// Drops every entry that matches; a hook that was never added is simply ignored.
template <typename H>
void TFormUIManager::Remove(List<H>& list, const H& h) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e->SameAs(h); }), list.end());
}

// Newest first, by index, so a handler may remove itself or ones already called.
// A raising handler ends the pass; the window never sees the exception.
template <typename H, typename... Args>
void TFormUIManager::Run(const List<H>& list, Args&&... args) {
  if (isStopHook_) return;
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    // The list is the live one and may have shrunk. If the handler at index 2 of three removes
    // them all, index 1 is no longer below the size 0 and the pass ends.
    if (i >= static_cast<int>(list.size())) return;
    std::shared_ptr<H> entry = list[static_cast<size_t>(i)];  // survives removal during the call
    try {
      // Forwarding in a loop is harmless here because the ExecHook methods pass named variables,
      // so nothing is moved away after the first handler.
      entry->Call(nullptr, std::forward<Args>(args)...);
    } catch (...) {
      return;
    }
  }
}

void TFormUIManager::HookMouseDown(const TMouseHook& h, bool IsPriority, bool StopMain, bool) {
  if (isStopHook_) return;
  if (Add(mouseDownEvents_, h, IsPriority)) stopMainMouseDown_ = StopMain;
}

// Mouse-up, move and wheel hooks are accepted even while isStopHook_ is set, unlike the others,
// but Run calls none until it is cleared. The unnamed priority argument has no effect: new hooks
// go to the back.
void TFormUIManager::HookMouseUp(const TMouseHook& h, bool, bool StopMain, bool) {
  if (Add(mouseUpEvents_, h, false)) stopMainMouseUp_ = StopMain;
}

void TFormUIManager::HookMouseMove(const TMouseMoveHook& h, bool, bool StopMain, bool) {
  if (Add(mouseMoveEvents_, h, false)) stopMainMouseMove_ = StopMain;
}

void TFormUIManager::HookMouseWheel(const TMouseWheelHook& h, bool, bool StopMain, bool) {
  if (Add(mouseWheelEvents_, h, false)) stopMainMouseWheel_ = StopMain;
}

void TFormUIManager::HookKeyDown(const TKeyHook& h, bool, bool StopMain, bool) {
  if (isStopHook_) return;
  if (Add(keyDownEvents_, h, false)) stopMainKeyDown_ = StopMain;
}

void TFormUIManager::HookKeyUp(const TKeyHook& h, bool, bool StopMain, bool) {
  if (isStopHook_) return;
  if (Add(keyUpEvents_, h, false)) stopMainKeyUp_ = StopMain;
}

void TFormUIManager::HookFormResize(const TNotifyHook& h, bool IsPriority, bool StopMain, bool) {
  if (isStopHook_) return;
  if (Add(formResizeEvents_, h, IsPriority)) stopFormMainResize_ = StopMain;
}

// Unhooking does not look at isStopHook_, so an owner can withdraw its hooks at any time, even
// from inside a running handler.
void TFormUIManager::UnHookMouseDown(const TMouseHook& h) { Remove(mouseDownEvents_, h); }
void TFormUIManager::UnHookMouseUp(const TMouseHook& h) { Remove(mouseUpEvents_, h); }
void TFormUIManager::UnHookMouseMove(const TMouseMoveHook& h) { Remove(mouseMoveEvents_, h); }
void TFormUIManager::UnHookMouseWheel(const TMouseWheelHook& h) { Remove(mouseWheelEvents_, h); }
void TFormUIManager::UnHookKeyDown(const TKeyHook& h) { Remove(keyDownEvents_, h); }
void TFormUIManager::UnHookKeyUp(const TKeyHook& h) { Remove(keyUpEvents_, h); }
void TFormUIManager::UnHookFormResize(const TNotifyHook& h) { Remove(formResizeEvents_, h); }

void TFormUIManager::ExecHookMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y) {
  Run(mouseDownEvents_, button, shift, x, y);
}

void TFormUIManager::ExecHookMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y) {
  Run(mouseUpEvents_, button, shift, x, y);
}

void TFormUIManager::ExecHookMouseMove(Qt::KeyboardModifiers shift, float x, float y) {
  // Run makes the same check, but too late for the position: without this line the stored
  // coordinates would change while hooks are stopped.
  if (isStopHook_) return;
  globalX_ = x;
  globalY_ = y;
  Run(mouseMoveEvents_, shift, x, y);
}

void TFormUIManager::ExecHookMouseWheel(Qt::KeyboardModifiers shift, int wheelDelta, bool& handled) {
  // Run does not look at handled, so setting it does not keep the older hooks from being called.
  Run(mouseWheelEvents_, shift, wheelDelta, handled);
}

void TFormUIManager::ExecHookKeyDown(quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift) {
  Run(keyDownEvents_, key, keyChar, shift);
}

void TFormUIManager::ExecHookKeyUp(quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift) {
  Run(keyUpEvents_, key, keyChar, shift);
}

void TFormUIManager::ExecHookFormResize() { Run(formResizeEvents_); }

TRootUI& GetRootUI() {
  // Created on the first call and shared by all later ones; C++ guarantees that this happens once
  // even with several threads.
  static TRootUI root;
  return root;
}

TFormUIManager& FormUIManagerOf(QWidget* form) {
  // qobject_cast gives null for a null form as well as for other widgets, so both end up with the
  // root manager.
  if (auto* dialog = qobject_cast<TFrmDialogBase*>(form)) return dialog->FormUIManager();
  return GetRootUI().GetManager();
}

}  // namespace tavlo
