#pragma once

// The front end of team features outside synchronisation: it remembers which
// team project the main window has open, loads the contributors of that
// project into its team data, renames a contributor, and opens the project
// list and the project members dialog.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/document_params.h"

namespace tavlo {

class TProjectInfo;
class TProjectManager;

class TTeamManager {
 public:
  using TFileProc = std::function<void(const QString& AFileName)>;
  using TMemberProc = std::function<void(const TEnterpriseMemberInfo& AMember)>;
  using TFailProc = std::function<void(const QString& AMessage)>;
  using TProjectListProc = std::function<void(std::vector<std::unique_ptr<TProjectInfo>>& AProjects)>;

  // Raises "TTeamManager is singleton" while the instance exists.
  TTeamManager();
  ~TTeamManager();
  TTeamManager(const TTeamManager&) = delete;
  TTeamManager& operator=(const TTeamManager&) = delete;

  static TTeamManager& Instance();
  // Frees the instance (tests, and the end of the program).
  static void ResetInstance();

  // The sync ID of the open team project; empty when none is open or it was never uploaded.
  const QString& OpenProjectID() const { return FOpenProjectID; }
  void SetOpenProjectID(const QString& AValue) { FOpenProjectID = AValue; }
  const QString& OpenProjectFileName() const { return FOpenProjectFileName; }
  void SetOpenProjectFileName(const QString& AValue) { FOpenProjectFileName = AValue; }

  // Whether AProject is the open team project: the same sync ID, or without
  // one, the same file (compared by its canonical path).
  bool IsOpenProject(const QString& ASyncID, const QString& ALocalPath) const;

  // Shows the team project list modally; after it closed, ADownloadSuccess
  // receives the file the user chose (never while the dialog is open).
  void ShowTeamProjectList(TFileProc ADownloadSuccess);
  // The user's team projects from the service; the receiver takes them over.
  void LoadProjectInfoList(QObject* AOwner, TProjectListProc ASuccess, TFailProc AFail);

  // With AIsShowDlg the project members dialog, modal over the main form;
  // otherwise, when AProjectManager holds a document, the quiet contributor load.
  void EnterpriseContributors(QObject* AOwner, const TProjectInfo& AProjectInfo, bool AIsShowDlg,
                              TProjectManager* AProjectManager);
  // Replaces the member list of AManager's document by the project's
  // contributors, each with the role "member"; a failure changes nothing.
  void GetContributors(QObject* AOwner, const QString& AProjectID, TProjectManager* AManager);
  // Sets the name a contributor is shown with; ASuccess gets AMember as it was sent.
  void SetContributorName(QObject* AOwner, const TEnterpriseMemberInfo& AMember, TMemberProc ASuccess,
                          TFailProc AFail);

 private:
  QString FOpenProjectID;
  QString FOpenProjectFileName;
};

}  // namespace tavlo
