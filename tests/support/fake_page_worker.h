/*
 * Serves as layer, worker editor, parameter sink and page worker in one object, so code that
 * reaches the editor through different interfaces meets the same state. A test fills the public
 * fields, runs the code, and then checks calls or the fields that setters changed. Plain getters
 * return their field without logging, and so do a few setters, so calls shows the requests made
 * and not every access. Methods are virtual, which lets FakeGroupPageWorker add real group lookups
 * on top of the logging.
 */
#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "core/page_worker_interfaces.h"

namespace tavlo::test {

// A page editor that records what components, parameters and undo ask of it.
// Every call appends "Name" or "Name:arguments" to calls; answers come from the
// public fields. It owns nothing it hands out.
class FakePageWorker : public IPageWorkerLayer,
                       public IWorkerEditor,
                       public IPageWorkerParams,
                       public IFeskPageWorker {
 public:
  FakePageWorker() = default;

  // Grows in call order and is not emptied by any method here, not even Clear. A test that needs
  // only the later calls clears it between steps.
  QStringList calls;
  // Calls whose name is name (the part before ":").
  int CountOf(const QString& name) const;

  // Answers.
  TPageWorkerStatus status = TPageWorkerStatus::WsNormal;
  // Returned as is; no method here multiplies positions or sizes by it.
  float scaleValue = 1;
  int snapAlignMargin = 0;
  bool isPreview = false;
  TFeskPlatform platform = TFeskPlatform::MtWeb;
  // Independent of layerSize and availableArea: changing one leaves the others alone, so a test
  // that resizes the page sets each one it depends on.
  QSize contentSize{1024, 768};
  QSize layerSize{1200, 900};
  // This and the pointers below start as null and are not owned. The test sets those its code will
  // use and keeps the objects alive for as long as the fake may hand them out.
  TFeskPage* currentPage = nullptr;
  // Answers both GetContentGroup and GetRootGroup, and is where FakeGroupPageWorker starts its
  // group paths if it is set.
  TFeskRootGroup* rootGroup = nullptr;
  // Not derived from rootGroup and not changed by EditGroup or EndEditGroup; an action must set it
  // if the code under test expects the active group to move.
  TFeskGroup* activeGroup = nullptr;
  TFeskPageDocument* pageDocument = nullptr;
  TUndoManager* undoManager = nullptr;
  IFeskSelectFrame* selFrame = nullptr;
  ICurvedLineAdujster* curveAdjuster = nullptr;
  IComponentEditor* componentEditor = nullptr;
  // Drives three methods: GetActualVisualWorkContentRect and GetComsAvailablePositionArea return
  // it, and VerifyComPos clamps into it. Its edges are x + width and y + height, so the default
  // ends at 1024 and 768.
  QRectF availableArea{0, 0, 1024, 768};
  bool topComOnPos = false;
  // The single answer of both GetTopMostCom and GetTopMostCom2, whatever the point or the ignore
  // flags.
  TFeskComponent* topMostCom = nullptr;
  QPointF clipAreaScrollValue;
  // Subtracted by WorkerPointFromAbsolute; the mouse methods log their points without applying it.
  QPointF workerOrigin;
  // Run after the call is recorded: what the editor does when it dissolves a
  // group, ends its editing or enters it.
  std::function<void(TFeskGroup*)> unGroupItemAction;
  // Each action is optional: an empty std::function is checked before the call, so an unset one
  // leaves just the log entry.
  std::function<void(TFeskGroup*)> endEditGroupAction;
  std::function<void(TFeskGroup*)> editGroupAction;
  // The current page's flags.
  bool pageModified = false;
  // Read through GetCurrentPageIsSpecialModified, and set only by the test, since no method here
  // writes it.
  bool pageSpecialModified = false;
  bool isLoadingContentPanelData = false;
  bool isValueFromInspector = false;

  // IPageWorkerLayer
  IWorkerEditor* GetWorkerEditor() override { return this; }
  TFeskPageDocument* GetPageDocument() override { return pageDocument; }
  float GetScaleValue() override { return scaleValue; }
  // Zero by default; set it before running code that reads the margin.
  int GetSnapAlignMargin() override { return snapAlignMargin; }
  TFeskPlatform GetPageDocumentPlatform() override { return platform; }
  QSize GetLayerContentSize() override { return contentSize; }
  QSize GetLayerSize() override { return layerSize; }
  bool GetIsPreview() override { return isPreview; }
  TFeskPage* GetCurrentPage() override { return currentPage; }
  TFeskRootGroup* GetContentGroup() override { return rootGroup; }
  bool IsTopComOnPos(QPointF AMousePos) override;
  // Returns the available area without regard to scaleValue or clipAreaScrollValue.
  QRectF GetActualVisualWorkContentRect() override { return availableArea; }

  // IWorkerEditor
  void NotifyPropertiesChange(TFeskComponent* ACom, const QStringList& APropNames) override;
  void UpdateSelection(bool AIsRaiseEvent) override;
  void DispatchLibraryChange(TLibType LibType) override;
  void DisplayPropertiesInInspector(const QString& APropName, bool AIsShow,
                                    bool AIsUpdateAtOnce) override;
  void EnabledPropertiesInInspector(const QString& APropName, bool AIsEnabaled) override;
  // Returns what SetCurrentComponentEditor last stored, or what the test put into the field.
  IComponentEditor* GetCurrentComponentEditor() override { return componentEditor; }
  void SetCurrentComponentEditor(IComponentEditor* AEditor) override;

  // IPageWorkerParams
  void ApplyParamChange() override { calls << QStringLiteral("ApplyParamChange"); }
  void ApplySnapAlignLinesColor() override { calls << QStringLiteral("ApplySnapAlignLinesColor"); }
  void ApplyFreezeState() override { calls << QStringLiteral("ApplyFreezeState"); }
  void ApplyIsDispalyLinkArea() override { calls << QStringLiteral("ApplyIsDispalyLinkArea"); }
  void ApplyIsDisplayLinkAreaWhenHover() override {
    calls << QStringLiteral("ApplyIsDisplayLinkAreaWhenHover");
  }
  void ApplyIsDisplayCommentComs() override { calls << QStringLiteral("ApplyIsDisplayCommentComs"); }

  // IFeskPageWorker
  TPageWorkerStatus GetWorkerStatus() override { return status; }
  TFeskGroup* GetActiveGroup() override { return activeGroup; }
  TFeskRootGroup* GetRootGroup() override { return rootGroup; }
  TUndoManager* GetUndoManager() override { return undoManager; }
  IFeskSelectFrame* GetSelFrame() override { return selFrame; }
  ICurvedLineAdujster* GetCurveAdjuster() override { return curveAdjuster; }
  // Always null, so this fake suits only code that can do without a real control.
  TControl* GetWorkerControl() override { return nullptr; }
  bool GetIsLoadingContentPanelData() override { return isLoadingContentPanelData; }
  // Stores the flag without logging, so a test sees the last value but not how often it was set.
  // SetIsValueFromInspector works the same way.
  void SetIsLoadingContentPanelData(bool AValue) override { isLoadingContentPanelData = AValue; }
  bool GetIsValueFromInspector() override { return isValueFromInspector; }
  void SetIsValueFromInspector(bool AValue) override { isValueFromInspector = AValue; }
  bool GetCurrentPageIsSpecialModified() override { return pageSpecialModified; }
  void SetCurrentPageIsModified(bool AValue) override;
  void DoContentChanged(TPageContentChangedType AType) override;
  // The editor's origin lies at workerOrigin in the scene.
  QPointF WorkerPointFromAbsolute(QPointF AAbsolutePoint) override {
    // With workerOrigin at (100, 50), the absolute point (130, 70) becomes (30, 20). Under the
    // default origin the point comes back unchanged.
    return AAbsolutePoint - workerOrigin;
  }
  void WorkerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void ShowTopLayer() override { calls << QStringLiteral("ShowTopLayer"); }
  void TopLayerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                         QPointF point) override;
  void CurveAdjusterNotSelfAreaMouseDownProc(QObject* Sender, Qt::MouseButton Button,
                                             Qt::KeyboardModifiers Shift, float X, float Y,
                                             bool& Missed) override;
  TFeskComponent* GetTopMostCom(float X, float Y, bool IsIgnoreHitTest, bool IsIgnoreVisible,
                                bool IsIgnoreIShow) override;
  TFeskComponent* GetTopMostCom2(float X, float Y, bool IsIgnoreHitTest) override;
  QPointF GetClipAreaScrollValue() override { return clipAreaScrollValue; }
  // Kept for the next GetClipAreaScrollValue, without limits and without a log entry.
  void SetClipAreaScrollValue(QPointF AValue) override { clipAreaScrollValue = AValue; }
  QPointF VerifyComPos(float posX, float PosY, float W, float H) override;
  QRectF GetComsAvailablePositionArea() override { return availableArea; }
  void RecordComLayoutRatios(TFeskComponent* Com, float OffsetX, float OffsetY,
                             TControl* control) override;
  void AdjustComBound(TFeskComponent* Com, float OffsetX, float OffsetY,
                      TControl* AControl) override;
  void CacheAllMasterChildItems(const QList<TFeskComponent*>& AComList) override {
    // Logs the size of the list only; nothing is cached.
    calls << QStringLiteral("CacheAllMasterChildItems:%1").arg(AComList.size());
  }
  void UnGroup(bool IsAddUndo, bool IsSelComsAfterUnGroup,
               QList<TFeskComponent*>* ResultComList) override;
  void UnGroupItem(TFeskGroup* AGroup, bool IsAddUndo, QList<TFeskComponent*>* ResultComList,
                   bool IsSelComsAfterUnGroup) override;
  TFeskGroup* Group(bool IsAddUndo, const QString&) override;
  TFeskGroup* GroupItem(QList<TFeskComponent*>&, bool IsAddUndo, const QString&) override;
  TFeskMaster* Master(bool IsAddUndo, const QString&) override;
  void UnMaster(bool IsAddUndo, bool IsSelComsAfterUnMaster,
                QList<TFeskComponent*>* ResultComList) override;
  TFeskMaster* MasterOfPage(bool IsAddUndo, const QString&, const QString& AMasterID) override;
  void EditGroup(TFeskGroup* AGroup, bool IsAddUndo, TFeskGroup* AUnGroup) override;
  void EndEditGroup(TFeskGroup* AGroup, bool IsAddUndo, TFeskGroup* AUnGroup) override;
  void EndEditAllGroup() override { calls << QStringLiteral("EndEditAllGroup"); }
  // Stays false even after EditGroup, because no editing state is kept.
  bool ActiveGroupIsInEdit() override { return false; }
  // Neither moves anything nor logs, so calls can't show that an offset was requested.
  void OffsetSelection(float X, float Y, bool IsChange) override {}
  void HideTextInputer(int CloseResult) override;
  void ClearTextInputer() override { calls << QStringLiteral("ClearTextInputer"); }
  TFeskComponent* GetComByGroupIDPath(const QString& AGroupIDPath, const QString& AComID,
                                      bool ACreateIfNotExist) override;
  void SelComsInSpecifiedGroup(const QString& AGroupIDPath, const QString& AComIDs) override;
  void CreateComInSpecifiedGroup(const QString& AGroupIDPath, const QString& AComXML,
                                 QList<TFeskComponent*>* ComList) override;
  void RemoveComInteractive(TFeskComponent* ACom) override;
  void ClearInvalidInteractiveTarget(const QList<TFeskComponent*>& AComList) override;
  void StartOnLoadInteraction(TFeskGroup* AGroup) override;
  void UpdateInteractiveFaceData() override { calls << QStringLiteral("UpdateInteractiveFaceData"); }
  void BeforeStopPreviewAction() override { calls << QStringLiteral("BeforeStopPreviewAction"); }
  void Clear(bool ADelayFreeCom, bool NeedSave) override;
  void updateAssistToolbar() override { calls << QStringLiteral("updateAssistToolbar"); }
  void RefreshScrollViewController() override { calls << QStringLiteral("RefreshScrollViewController"); }
  // Writes the value straight into the published property.
  void AssignComPropValue(const QList<TFeskComponent*>& AComList, const QString& PropName, bool IsUpdateComSelection,
                          IUndoValue* UndoValue, TFeskComState* State, const QVariant& Value) override;
  // Answers from the field below, which only the test changes.
  bool GetIsEditingRepeater() override { return isEditingRepeater; }
  bool isEditingRepeater = false;
};

}  // namespace tavlo::test
