/*
 * Ties one component's mouse handlers to the form manager of the window behind the first view of
 * its scene, and maps window points back into the component. Hook stores manager and handlers, and
 * UnHook needs those same members to take them off again, so a non-null FManager means hooked.
 */
#include "components/base/com_window_hooks.h"

#include <QGraphicsScene>
#include <QGraphicsView>

#include "components/base/fesk_component.h"

namespace tavlo {

void TComWindowHooks::Hook(const TFeskComponent& ACom, TFormUIManager::TMouseHook ADown,
                           TFormUIManager::TMouseHook AUp, TFormUIManager::TMouseMoveHook AMove) {
  if (FManager != nullptr) return;
  const QGraphicsScene* page = ACom.scene();
  QWidget* form = page != nullptr && !page->views().isEmpty() ? page->views().first()->window() : nullptr;
  FManager = &FormUIManagerOf(form);
  FDown = std::move(ADown);
  FUp = std::move(AUp);
  FMove = std::move(AMove);
  FManager->HookMouseDown(FDown);
  FManager->HookMouseUp(FUp);
  FManager->HookMouseMove(FMove);
}

void TComWindowHooks::UnHook() {
  if (FManager == nullptr) return;
  FManager->UnHookMouseDown(FDown);
  FManager->UnHookMouseUp(FUp);
  FManager->UnHookMouseMove(FMove);
  // Has to run before FManager is cleared, since SetStopScroll does nothing without a manager and
  // the window would keep its scroll stop.
  SetStopScroll(false);
  FManager = nullptr;
}

void TComWindowHooks::SetStopScroll(bool Value) {
  if (FManager == nullptr || FStoppedScroll == Value) return;
  FStoppedScroll = Value;
  FManager->SetStopScrollWhenDrag(Value);
}

QPointF TComWindowHooks::FormToLocal(const TFeskComponent& ACom, float X, float Y) {
  const QGraphicsScene* page = ACom.scene();
  if (page == nullptr || page->views().isEmpty()) return {X, Y};
  const QGraphicsView* view = page->views().first();
  const QPointF inViewport = view->viewport()->mapFrom(view->window(), QPointF(X, Y));
  return ACom.mapFromScene(view->viewportTransform().inverted().map(inViewport));
}

}  // namespace tavlo
