#pragma once

// Review invitations: a list of e-mail addresses and a message pre-filled with
// the project's title, share address and password, sent through the
// collaboration service. Two dialogs of one design: one for team projects and
// the publish result, one for the personal cloud's publish manager.

#include <QString>

#include "cloud/cloud_data.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

// The collaboration unit's record of a personal project, as the team dialog keeps it.
struct TTeamCloudProjectInfo {
  QString ID;
  QString Name;
  QString URL;
  QString Password;
};

// A team project as the collaboration subsystem describes it.
struct TTeamProjectInfo {
  QString ID;
  QString Title;
  QString ShareURL;
  QString SharePassword;
};

enum class TReviewProjectType { ptPersonalProject, ptTeamProject };

// The common design: the two memos, Send and Cancel.
class TSendReviewForm : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 530;
  static constexpr int kHeight = 450;

  explicit TSendReviewForm(QWidget* AOwner = nullptr);

  // The addresses that would be sent, joined by ",".
  QString Addresses() const;

  QLabel* Lab_Emails = nullptr;
  QPlainTextEdit* Mmo_Emails = nullptr;
  QLabel* Lab_Content = nullptr;
  QPlainTextEdit* Mmo_Content = nullptr;
  QPushButton* Btn_Send = nullptr;
  QPushButton* Btn_Cancel = nullptr;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

  // The message for a title, address and password.
  void FillContent(const QString& ATitle, const QString& AURL, const QString& APassword);
  void FillAddresses(const QStringList& AAddresses);
  virtual void DoShow() = 0;
  virtual QString ProjectID() const = 0;
  virtual void AfterSent() = 0;
  // Asks for the recent contributors; a failure is a toast.
  void LoadContributors();

 private:
  void UpdateSend();
  void DoSend();
  bool FShownOnce = false;
};

// Team projects and the publish result of team projects.
class TFormSendReview : public TSendReviewForm {
  Q_OBJECT
 public:
  explicit TFormSendReview(QWidget* AOwner = nullptr);
  void SetPersonalProjectInfo(const TTeamCloudProjectInfo& AInfo);
  void SetTeamProjectInfo(const TTeamProjectInfo* AInfo);

 protected:
  void DoShow() override;
  QString ProjectID() const override;
  void AfterSent() override;

 private:
  TReviewProjectType FProjectType = TReviewProjectType::ptPersonalProject;
  TTeamCloudProjectInfo FPersonalProjectInfo;
  const TTeamProjectInfo* FTeamProjectInfo = nullptr;
};

// The personal cloud's.
class TForm_SendReview : public TSendReviewForm {
  Q_OBJECT
 public:
  explicit TForm_SendReview(QWidget* AOwner = nullptr);
  void SetCloudProjectInfo(const TCloudProjectInfo& AInfo) { FCloudProjectInfo = AInfo; }

 protected:
  void DoShow() override;
  QString ProjectID() const override { return FCloudProjectInfo.ID; }
  void AfterSent() override;

 private:
  TCloudProjectInfo FCloudProjectInfo;
};

void ShowFailAlert(const QString& AText);
void ShowFailToast(const QString& AText);

}  // namespace tavlo
