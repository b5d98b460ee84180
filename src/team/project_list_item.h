#pragma once

// One row of the team project list: the project's name, platform, last
// change, share link, view code and password, its state marks and the action
// buttons the user's permissions allow. Every button raises one project action.

#include <QFrame>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

#include "account/enterprise_types.h"
#include "team/team_records.h"

class QLabel;
class QToolButton;
class QPushButton;

namespace tavlo {

using TProjectActionEvent = std::function<void(TProjectInfo* AProject, TSyncProjectAction AActionType)>;

class TFrameProjectItemRender : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kHeight = 40;

  explicit TFrameProjectItemRender(QWidget* AParent = nullptr);
  ~TFrameProjectItemRender() override;

  // Takes ownership of AInfo and follows its changes.
  void SetProjectInfo(std::unique_ptr<TProjectInfo> AInfo);
  TProjectInfo* ProjectInfo() const { return FProjectInfo.get(); }
  void SetSelected(bool AValue);
  // Every direct child whose "Tag" indexes AWidths takes that width; the
  // action area takes what is left.
  void SetColumnWidth(const QList<int>& AWidths);
  // Enables the buttons the user's permissions allow.
  void Refresh();
  void RaiseAction(TSyncProjectAction AAction);

  TProjectActionEvent FOnProjectAction;

  QLabel* Lab_Name = nullptr;
  QLabel* Lab_Platform = nullptr;
  QLabel* Lab_LastModifyDate = nullptr;
  QWidget* Lay_URL = nullptr;
  QLabel* Lab_URL = nullptr;
  QLabel* Lab_Code = nullptr;
  QLabel* Lab_Pwd = nullptr;
  QWidget* Lay_Team = nullptr;
  QToolButton* Btn_Team = nullptr;
  QWidget* Lay_State = nullptr;
  QLabel* Img_State = nullptr;
  QLabel* Img_NoSync = nullptr;
  QWidget* Lay_Btn = nullptr;
  QPushButton* Btn_Publish = nullptr;
  QWidget* Lay_Action = nullptr;
  QToolButton* Btn_Setting = nullptr;
  QToolButton* Btn_Copy = nullptr;
  QToolButton* Btn_Download = nullptr;
  QToolButton* Btn_HistoryVersion = nullptr;
  QToolButton* Btn_Del = nullptr;
  QToolButton* Btn_Review = nullptr;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void UpdateFromRecord();
  bool Allowed(TOperationName AOperation) const;

  std::unique_ptr<TProjectInfo> FProjectInfo;
  bool FSelected = false;
  bool FUrlClickable = false;
};

class TProjectListBoxItem : public QWidget {
  Q_OBJECT
 public:
  explicit TProjectListBoxItem(QWidget* AParent = nullptr);

  void SetProjectInfo(std::unique_ptr<TProjectInfo> AInfo);
  TProjectInfo* ProjectInfo() const { return FItemRender->ProjectInfo(); }
  void SetOnProjectAction(TProjectActionEvent AHandler);
  void SetIsSelected(bool AValue) { FItemRender->SetSelected(AValue); }
  void Refresh() { FItemRender->Refresh(); }
  void SetColumnWidth(const QList<int>& AWidths) { FItemRender->SetColumnWidth(AWidths); }
  // A double click on the row opens its project.
  void DoubleClicked();
  TFrameProjectItemRender* ItemRender() const { return FItemRender; }

 private:
  TFrameProjectItemRender* FItemRender = nullptr;
};

}  // namespace tavlo
