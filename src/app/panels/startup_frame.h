#pragma once

// The start page: new and open for personal and team projects, the recent
// projects, a demo strip, help links and one article from the article service.
// It opens nothing itself: every project command goes to the window's events.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/document_types.h"
#include "foundation/observer.h"

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTabBar;
class QToolButton;

namespace tavlo {

class TBlogInfoManager;

class TFrameStartup : public QWidget, public IObserver {
  Q_OBJECT
 public:
  static constexpr int kRecentRowHeight = 26;
  static constexpr int kMaxRecentRows = 10;
  static constexpr int kOpenRecentDelayMs = 20;

  explicit TFrameStartup(QWidget* AOwner = nullptr);
  ~TFrameStartup() override;

  void RefreshHistoryProjectList();
  // First time, or nobody logged in: the cached article; otherwise a request.
  void RefreshBlogInfo(bool AIsFirst);
  // The user information changed (a login).
  void DoUserLogin();
  void DoObserverNotify(TMessage* AMessage) override;
  void ResfreshDemoLayout() {}

  // What the page asks of the window.
  std::function<void(TFeskProjectType)> OnNewProject;
  std::function<void()> OnOpenProject;
  std::function<void(const QString&)> OnOpenRecentProject;
  std::function<void(const QString&)> OnOpenDemo;
  // A sample project chosen in the samples dialog, to open as a new project.
  std::function<void(const QString&)> OnOpenExample;
  // Buttons that only run a window action: they follow the action's state.
  std::function<QAction*(const char* name)> FindAction;

  // The caption a recent entry gets.
  static QString RecentCaption(const QString& APath);
  static QString DemoFileName();
  static QString BlogPictureFileName();
  // The team buttons and the cloud entry take their actions' state.
  void FollowActions();
  // The centred square of a picture (offsets rounded halves to even).
  static QImage CenterSquare(const QImage& AImage);

  QList<QLabel*> RecentRows() const;
  // Each recent row as wide as the column, its caption cut to fit.
  void LayOutRecentRows();
  bool IsShowBlog() const { return IsShowBlogFlag; }
  const QString& BlogURL() const { return FBlogURL; }
  const QString& BlogTitle() const { return FBlogTitle; }
  const QString& BlogComments() const { return FBlogComments; }
  const TBlogInfoManager& BlogInfoManager() const { return *FBlogInfoManager; }
  // The picture shown in the article area.
  QImage BlogPicture() const { return FBlogPicture; }

  QWidget* Lay_History = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Mem_OpenProject = nullptr;
  QAction* Mem_OpenDir = nullptr;
  QAction* Mem_RemoveProject = nullptr;
  QAction* Mem_CleanAll = nullptr;
  QLabel* Lab_recent = nullptr;
  QTabBar* Tab_Collaboration = nullptr;
  QWidget* Lay_PersonalProject = nullptr;
  QWidget* Lay_CollaborationProject = nullptr;
  QPushButton* Btn_NewPersonal = nullptr;
  QPushButton* Btn_OpenPersonal = nullptr;
  QToolButton* Rect_Open = nullptr;
  QMenu* Pop_OpenProject = nullptr;
  QAction* Mu_Local = nullptr;
  QAction* Mu_Sp_Open = nullptr;
  QAction* Mu_Samples = nullptr;
  QAction* Mu_Cloud = nullptr;
  QPushButton* Btn_NewCollaboration = nullptr;
  QPushButton* Btn_OpenCollaboration = nullptr;
  QPushButton* Btn_TeamManager = nullptr;
  QWidget* Lay_Demo = nullptr;
  QLabel* Txt_OpenDemo = nullptr;
  QPushButton* Btn_DemoClose = nullptr;
  QWidget* Lay_Blog = nullptr;
  QLabel* Img_Blog = nullptr;
  QLabel* Txt_BlogTitle = nullptr;
  QLabel* Txt_BlogComments = nullptr;
  QLabel* Lab_Name = nullptr;
  QLabel* Txt_Version = nullptr;
  QLabel* Lab_GetStarted = nullptr;
  QLabel* Lab_Video = nullptr;
  QLabel* Lab_Tutorial = nullptr;
  QLabel* Lab_SampleProjects = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void InitStrings();
  void RefreshNameLabel();
  void SelectTab(int AIndex);
  QLabel* AddLink(QWidget* AParent, const char* AName, QString* AAddress);
  void RowMenu(QLabel* ARow, const QPoint& AGlobalPos);
  void RequestServerBlogInfo();
  void DoDownloadBlogImage();
  void ShowCachedArticle();
  void ShowBuiltInItem();
  void ShowPictureFile();
  void ShowBlog(const QImage& APicture);
  void OpenDemo();

  std::unique_ptr<TBlogInfoManager> FBlogInfoManager;
  bool IsShowBlogFlag = false;
  QString FBlogURL;
  QString FBlogTitle;
  QString FBlogComments;
  QString FBlogImageURL;
  QImage FBlogPicture;
  QString FMenuPath;  // the row the context menu was opened on
  QList<QPair<QLabel*, QString*>> FLinks;
  QString FGetStartedURL, FVideoURL, FTutorialURL, FSampleURL;
};

}  // namespace tavlo
