#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "document/page_tree.h"
#include "foundation/observer.h"
#include "foundation/option_types.h"
#include "toolkit/search_data.h"

class QClipboard;
class QLabel;
class QMimeData;

namespace tavlo {

class TLSSpeedButton;
class TLsPanel;
class TLsSearchEdit;
class TProjectManager;

namespace app {

// One page of the project as the page search lists it.
class TSearchData : public TCommonInterfaced, public ISearchData {
 public:
  TSearchData(QString AID, QString ADisplayName, QString ASearchContent);
  QString GetKey() const override { return FID; }
  QString GetDisplayName() const override { return FDisplayName; }
  QString GetMatchContent() const override { return FSearchContent; }
  QPixmap GetBitmap() const override { return {}; }

 private:
  QString FID;
  QString FDisplayName;
  QString FSearchContent;
};

// The pages of the open project, for the page search box.
class TProjectSearchAdapter : public TCommonInterfaced, public ISearchDataAdapter {
 public:
  // Empties the list, then adds every page of the project's main module; a
  // Chinese interface also matches a title by the first letters of its pinyin.
  void RefreshAdapter(TProjectManager* AProjectManager);
  void CleanAdapter() { FList.clear(); }
  int GetCount() const override { return static_cast<int>(FList.size()); }
  ISearchData* GetItem(int AIndex) const override;

 private:
  std::vector<std::unique_ptr<TSearchData>> FList;
};

// The toolbar over the project tree: new pages and folders, moving, page tags,
// hiding, page numbers, the recycle bin, the page search, page templates and
// either the team contributors or the mind map.
class TFrame_ProjectPanel : public QWidget, public IObserver {
  Q_OBJECT
 public:
  using TLibsExpandChange = std::function<void(TLibsExpandState)>;
  // The page-template dialog: the chosen template file, or empty when cancelled.
  using TPageTemplateDialog = std::function<QString(QWidget* owner, TProjectManager* manager)>;
  // The team contributors dialog for the project's synchronisation ID.
  using TContributorsDialog = std::function<void(QWidget* owner, TProjectManager* manager)>;

  explicit TFrame_ProjectPanel(QWidget* AOwner = nullptr);
  ~TFrame_ProjectPanel() override;

  // The project the panel works on (not owned); none while no project is open.
  TProjectManager* ProjectManager() const { return FProjectManager; }
  void SetProjectManager(TProjectManager* value) { FProjectManager = value; }

  void AfterCreateProjectAction();
  void SetButtonEnabledState();
  void OnPageChange(TFeskAbstractNode* ANode);
  void OnPageSelectedChange(const TFeskNodeList& ANodes);  // test seam: kept for the tests.
  TLibsExpandState LibsExpandState() const { return FLibsExpandState; }
  void SetLibsExpandState(TLibsExpandState Value);
  int TitleHeight() const;
  void DoObserverNotify(TMessage* msg) override;

  TLibsExpandChange OnLibsExpandChange;
  // The mind-map button works only while this is set.
  std::function<void()> OnMindMapClick;
  // Registration points of dialogs other subsystems provide; while one is unset
  // its button stays disabled.
  static void SetPageTemplateDialog(TPageTemplateDialog dialog);
  static void SetContributorsDialog(TContributorsDialog dialog);

  TProjectSearchAdapter& Adapter() const { return *FAdapter; }
  TLsSearchEdit* SearchEdit() const { return Edt_Search; }
  TLSSpeedButton* Button(const QString& name) const;
  QWidget* PageStatusPopup() const { return Popup_ChangePageStatus; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ResetTexts();
  void SetHintAndTag(TLSSpeedButton* button, const QString& text);
  void UpdateCheckHints();
  void HideNodeClick();
  void ChangePageStatusClick();
  void ChoosePageStatus(TFeskPageStatus status);
  void ContributorsClick();
  void PageTemplateClick();
  void SearchCheckChange();
  void ShowIndexTitleChange();
  void ShowPageTrashChange();
  void RelayoutToolbar();
  bool IsTeamProject() const;

  TProjectManager* FProjectManager = nullptr;
  std::unique_ptr<TProjectSearchAdapter> FAdapter;
  TLibsExpandState FLibsExpandState = TLibsExpandState::esNormal;
  TLsPanel* LsPanel1 = nullptr;
  TLsSearchEdit* Edt_Search = nullptr;
  QWidget* Rect_Layout = nullptr;
  QLabel* Img_Max = nullptr;
  QLabel* Img_Restore = nullptr;
  QWidget* Popup_ChangePageStatus = nullptr;
  bool updatingChecks_ = false;
};

// The local files on the clipboard, in order, with their whole paths; empty when
// it holds none. The clipboard defaults to the application's.
QStringList GetClipboardFileNames(QClipboard* clipboard = nullptr);
// The same, read from clipboard data.
QStringList ClipboardFileNames(const QMimeData* data);

}  // namespace app
}  // namespace tavlo
