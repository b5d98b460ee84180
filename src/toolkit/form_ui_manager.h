/*
 * Declares the registry through which objects receive a window's mouse, wheel, key and resize
 * input. MakeHook packs an object and one of its methods into a handler, a Hook call registers it
 * under one kind of input, and the ExecHook call of that kind carries the event's values. To
 * withdraw, an object can build the handler again with MakeHook and pass it to the matching UnHook
 * call, since handlers compare by object and method. Flags kept beside the handler lists are read,
 * and in part set, from outside.
 */
#pragma once

#include <QByteArray>
#include <QChar>
#include <Qt>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;
class QWidget;

namespace tavlo {

using TMouseEvent =
    std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y)>;
using TMouseMoveEvent = std::function<void(QObject* sender, Qt::KeyboardModifiers shift, float x, float y)>;
using TMouseWheelEvent =
    std::function<void(QObject* sender, Qt::KeyboardModifiers shift, int wheelDelta, bool& handled)>;
using TKeyEvent =
    std::function<void(QObject* sender, quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift)>;
using TFormNotifyEvent = std::function<void(QObject* sender)>;

// A registered input handler: an object and one of its methods. Two handlers are
// equal when both the object and the method are equal.
template <typename Fn>
struct THookHandler {
  // Used as an address for comparison and not dereferenced here; the call itself goes through the
  // typed pointer captured in Call.
  const void* Object = nullptr;
  // Raw bytes of the method pointer. Method pointers of different classes have different types, so
  // the bytes give them one common form that SameAs can compare.
  QByteArray Method;
  // Takes no part in SameAs, because two std::function objects cannot be compared with each other.
  Fn Call;
  bool SameAs(const THookHandler& other) const { return Object == other.Object && Method == other.Method; }
};

// A handler for method M of object, e.g. MakeHook<TMouseEvent>(this, &Popup::FormMouseDown).
template <typename Fn, typename T, typename M>
THookHandler<Fn> MakeHook(T* object, M method) {
  THookHandler<Fn> hook;
  // Under multiple inheritance a base pointer and a derived pointer to one object can hold
  // different addresses, so hook and unhook through the same pointer type or the two handlers will
  // not be equal.
  hook.Object = object;
  hook.Method = QByteArray(reinterpret_cast<const char*>(&method), sizeof(method));
  // The lambda holds a bare pointer and does not keep the object alive, so the object must be
  // unhooked before it is destroyed. Forwarding the arguments lets a method write through
  // reference parameters such as handled, key and keyChar into the caller's variables.
  hook.Call = [object, method](auto&&... args) { (object->*method)(std::forward<decltype(args)>(args)...); };
  return hook;
}

// Per-window input hooks: controls that must see input anywhere on a window register
// here; the window runs each pass, which calls the handlers newest first.
class TFormUIManager {
 public:
  using TMouseHook = THookHandler<TMouseEvent>;
  using TMouseMoveHook = THookHandler<TMouseMoveEvent>;
  using TMouseWheelHook = THookHandler<TMouseWheelEvent>;
  using TKeyHook = THookHandler<TKeyEvent>;
  using TNotifyHook = THookHandler<TFormNotifyEvent>;

  void HookMouseDown(const TMouseHook& h, bool IsPriority = false, bool StopMain = false, bool StopOther = false);
  void HookMouseUp(const TMouseHook& h, bool IsPriority = false, bool StopMain = false, bool StopOther = false);
  void HookMouseMove(const TMouseMoveHook& h, bool IsPriority = false, bool StopMain = false,
                     bool StopOther = false);
  void HookMouseWheel(const TMouseWheelHook& h, bool IsPriority = false, bool StopMain = false,
                      bool StopOther = false);
  void HookKeyDown(const TKeyHook& h, bool IsPriority = false, bool StopMain = false, bool StopOther = false);
  void HookKeyUp(const TKeyHook& h, bool IsPriority = false, bool StopMain = false, bool StopOther = false);
  void HookFormResize(const TNotifyHook& h, bool IsPriority = false, bool StopMain = false,
                      bool StopOther = false);

  void UnHookMouseDown(const TMouseHook& h);
  void UnHookMouseUp(const TMouseHook& h);
  void UnHookMouseMove(const TMouseMoveHook& h);
  void UnHookMouseWheel(const TMouseWheelHook& h);
  void UnHookKeyDown(const TKeyHook& h);
  void UnHookKeyUp(const TKeyHook& h);
  void UnHookFormResize(const TNotifyHook& h);

  void ExecHookMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
  void ExecHookMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
  void ExecHookMouseMove(Qt::KeyboardModifiers shift, float x, float y);
  // The wheel pass takes handled, and the key passes take key and keyChar, by reference, so that a
  // handler can report back to the caller.
  void ExecHookMouseWheel(Qt::KeyboardModifiers shift, int wheelDelta, bool& handled);
  void ExecHookKeyDown(quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift);
  void ExecHookKeyUp(quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift);
  void ExecHookFormResize();

  void CleerHooks(QObject* form) {}

  float GlobalX() const { return globalX_; }
  float GlobalY() const { return globalY_; }
  bool IsStopHook() const { return isStopHook_; }
  void SetIsStopHook(bool value) { isStopHook_ = value; }
  bool StopMainMouseWheel() const { return stopMainMouseWheel_; }
  // This flag can be set from outside, while those for buttons, moves, keys and resize have a
  // getter alone.
  void SetStopMainMouseWheel(bool value) { stopMainMouseWheel_ = value; }
  bool StopContentMouseWheel() const { return stopContentMouseWheel_; }
  void SetStopContentMouseWheel(bool value) { stopContentMouseWheel_ = value; }
  bool StopScrollWhenDrag() const { return stopScroll_; }
  void SetStopScrollWhenDrag(bool value) { stopScroll_ = value; }
  bool StopMainMouseDown() const { return stopMainMouseDown_; }
  bool StopMainMouseUp() const { return stopMainMouseUp_; }
  bool StopMainMouseMove() const { return stopMainMouseMove_; }
  bool StopMainKeyDown() const { return stopMainKeyDown_; }
  bool StopMainKeyUp() const { return stopMainKeyUp_; }
  bool StopFormMainResize() const { return stopFormMainResize_; }

  int MouseDownCount() const { return static_cast<int>(mouseDownEvents_.size()); }
  int MouseUpCount() const { return static_cast<int>(mouseUpEvents_.size()); }
  int KeyDownCount() const { return static_cast<int>(keyDownEvents_.size()); }

 private:
  // Handlers are held through shared_ptr, so a copied list shares them and keeps them alive even
  // after they are removed from the original list.
  template <typename H>
  using List = std::vector<std::shared_ptr<H>>;

  template <typename H>
  static bool Add(List<H>& list, const H& h, bool atFront);
  template <typename H>
  static void Remove(List<H>& list, const H& h);
  template <typename H, typename... Args>
  void Run(const List<H>& list, Args&&... args);

  bool stopMainMouseDown_ = false;
  bool stopMainMouseUp_ = false;
  bool stopMainMouseMove_ = false;
  bool stopMainMouseWheel_ = false;
  bool stopMainKeyDown_ = false;
  bool stopMainKeyUp_ = false;
  bool stopFormMainResize_ = false;
  bool stopContentMouseWheel_ = false;
  bool stopScroll_ = false;
  List<TMouseMoveHook> mouseMoveEvents_;
  List<TMouseWheelHook> mouseWheelEvents_;
  List<TKeyHook> keyDownEvents_;
  List<TKeyHook> keyUpEvents_;
  List<TMouseHook> mouseUpEvents_;
  float globalX_ = 0;
  float globalY_ = 0;
  bool isStopHook_ = false;
  List<TMouseHook> mouseDownEvents_;
  List<TNotifyHook> formResizeEvents_;
};

// The main window's hook manager.
class TRootUI {
 public:
  // Keep the result as a reference: hooks added to a copy would not reach the stored manager.
  TFormUIManager& GetManager() { return manager_; }

 private:
  TFormUIManager manager_;
};

TRootUI& GetRootUI();

// The hook manager of a top-level window: a dialog's own, otherwise the main window's.
TFormUIManager& FormUIManagerOf(QWidget* form);

}  // namespace tavlo
