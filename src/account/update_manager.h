#pragma once

// Asks the update service whether a newer version exists and acts on the
// answer: a major update opens the update dialog, a minor one downloads the
// installer quietly, checks its digest and slides a notice into the main
// window. An installer the user agreed to install goes to OnInstallNotify.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "account/update_entity.h"

class QWidget;

namespace tavlo {

class TFileDownloader;
class TFrame_MinorVersionUpdate;
class TUpdateForm;

class TUpdateManager : public QObject {
  Q_OBJECT
 public:
  using TOnInstallNotify = std::function<void(const QString& Filename)>;

  // AMainForm hosts the notice and parents the dialog; not owned.
  explicit TUpdateManager(QWidget* AMainForm);
  ~TUpdateManager() override;

  // Asks the service when Enable is set; a start-up check (IsLunchCheck) only
  // while the settings' IsCheckUpdate is on.
  void CheckUpdate(bool IsLunchCheck);
  // A start-up check after Delay ms; dropped when the manager goes first.
  void CheckUpdateForDelay(int Delay);

  bool Enable() const { return FEnable; }
  void SetEnable(bool AValue) { FEnable = AValue; }
  TOnInstallNotify OnInstallNotify;

  TUpdateEntity& UpdateEntity() { return *FUpdateEntity; }
  // test seam: the minor-update notice while it shows
  TFrame_MinorVersionUpdate* MinorNotice() const;
  // test seam: the update dialog while it is open
  TUpdateForm* MajorDialog() const;
  bool IsDownloading() const;
  const QString& MinorVersionFilename() const { return FMinorVersionFilename; }

 private:
  void CheckUpdateRequest(std::function<void(TUpdateEntity&)> ASuccessProc,
                          std::function<void(const QString&)> AFailProc);
  void CheckSucceeded(bool IsLunchCheck);
  void DoDownloadMinorVersionUpdateFile();
  void ShowMajorVersionUpdate();
  void ShowMinorVersionUpdate();
  void DoImmediateUpdate();
  void FreeMinorNotice();
  void Install(const QString& AFileName);

  QPointer<QWidget> FMainForm;
  std::unique_ptr<TUpdateEntity> FUpdateEntity;
  QPointer<TFileDownloader> FDownloader;
  QString FMinorVersionFilename;
  QPointer<TFrame_MinorVersionUpdate> FFrmMinorVersionUpate;
  QPointer<TUpdateForm> FFrmMajorVersionUpdate;
  bool FEnable = true;
};

}  // namespace tavlo
