#pragma once

// Stand-ins for what the project manager talks to in the main window's layer:
// the page tree, masters and trash displays, the prompt alert of the project
// factory and the save and close questions. Each records its calls as lines.

#include <QStringList>
#include <deque>
#include <memory>

#include "core/document_interfaces.h"
#include "document/project_displays.h"
#include "document/project_manager_dialogs.h"

namespace tavlo::test {

class FakeProjectDisplays;

class FakeProjectDisplay final : public IProjectDisplay {
 public:
  FakeProjectDisplay(FakeProjectDisplays* AOwner, TProjectManager* AManager, QWidget* AParent);
  ~FakeProjectDisplay() override;

  void LoadProject(bool AIsShowAllNode) override;
  TProjectStatus GetProjectStatus() const override { return status; }
  void SetProjectStatus(TProjectStatus AStatus) override;
  void BeforeSave() override;
  void AfterSave() override;
  void UpdatePageModified(TFeskAbstractNode* APageItem) override;
  void UpdatePageItemTitle(TFeskAbstractNode* APageItem) override;
  void UpdateItemLockInfo(TFeskAbstractNode* AItem) override;
  void UpdateLastOpenPage() override;
  TFeskPage* GetCurrentOpenPage() const override { return currentPage; }
  void OpenPage(TFeskPage* APage) override {
    currentPage = APage;
    if (onOpenPage) onOpenPage(APage);
  }
  void RefreshSelectedPages() override {}
  TFeskNodeList GetSelectedPages() const override { return selected; }
  QWidget* GetControl() const override { return nullptr; }
  QWidget* GetParent() const override { return parent; }
  void SetPageZoomerParent(QWidget*) override {}
  void SetFunctionEnabled(bool AValue) override { functionEnabled = AValue; }
  bool IsFunctionEnabled() const override { return functionEnabled; }
  void SetOnChange(std::function<void()> AOnChange) override { onChange = std::move(AOnChange); }
  QMenu* GetPopupMenu() const override { return popupMenu; }
  void SetPopupMenu(QMenu* AMenu) override { popupMenu = AMenu; }
  // Answers from enabledActions; runs record "ExecuteAction <name>" and return nullptr.
  bool CanExecuteAction(TProjectAction AAction) override { return enabledActions.contains(AAction); }
  TFeskAbstractNode* ExecuteAction(TProjectAction AAction, const QVariant& AArgument = {}) override;
  void DisplayThumbInZoomer(TFeskPage* APage, const QRectF& ADenyRect) override;
  void CloseZoomer() override;
  void OpenPage(const QString& APageID) override;
  void EnsurePageVisualArea(TFeskPage* APage) override;
  int GetSelectedPageCount() override { return static_cast<int>(selected.size()); }
  int GetSelectedModuleWithoutChildCount() override { return 0; }
  void UpdatePageItemIndex() override;
  void UpdatePageIndexTile() override;
  void BeforeImportFragment() override;
  void AfterImportFragment(TFeskAbstractNode* AParent, const TFeskNodeList& ASourceList) override;
  void UpdatePageItem(TFeskAbstractNode* APageItem, bool AForceUpdate) override;

  FakeProjectDisplays* owner;
  TProjectManager* manager;
  QWidget* parent;
  TProjectStatus status = TProjectStatus::psNormal;
  TFeskPage* currentPage = nullptr;
  TFeskNodeList selected;
  bool functionEnabled = true;
  std::function<void()> onChange;
  // Loads an opened page where a test has a real editor.
  std::function<void(TFeskPage*)> onOpenPage;
  QMenu* popupMenu = nullptr;
  QList<TProjectAction> enabledActions;
  // "BeforeSave" or "AfterSave": that call raises EOlvarError("tree failed").
  QString failOn;
};

class FakeMasterDisplay final : public IMasterDisplay {
 public:
  FakeMasterDisplay(FakeProjectDisplays* AOwner, QWidget* AParent) : owner(AOwner), parent(AParent) {}
  void RefreshMasters() override;
  void SetSearchFocus() override {}
  QWidget* GetParent() const override { return parent; }

  FakeProjectDisplays* owner;
  QWidget* parent;
};

// The state a trash display keeps across a reload.
class FakeTrashMemento final : public TTrashDisplayMemento {
 public:
  explicit FakeTrashMemento(QString AState) : state(std::move(AState)) {}
  QString state;
};

class FakeTrashDisplay final : public ITrashDisplay {
 public:
  FakeTrashDisplay(FakeProjectDisplays* AOwner, QWidget* AParent) : owner(AOwner), parent(AParent) {}
  ~FakeTrashDisplay() override;
  void RefreshTrash() override;
  QWidget* GetParent() const override { return parent; }
  void DisplayTrash() override { shown = true; }
  void HideTrash() override { shown = false; }
  bool IsDisplayTrash() const override { return shown; }
  void RemoveSelectItems() override {}
  void EnableDragAndRemoveSelectedItems(const QString&) override {}
  void RegisterCloseCallback(std::function<void()>) override {}
  std::unique_ptr<TTrashDisplayMemento> SaveStateToMemento() override;
  void RestoreStateByMemento(const TTrashDisplayMemento* AMemento) override;

  FakeProjectDisplays* owner;
  QWidget* parent;
  QString state;
  bool shown = false;
};

// Registers the fake displays for its lifetime and keeps the log of their
// calls. tree/trash point to the displays alive now (null when none).
class FakeProjectDisplays {
 public:
  FakeProjectDisplays();
  ~FakeProjectDisplays();
  FakeProjectDisplays(const FakeProjectDisplays&) = delete;
  FakeProjectDisplays& operator=(const FakeProjectDisplays&) = delete;

  QStringList log;
  FakeProjectDisplay* tree = nullptr;
  FakeTrashDisplay* trash = nullptr;
  int treesCreated = 0;
};

// The prompt alert: records "Alert: <text>", "ShowOpenPropInfo: <text>",
// "HideOpenPropInfo", "ShowProjectConvertAlert: <file>" into a log the test owns.
// Shows the loading panel for the files the desktop shows it for.
class RecordingProjectAlert final : public IProjectAlert {
 public:
  explicit RecordingProjectAlert(QStringList* ALog) : log(ALog) {}
  bool IsOpenProjectShowPrompt(const QString& filename) override;
  void ShowOpenPropInfo(const QString& content) override;
  void ShowOpenProgressPropInfo(const QString& content, int progress) override;
  void HideOpenPropInfo() override;
  void ShowProjectConvertAlert(const QString& filename) override;
  void Alert(const QString& content) override;

  QStringList* log;
};

// Registers a project factory whose prompt alert records into alerts (the
// container strategy and data store are the default ones) for its lifetime.
class RecordingProjectFactory {
 public:
  RecordingProjectFactory();
  ~RecordingProjectFactory();
  RecordingProjectFactory(const RecordingProjectFactory&) = delete;
  RecordingProjectFactory& operator=(const RecordingProjectFactory&) = delete;

  // Only the lines starting with "Alert: ", without that prefix.
  QStringList Alerts() const;

  QStringList alerts;
};

// The save and close questions, answered from queues; records "Ask: <text>",
// "SaveDialog: <proposed>", "AlertWithLink: <text>".
class FakeProjectManagerDialogs final : public IProjectManagerDialogs {
 public:
  int AskYesNoCancel(const QString& AText, const QString& ATitle) override;
  QString AskSaveFileName(const QString& AProposedName) override;
  void ShowAlertWithLink(const QString& AText, const QString& ALinkText, const QString& ALinkURL) override;

  std::deque<int> answers;  // empty: Cancel
  std::deque<QString> saveNames;  // empty: the dialog is cancelled
  QStringList log;
};

}  // namespace tavlo::test
