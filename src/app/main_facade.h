#pragma once

#include <QString>
#include <memory>

namespace tavlo {

class IFeskPageWorker;
class TProjectManager;

namespace app {

// The one process-wide object through which code outside the main window reaches
// the current page editor and project and runs the editing and project commands
// without knowing the window. The window keeps it current.
class TMain {
 public:
  // Export commands: the window's actions start exports through the function
  // modules, so these do nothing.
  class TExportAction {
   public:
    void App() {}
    void Html() {}
    void Image() {}
    void Tree() {}
    TProjectManager* ProjectManager = nullptr;
    IFeskPageWorker* PageWorker = nullptr;
  };

  class THelpAction {
   public:
    // The help site's home in the default browser.
    void OpenHelp();
  };

  class TEditAction {
   public:
    // Groups the active group's selection as one undo step; nothing when that
    // would empty an edited group that may not be empty.
    void Group();
    void UnGroup();
    void Undo();
    void Redo();
    TProjectManager* ProjectManager = nullptr;
    IFeskPageWorker* PageWorker = nullptr;
  };

  // Project commands, each passed to the project tree; nothing without a project.
  class TProject {
   public:
    void NewPage();
    void NewModule();
    void MovePrevious();
    void MoveNext();
    void ImportFromTemplate(const QString& AFilePath);
    void ShowNode(bool AIsShow);
    // Locks the current page of a team project; a project never synchronised
    // with its server gets a notice instead.
    void LockEditorCurrentPage();
    void Save();
    void SaveAs();
    TProjectManager* ProjectManager = nullptr;
    IFeskPageWorker* PageWorker = nullptr;
  };

  TMain();
  ~TMain();

  // Component commands on the selection of the editor's active group, each one
  // undo step; nothing without an editor.
  void Edit_Com_AlignLeft();
  void Edit_Com_AlignHoriCenter();
  void Edit_Com_AlignRight();
  void Edit_Com_AlignTop();
  void Edit_Com_AlignVertMiddle();
  void Edit_Com_AlignBottom();
  void Edit_Com_EqualSpaceHori();
  void Edit_Com_EqualSpaceVert();
  void Edit_Com_HoriShrink();
  void Edit_Com_HoriGrow();
  void Edit_Com_VertShrink();
  void Edit_Com_VertGrow();
  void Edit_Com_BringtoFront();
  void Edit_Com_SendToBack();
  void Edit_Com_BringForward();
  void Edit_Com_SendBackward();

  TProjectManager* ProjectManager() const { return FProjectManager; }
  void SetProjectManager(TProjectManager* value);
  IFeskPageWorker* PageWorker() const { return FPageWorker; }
  void SetPageWorker(IFeskPageWorker* value);

  TEditAction& EditAction() const { return *FEditAction; }
  THelpAction& HelpAction() const { return *FHelpAction; }
  TExportAction& ExportAction() const { return *FExportAction; }
  TProject& ProjectAction() const { return *FProjectAction; }

 private:
  TProjectManager* FProjectManager = nullptr;
  IFeskPageWorker* FPageWorker = nullptr;
  std::unique_ptr<TEditAction> FEditAction;
  std::unique_ptr<THelpAction> FHelpAction;
  std::unique_ptr<TExportAction> FExportAction;
  std::unique_ptr<TProject> FProjectAction;
};

// The facade, made on first use.
TMain& GetMain();

}  // namespace app
}  // namespace tavlo
