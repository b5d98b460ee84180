#pragma once

#include <QPointF>

#include "toolkit/form_ui_manager.h"

namespace tavlo {

class TFeskComponent;

// A component's handlers on the mouse hooks of the window that shows it, for
// kinds that follow the pointer anywhere on the window in preview: hooked at
// most once, unhooked on demand or with the owner.
class TComWindowHooks {
 public:
  TComWindowHooks() = default;
  TComWindowHooks(const TComWindowHooks&) = delete;
  TComWindowHooks& operator=(const TComWindowHooks&) = delete;
  ~TComWindowHooks() { UnHook(); }

  void Hook(const TFeskComponent& ACom, TFormUIManager::TMouseHook ADown, TFormUIManager::TMouseHook AUp,
            TFormUIManager::TMouseMoveHook AMove);
  // Also ends a scroll stop the owner asked for.
  void UnHook();
  bool IsHooked() const { return FManager != nullptr; }
  // The manager while hooked, else none.
  TFormUIManager* Manager() const { return FManager; }
  void SetStopScroll(bool Value);

  // A point of the window that shows the component, in the component's local
  // coordinates; the point itself off a view.
  static QPointF FormToLocal(const TFeskComponent& ACom, float X, float Y);

 private:
  TFormUIManager* FManager = nullptr;
  TFormUIManager::TMouseHook FDown;
  TFormUIManager::TMouseHook FUp;
  TFormUIManager::TMouseMoveHook FMove;
  bool FStoppedScroll = false;
};

}  // namespace tavlo
