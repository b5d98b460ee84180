/*
 * Declares the widget that runs a page preview and lets other code steer and watch it. The page
 * worker, its container and the project manager come in through setters, while Start and Stop
 * bound a run. Page changes are asked for through the two SkipPage overloads, by link or by page,
 * or through doNavigate for moves in the history. Input reaches the class both as Qt events,
 * through its overrides, and through the private OnHook handlers. Outside code reads state from
 * the getters and is told of changes through std::function callbacks.
 */
#pragma once

// The clickable simulation of a project inside the main window: a widget over
// the window's client area that takes over the page editor, loads pages in
// preview state, keeps the back and forward history, plays page transitions,
// hooks the window's input and hosts the preview's own panels.

#include <QList>
#include <QRectF>
#include <QPointer>
#include <QWidget>

#include "toolkit/prompt_windows.h"
#include <functional>

#include "foundation/option_types.h"
#include "interactions/preview/preview_types.h"

// Declared without their headers because this class holds them through pointers; a source file
// that dereferences one must include its full definition.
class QMenu;
class QVariantAnimation;

namespace tavlo {

class TFeskPage;
class TFeskPageWorker;
class TFeskPageWorkContainer;
class TFeskShellFrame;
class TFrame_PreviewControllerPanel;
class TFrame_navigateBar;
class TFrm_PageRemark;
class TPageView;
class TPreviewCommontLayer;
class TProjectManager;
class TRemarkLayer;
class TSelectLayer;
class TFeskPageWorkScrollArea;
class TFeskScrollView;
class __TFeskLink;

class TFeskPreviewController : public QWidget {
  Q_OBJECT
 public:
  // Laid over AOwner's whole client area, hidden.
  explicit TFeskPreviewController(QWidget* AOwner);
  ~TFeskPreviewController() override;

  void SetPageworkeContainer(TFeskPageWorkContainer* AContainer);
  void SetPageWorker(TFeskPageWorker* AWorker);
  void SetProjectManager(TProjectManager* AManager);
  void SetOnFullScreenChange(std::function<void(bool)> AProc);

  void Start(int ADelay);
  void ShowFullScreenAlertWindow();
  void ReadyContinue();
  void Stop();
  // The two overloads take unrelated pointer types, so a bare nullptr is ambiguous and does not
  // compile; pass a typed pointer.
  void SkipPage(__TFeskLink* ALink);
  void SkipPage(TFeskPage* APage);
  // Shares the doNavigate path with the other directions, so a change to back navigation belongs
  // there.
  void GoBack() { doNavigate(TNavigateType::stBack); }
  void SetIsFullScreen(bool Value);

  void doNavigate(TNavigateType AType);
  void ToggleControllerPanel();
  void TogglePageRemark();
  void CopyAllText();
  void ApplyRunConfig();
  void LayoutPageWorker(bool WithPanels, bool ResetScroll);

  bool IsStarted() const { return FIsStarted; }
  bool IsTerminate() const { return FIsTerminate; }
  // Hit testing: while on, the controller takes every press over the window.
  bool HitTest() const { return FHitTest; }
  // Both lists are returned by reference and follow later changes; copy the QList where a fixed
  // snapshot is needed, for example before a loop that may navigate.
  const QList<TFeskPage*>& BackPageList() const { return FBackPageList; }
  const QList<TFeskPage*>& NextPageList() const { return FNextPageList; }
  TFeskPage* LastOpenPage() const { return FLastOpenPage; }
  TFrame_PreviewControllerPanel* LeftPanel() const { return FLeftPanel; }
  TFrame_navigateBar* NavigateBar() const { return FNavigateBar; }
  TFrm_PageRemark* PageRemark() const { return FPageRemark; }
  // Null before a prompt exists and again once the window is destroyed, because FPrompt is a
  // QPointer; test the result on each use.
  TFullScreenAlertWindow* Prompt() const { return FPrompt; }
  TPageView* PageView() const { return FPageView; }
  // test seam: the comment layer over the page.
  TPreviewCommontLayer* CommontLayer() const;
  TRemarkLayer* RemarkLayer() const { return FRemarkLayer; }
  TSelectLayer* SelectLayer() const { return FSelectLayer; }

  // Empty until assigned. Calling an empty std::function throws std::bad_function_call, so code
  // that fires either callback has to test it first.
  std::function<void(QObject* Sender)> FOnEndPreviewAfter;
  std::function<void(QObject* Sender)> FOnStartPreviewvBefore;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Qt calls this just for objects on which the controller was installed as a filter; returning
  // true keeps the event from reaching the watched object.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Qt can deliver the child-added event while the child's constructor is still running, so its
  // derived type cannot be relied on at that moment.
  void childEvent(QChildEvent* event) override;

 private:
  void doCreateChildren();
  void RestoreZOrder();
  // Private although HitTest() is public: outside code can read the mode but cannot switch it.
  void SetHitTest(bool Value);
  void UpdateMask();
  void StartAfterLoad();
  void EndPreview();
  void DoSkipPage();
  bool NeedPageTransition(__TFeskLink* ALink) const;
  void AfterSkipPageLoaded();
  void AfterPageLoaded();
  void PageViewAniFinished();
  void UpdatePageRemark(bool UseAnimation);
  void UpdateCommentLayer(bool AIn);
  void LayoutCommentLayer();
  void CopySelectedText(const QRectF& ASceneRect);
  void SetRemarkFlags(bool AVisible);
  void FlashLinkAreas();
  void StopFlash();
  void StopTextInput();
  void HookInput(bool AOn);
  TFeskPageWorkScrollArea* ScrollArea() const;
  TFeskPlatform Platform() const;
  bool IsMobileProject() const;
  bool RubberBandDragging() const;

  // Key and KeyChar are references, so a handler can change what its caller sees after the call.
  void OnHookKeyDown(QObject* Sender, quint16& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift);
  void OnHookKeyUp(QObject* Sender, quint16& Key, QChar& KeyChar, Qt::KeyboardModifiers Shift);
  void OnHookMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  void OnHookMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, float X, float Y);
  // The page's client area, a scroll view the root group finds by its reserved alias.
  TFeskScrollView* ClipArea() const;
  void HookClipAreaScroll(bool AOn);
  void OnClipAreaScrollChange(TFeskScrollView* Sender, float VertPos, float HoriPos);

  TFrame_PreviewControllerPanel* FLeftPanel = nullptr;
  TFrame_navigateBar* FNavigateBar = nullptr;
  // A QPointer turns null by itself when the worker is destroyed; the raw FProjectManager below
  // does not, so its lifetime has to cover this object's use of it.
  QPointer<TFeskPageWorker> FPageWorker;
  TProjectManager* FProjectManager = nullptr;
  QPointer<QMenu> FOldComPopupMenu;
  QPointer<QMenu> FOldParentPopupMenu;
  float FOldPageWorkerScale = 1;
  TShellOS FOldShellOS = TShellOS::SoIOS;
  TShellDrawMode FOldShellDrawMode = TShellDrawMode::SmNormal;
  // The lists hold plain page pointers and do not own them. A destroyed page stays behind as a
  // dangling entry unless it is removed.
  QList<TFeskPage*> FBackPageList;
  QList<TFeskPage*> FNextPageList;
  TFeskPage* FOldPage = nullptr;
  QPointer<TFeskPageWorkContainer> FPageworkContainer;
  std::function<void(TFeskShellFrame*)> FOldOnShellChange;
  TFeskLinkAnimateType FTagPageAniType = TFeskLinkAnimateType::AmNone;
  // Guarded because a link can be destroyed between the request and the end of a page load; test
  // it again after each step that may delete objects.
  QPointer<__TFeskLink> FCurrentSkipLink;
  TPageView* FPageView = nullptr;
  TFeskPage* FTargetPage = nullptr;
  bool FIsDelayStartLoadInteractive = false;
  bool FIsTerminate = false;
  bool FIsBlockMoveProc = false;
  TFeskPage* FLastOpenPage = nullptr;
  std::function<void(bool)> FOnFullScreenChange;
  std::function<void(QObject*, float, float)> FOldPageworkerZoomChange;
  bool FIsStarted = false;
  bool FLoadedBeforeStart = false;
  std::function<void(TFeskPageWorkScrollArea*)> FOldOnScrollAreaValueChange;
  // An empty FOldOnScrollAreaValueChange could mean that nothing was saved or that an empty
  // handler was; a separate flag can tell the two apart.
  bool FHasOldScrollHandler = false;
  QPointer<QVariantAnimation> FFadeAni;
  TFrm_PageRemark* FPageRemark = nullptr;
  QPointer<TPreviewCommontLayer> FCommontLayer;
  TRemarkLayer* FRemarkLayer = nullptr;
  TSelectLayer* FSelectLayer = nullptr;
  TShellOS FOldMobilePreviewShellOS = TShellOS::SoIOS;
  bool FKeyPress = false;
  QPointer<TFullScreenAlertWindow> FPrompt;
  bool FHitTest = false;
  bool FHooked = false;
  bool FIsFreeing = false;
  // Where the panels wait for the next preview when this one is freed.
  QPointer<QWidget> FKeptPanels;
};

}  // namespace tavlo
