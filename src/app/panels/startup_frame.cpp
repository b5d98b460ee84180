/*
 * Builds the start page in three columns: new and open buttons with the recent projects, help
 * links with the demo entry, and an article with its picture. The page opens no project itself;
 * clicks leave through callbacks set by the host or through window actions looked up by name.
 * Language and history changes arrive as observer messages and refresh the texts or the recent
 * rows. The article fields are filled from the service, the cache or the built-in item, and each
 * route ends in ShowBlog, which puts them on screen. Controls have to exist before texts are set,
 * since InitStrings writes to them directly.
 */
#include "app/panels/startup_frame.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "app/dialogs/project_examples_dialog.h"
#include "app/panels/blog_info.h"
#include "app/service_notes.h"
#include "document/recent_projects.h"
#include "document/team_services.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/deferred_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/language_types.h"
#include "foundation/message_strs.h"
#include "foundation/peer_json.h"
#include "foundation/platform_services.h"
#include "foundation/rounding.h"
#include "foundation/service_reply.h"
#include "foundation/shell.h"
#include "foundation/transfer_components.h"
#include "foundation/url_helper.h"
#include "foundation/user_manager.h"
#include "toolkit/alert.h"
#include "toolkit/plain_tool_tip.h"

// Kept at global scope, since the function that Q_INIT_RESOURCE declares would otherwise be sought
// inside tavlo and not be found by the linker.
static void InitStartupPictureResources() { Q_INIT_RESOURCE(startup_pictures); }

namespace tavlo {

namespace {

// The article's picture is a picture for the start page, not a file of any size.
constexpr qint64 kMaxBlogPictureBytes = 16LL * 1024 * 1024;

// Side of the picture label in pixels, and the size at which the built-in logo is drawn, so the
// logo is not rescaled by the label.
constexpr int kStartupBlogPicture = 200;
// Each recent row carries its path and full caption as dynamic properties, because the label's own
// text may be cut to the column's width.
const char* const kRecentPathProperty = "tavloRecentPath";
const char* const kRecentCaptionProperty = "tavloRecentCaption";

// Matches the bare ending, in lower case. The result decides the form of a row's caption and
// whether its menu offers the folder.
bool IsTeamFilePath(const QString& APath) { return APath.endsWith(QLatin1String("tvlt")); }

QLabel* StartupLabel(QWidget* AParent, const char* AName) {
  auto* label = new QLabel(AParent);
  label->setObjectName(QString::fromLatin1(AName));
  return label;
}

QPushButton* StartupButton(QWidget* AParent, const char* AName) {
  auto* button = new QPushButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  // Inside a dialog an auto-default button would answer the Enter key.
  button->setAutoDefault(false);
  // The page's buttons are for the mouse: keys keep going to the window.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Only web addresses leave the program from the page: the article's address
// comes from the service or the cache.
bool IsWebAddress(const QString& AURL) {
  // An address without a scheme gives an empty string here and is refused.
  const QString scheme = QUrl(AURL).scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Opens a web address; says so when no web browser could be started.
void OpenWebLink(const QString& AURL) {
  if (OpenURL(AURL)) return;
  TAlert::Ok(QStringLiteral("No web browser could be opened. The address is:\n") + AURL);
}

}  // namespace

TFrameStartup::TFrameStartup(QWidget* AOwner) : QWidget(AOwner) {
  InitStartupPictureResources();
  setObjectName(QStringLiteral("FrameStartup"));
  setAutoFillBackground(true);
  FBlogInfoManager = std::make_unique<TBlogInfoManager>();
  BuildControls();
  // Registered after BuildControls, because a notification leads straight to code that uses the
  // controls.
  GetLanguageManager().Observable().RegObserver(this);
  GetHistoryProjectManager().Observable().RegObserver(this);
  InitStrings();
  RefreshHistoryProjectList();
}

TFrameStartup::~TFrameStartup() {
  // Both managers are reached through global functions and would go on notifying a page that no
  // longer exists.
  GetLanguageManager().Observable().UnRegObserver(this);
  GetHistoryProjectManager().Observable().UnRegObserver(this);
}

QString TFrameStartup::DemoFileName() { return GetDemoPath() + QStringLiteral("/Demo.tvlp"); }

// One fixed name for the downloaded picture: each download goes to this file, and ShowPictureFile
// reads it back.
QString TFrameStartup::BlogPictureFileName() { return GetTempPath() + QStringLiteral("/Blog.png"); }

// "Plan.tvlp" becomes "Plan" and "Plan.v2.tvlp" becomes "Plan.v2", as completeBaseName cuts just
// the last suffix. Other names keep their extension, and team files show their title in braces.
QString TFrameStartup::RecentCaption(const QString& APath) {
  if (IsTeamFilePath(APath)) return QStringLiteral("{ ") + GetTeamServices().GetFileTitleName(APath) + QStringLiteral(" }");
  QString name = QFileInfo(APath).fileName().trimmed();
  if (name.endsWith(QLatin1String("tvlp"), Qt::CaseInsensitive)) name = QFileInfo(name).completeBaseName();
  return name;
}

// A 300 by 200 picture has side 200, left 50 and top 0, so 50 columns go on either side. An odd
// remainder rounds half to even: width 301 gives 50.5 and thus 50, width 303 gives 51.5 and thus
// 52.
QImage TFrameStartup::CenterSquare(const QImage& AImage) {
  const int side = qMin(AImage.width(), AImage.height());
  const int left = RoundHalfEvenInt((AImage.width() - side) / 2.0);
  const int top = RoundHalfEvenInt((AImage.height() - side) / 2.0);
  return AImage.copy(left, top, side, side);
}

void TFrameStartup::BuildControls() {
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(40, 30, 40, 0);
  root->setSpacing(30);

  // Left: projects and the recent list.
  auto* left = new QVBoxLayout;
  Lab_Name = StartupLabel(this, "Lab_Name");
  QFont nameFont = Lab_Name->font();
  nameFont.setPointSize(20);
  nameFont.setBold(true);
  Lab_Name->setFont(nameFont);
  left->addWidget(Lab_Name);
  Tab_Collaboration = new QTabBar(this);
  Tab_Collaboration->setObjectName(QStringLiteral("Tab_Collaboration"));
  Tab_Collaboration->setFocusPolicy(Qt::NoFocus);
  // The tab order is fixed by use: SelectTab and the stored StartupProjectTypeIndex take 0 for
  // personal and 1 for team. The texts follow in InitStrings.
  Tab_Collaboration->addTab(QString());
  Tab_Collaboration->addTab(QString());
  left->addWidget(Tab_Collaboration);

  Lay_PersonalProject = new QWidget(this);
  Lay_PersonalProject->setObjectName(QStringLiteral("Lay_PersonalProject"));
  auto* personal = new QHBoxLayout(Lay_PersonalProject);
  Btn_NewPersonal = StartupButton(Lay_PersonalProject, "Btn_NewPersonal");
  Btn_OpenPersonal = StartupButton(Lay_PersonalProject, "Btn_OpenPersonal");
  Rect_Open = new QToolButton(Lay_PersonalProject);
  Rect_Open->setObjectName(QStringLiteral("Rect_Open"));
  Rect_Open->setArrowType(Qt::DownArrow);
  Rect_Open->setFocusPolicy(Qt::NoFocus);
  personal->addWidget(Btn_NewPersonal);
  personal->addWidget(Btn_OpenPersonal);
  personal->addWidget(Rect_Open);
  personal->addStretch(1);
  left->addWidget(Lay_PersonalProject);

  Lay_CollaborationProject = new QWidget(this);
  Lay_CollaborationProject->setObjectName(QStringLiteral("Lay_CollaborationProject"));
  auto* team = new QHBoxLayout(Lay_CollaborationProject);
  Btn_NewCollaboration = StartupButton(Lay_CollaborationProject, "Btn_NewCollaboration");
  Btn_OpenCollaboration = StartupButton(Lay_CollaborationProject, "Btn_OpenCollaboration");
  Btn_TeamManager = StartupButton(Lay_CollaborationProject, "Btn_TeamManager");
  team->addWidget(Btn_NewCollaboration);
  team->addWidget(Btn_OpenCollaboration);
  team->addWidget(Btn_TeamManager);
  team->addStretch(1);
  left->addWidget(Lay_CollaborationProject);

  Pop_OpenProject = new QMenu(this);
  Pop_OpenProject->setObjectName(QStringLiteral("Pop_OpenProject"));
  Mu_Local = Pop_OpenProject->addAction(QString());
  Mu_Local->setObjectName(QStringLiteral("Mu_Local"));
  Mu_Sp_Open = Pop_OpenProject->addSeparator();
  Mu_Sp_Open->setObjectName(QStringLiteral("Mu_Sp_Open"));
  Mu_Samples = Pop_OpenProject->addAction(QString());
  Mu_Samples->setObjectName(QStringLiteral("Mu_Samples"));
  Mu_Cloud = Pop_OpenProject->addAction(QString());
  Mu_Cloud->setObjectName(QStringLiteral("Mu_Cloud"));
  app::ShowServiceNotesIn(Pop_OpenProject);
  // Nothing offers the sample dialog from here.
  Mu_Samples->setVisible(false);
  Mu_Sp_Open->setVisible(false);

  Lab_recent = StartupLabel(this, "Lab_recent");
  left->addWidget(Lab_recent);
  Lay_History = new QWidget(this);
  Lay_History->setObjectName(QStringLiteral("Lay_History"));
  // Reserves room for the longest possible list, so the column keeps its height when fewer
  // projects are shown.
  Lay_History->setMinimumHeight(kRecentRowHeight * kMaxRecentRows);
  // The rows take the column's width whenever it changes.
  Lay_History->installEventFilter(this);
  left->addWidget(Lay_History);
  left->addStretch(1);
  root->addLayout(left, 1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Mem_OpenProject = PopupMenu1->addAction(QString());
  Mem_OpenDir = PopupMenu1->addAction(QString());
  Mem_RemoveProject = PopupMenu1->addAction(QString());
  Mem_CleanAll = PopupMenu1->addAction(QString());

  // Middle: help links and the demo strip.
  auto* middle = new QVBoxLayout;
  // Each link is given the address of a member, not its value: the members are still empty here
  // and are filled by InitStrings.
  Lab_GetStarted = AddLink(this, "Lab_GetStarted", &FGetStartedURL);
  Lab_Video = AddLink(this, "Lab_Video", &FVideoURL);
  Lab_Tutorial = AddLink(this, "Lab_Tutorial", &FTutorialURL);
  Lab_SampleProjects = AddLink(this, "Lab_SampleProjects", &FSampleURL);
  for (QLabel* link : {Lab_GetStarted, Lab_Video, Lab_Tutorial, Lab_SampleProjects}) middle->addWidget(link);
  Lay_Demo = new QWidget(this);
  Lay_Demo->setObjectName(QStringLiteral("Lay_Demo"));
  Lay_Demo->setFixedWidth(200);
  auto* demo = new QHBoxLayout(Lay_Demo);
  Txt_OpenDemo = StartupLabel(Lay_Demo, "Txt_OpenDemo");
  Txt_OpenDemo->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so clicks are picked up in eventFilter.
  Txt_OpenDemo->installEventFilter(this);
  Btn_DemoClose = StartupButton(Lay_Demo, "Btn_DemoClose");
  Btn_DemoClose->setText(QStringLiteral("\u00D7"));
  demo->addWidget(Txt_OpenDemo, 1);
  demo->addWidget(Btn_DemoClose);
  middle->addWidget(Lay_Demo);
  middle->addStretch(1);
  Txt_Version = StartupLabel(this, "Txt_Version");
  middle->addWidget(Txt_Version);
  root->addLayout(middle);

  // Right: the article.
  Lay_Blog = new QWidget(this);
  Lay_Blog->setObjectName(QStringLiteral("Lay_Blog"));
  Lay_Blog->setFixedWidth(400);
  Lay_Blog->setCursor(Qt::PointingHandCursor);
  Lay_Blog->installEventFilter(this);
  auto* blog = new QVBoxLayout(Lay_Blog);
  Img_Blog = StartupLabel(Lay_Blog, "Img_Blog");
  Img_Blog->setFixedSize(kStartupBlogPicture, kStartupBlogPicture);
  Img_Blog->setScaledContents(true);
  Txt_BlogTitle = StartupLabel(Lay_Blog, "Txt_BlogTitle");
  QFont titleFont = Txt_BlogTitle->font();
  titleFont.setBold(true);
  Txt_BlogTitle->setFont(titleFont);
  Txt_BlogTitle->setWordWrap(true);
  Txt_BlogComments = StartupLabel(Lay_Blog, "Txt_BlogComments");
  Txt_BlogComments->setWordWrap(true);
  // Mouse events fall through the picture and texts to Lay_Blog, so one filter makes the whole
  // article clickable.
  for (QWidget* part : {static_cast<QWidget*>(Img_Blog), static_cast<QWidget*>(Txt_BlogTitle),
                        static_cast<QWidget*>(Txt_BlogComments)}) {
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  blog->addWidget(Img_Blog);
  blog->addWidget(Txt_BlogTitle);
  blog->addWidget(Txt_BlogComments);
  blog->addStretch(1);
  root->addWidget(Lay_Blog);

  // Connected after the tabs were added: adding the first tab already emits currentChanged, which
  // would overwrite the stored index with 0.
  connect(Tab_Collaboration, &QTabBar::currentChanged, this, [this](int index) {
    SelectTab(index);
    GetAppOption().StartupProjectTypeIndex = index;
  });
  connect(Btn_NewPersonal, &QPushButton::clicked, this, [this] {
    if (OnNewProject) OnNewProject(TFeskProjectType::ptPersonalProject);
  });
  connect(Btn_NewCollaboration, &QPushButton::clicked, this, [this] {
    // If the action is off for want of a service, the reason is shown and no project is started.
    if (app::SayServiceNote(FindAction ? FindAction("Act_EnterpriseNew") : nullptr)) return;
    if (OnNewProject) OnNewProject(TFeskProjectType::ptTeamProject);
  });
  connect(Btn_OpenPersonal, &QPushButton::clicked, this, [this] {
    if (OnOpenProject) OnOpenProject();
  });
  connect(Mu_Samples, &QAction::triggered, this, [this] {
    TFrm_ProjectExamples dialog(window());
    if (dialog.ShowModal() == modal::mrOk && !dialog.FilePath().isEmpty() && OnOpenExample) {
      OnOpenExample(dialog.FilePath());
    }
  });
  connect(Mu_Local, &QAction::triggered, this, [this] {
    if (OnOpenProject) OnOpenProject();
  });
  connect(Rect_Open, &QToolButton::clicked, this, [this] {
    // Brings Mu_Cloud up to date before the menu appears.
    FollowActions();
    Pop_OpenProject->popup(Btn_OpenPersonal->mapToGlobal(QPoint(0, Btn_OpenPersonal->height())));
  });
  // Ties a button or menu item to a window action. The action is looked up at each click, since
  // the page is built before the window's actions; if it is not found, the click does nothing.
  // AName is captured as a bare pointer, which holds because the callers pass string literals.
  const auto runAction = [this](QObject* AControl, const char* AName) {
    const auto trigger = [this, AName] {
      QAction* action = FindAction ? FindAction(AName) : nullptr;
      if (action == nullptr || app::SayServiceNote(action)) return;
      if (action->isEnabled()) action->trigger();
    };
    if (auto* button = qobject_cast<QPushButton*>(AControl)) connect(button, &QPushButton::clicked, this, trigger);
    if (auto* item = qobject_cast<QAction*>(AControl)) connect(item, &QAction::triggered, this, trigger);
  };
  runAction(Btn_OpenCollaboration, "Act_EnterpriseProjects");
  runAction(Btn_TeamManager, "Act_EnterpriseMember");
  runAction(Mu_Cloud, "Act_CloudProjectManage");
  connect(Btn_DemoClose, &QPushButton::clicked, this, [this] { Lay_Demo->hide(); });
  // FMenuPath was set by RowMenu when the menu came up, and the entries below work on the same
  // path.
  connect(Mem_OpenProject, &QAction::triggered, this, [this] {
    if (OnOpenRecentProject) OnOpenRecentProject(FMenuPath);
  });
  connect(Mem_OpenDir, &QAction::triggered, this, [this] { ShowInExplorer(FMenuPath); });
  // The rows are not touched here; the list is rebuilt when the history manager reports its
  // change.
  connect(Mem_RemoveProject, &QAction::triggered, this, [this] { GetHistoryProjectManager().Clean(FMenuPath); });
  connect(Mem_CleanAll, &QAction::triggered, this, [] { GetHistoryProjectManager().CleanAll(); });

  const int stored = GetAppOption().StartupProjectTypeIndex;
  // Anything stored other than 1 counts as the personal tab.
  Tab_Collaboration->setCurrentIndex(stored == 1 ? 1 : 0);
  // Needed because setCurrentIndex emits nothing when the index stays at 0, and both button groups
  // would remain visible.
  SelectTab(Tab_Collaboration->currentIndex());
}

QLabel* TFrameStartup::AddLink(QWidget* AParent, const char* AName, QString* AAddress) {
  QLabel* label = StartupLabel(AParent, AName);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
  label->installEventFilter(this);
  // Pairs the label with the place its address is kept; eventFilter reads that place at the click,
  // so a language change needs no new link.
  FLinks.append({label, AAddress});
  return label;
}

void TFrameStartup::SelectTab(int AIndex) {
  Lay_PersonalProject->setVisible(AIndex == 0);
  Lay_CollaborationProject->setVisible(AIndex == 1);
}

// Carries the state of the window's actions over to the page's controls. It runs on each show,
// before the open menu pops up, and again whenever a followed action changes. It alters just the
// page's own controls, so it does not set itself off again.
void TFrameStartup::FollowActions() {
  const auto follow = [this](QObject* AControl, const char* AName) {
    QAction* action = FindAction ? FindAction(AName) : nullptr;
    // The page is made before the window's actions: it starts following them
    // the first time it finds them.
    if (action != nullptr) {
      // The unique connection keeps repeated runs from piling up. Qt supports this for member
      // functions but not for lambdas, so the slot has to stay a method.
      connect(action, &QAction::changed, this, &TFrameStartup::FollowActions, Qt::UniqueConnection);
    }
    // An action not found counts as disabled.
    const bool enabled = action != nullptr && action->isEnabled();
    // An action off for want of a service carries the reason as its tooltip;
    // its button stays clickable to say it.
    const QString why = enabled ? QString() : app::ServiceNoteOf(action);
    if (auto* button = qobject_cast<QPushButton*>(AControl)) {
      // An enabled action gives a live button without tooltip. A disabled one with a reason gives
      // a live button that shows it, and a disabled one without a reason gives a dead button.
      button->setEnabled(enabled || !why.isEmpty());
      button->setToolTip(why);
    }
    if (auto* item = qobject_cast<QAction*>(AControl)) {
      // Unlike the buttons, the menu item is greyed out even when there is a reason to show.
      item->setEnabled(enabled);
      item->setToolTip(why);
    }
  };
  follow(Btn_NewCollaboration, "Act_EnterpriseNew");
  follow(Btn_OpenCollaboration, "Act_EnterpriseProjects");
  follow(Btn_TeamManager, "Act_EnterpriseMember");
  follow(Mu_Cloud, "Act_CloudProjectManage");
}

void TFrameStartup::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first show is typically when the window's actions can be found, as the page is made before
  // them.
  FollowActions();
}

// Sets every text that depends on the language, from the constructor and again at each language
// change, so it has to be safe to repeat.
void TFrameStartup::InitStrings() {
  const TFeskMessageStrs& texts = MessageStrs();
  Mem_OpenProject->setText(texts[TFeskMessageID::msgMainOpenProject]);
  Mem_OpenDir->setText(texts[TFeskMessageID::msgStartupMenuOpenDir]);
  Mem_RemoveProject->setText(texts[TFeskMessageID::msgStartupMenuRemoveProject]);
  Mem_CleanAll->setText(texts[TFeskMessageID::msgStartupMenuClearAll]);
  Lab_recent->setText(texts[TFeskMessageID::msgMainRecentProject]);
  Btn_NewPersonal->setText(texts[TFeskMessageID::msgMainNewProject]);
  Btn_NewCollaboration->setText(texts[TFeskMessageID::msgMainNewProject]);
  Btn_TeamManager->setText(texts[TFeskMessageID::msgEnterpriseTeamManagerHint]);
  Btn_OpenCollaboration->setText(texts[TFeskMessageID::msgMainOpenProject]);
  Btn_OpenPersonal->setText(texts[TFeskMessageID::msgMainOpenProject]);
  Mu_Local->setText(texts[TFeskMessageID::msgStartupOpenProjectFromLocal] + QStringLiteral("..."));
  Mu_Samples->setText(texts[TFeskMessageID::msgStartupOpenProjectFromExamples] + QStringLiteral("..."));
  Mu_Cloud->setText(texts[TFeskMessageID::msgStartupOpenCloudProject] + QStringLiteral("..."));
  Txt_OpenDemo->setText(texts[TFeskMessageID::msgStartupOpenDemo]);
  Txt_Version->setText(GetWinPlatform().GetAppVersionStr());
  const bool english = GetLanguageManager().CurrentLocale() == TFeskLanguageLocale::mslEnglish;
  for (QPushButton* button : {Btn_NewCollaboration, Btn_NewPersonal}) button->setFixedWidth(english ? 160 : 130);
  {
    // Without the blocker, a changed index would run the tab handler and write the option back.
    // The handler being silent, SelectTab is called by hand afterwards.
    const QSignalBlocker blocker(Tab_Collaboration);
    Tab_Collaboration->setTabText(0, texts[TFeskMessageID::msgProjectTypePersonal]);
    Tab_Collaboration->setTabText(1, texts[TFeskMessageID::msgProjectTypeTeam]);
    Tab_Collaboration->setCurrentIndex(GetAppOption().StartupProjectTypeIndex == 1 ? 1 : 0);
  }
  SelectTab(Tab_Collaboration->currentIndex());
  Lab_GetStarted->setText(texts[TFeskMessageID::msgStartupGetStarted]);
  Lab_Video->setText(texts[TFeskMessageID::msgStartupHelpVideoTutorial]);
  Lab_Tutorial->setText(texts[TFeskMessageID::msgTutorials]);
  Lab_SampleProjects->setText(texts[TFeskMessageID::msgStartupSampleProjets]);
  const TURLHelper::TSingleURLs& urls = TURLHelper::URLs();
  // The link labels point at these four members, so new addresses take effect from the next click.
  FGetStartedURL = urls.FHelpGettingStarted;
  FVideoURL = urls.FHelpVideos;
  FTutorialURL = urls.FHelp;
  FSampleURL = urls.FSample;
  RefreshNameLabel();
}

// Falls back to the program's name when nobody is logged in or the user has no company name.
void TFrameStartup::RefreshNameLabel() {
  IUserManager& users = GetUserManager();
  const QString company = users.CheckLogin(false) ? users.CurrentUserCompanyName() : QString();
  Lab_Name->setText(company.isEmpty() ? QStringLiteral("Tavlo") : company);
}

// Direct children come back in the order they were created, which LayOutRecentRows uses as the
// order of the rows.
QList<QLabel*> TFrameStartup::RecentRows() const {
  return Lay_History->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

void TFrameStartup::RefreshHistoryProjectList() {
  // Deleted at once, not later: LayOutRecentRows asks for the children again below and would
  // otherwise give the old rows places too.
  qDeleteAll(RecentRows());
  int shown = 0;
  for (const QString& path : GetHistoryProjectManager().HistoryList()) {
    if (shown >= kMaxRecentRows) break;
    // A missing file takes up no slot. If the first two of the history are gone, the rows begin
    // with the third, and later entries move up to fill the list.
    if (!QFileInfo::exists(path)) continue;
    auto* row = new QLabel(Lay_History);
    row->setObjectName(QStringLiteral("RecentRow"));
    row->setProperty(kRecentPathProperty, path);
    row->setProperty(kRecentCaptionProperty, RecentCaption(path));
    row->setToolTip(PlainToolTip(path));
    row->setCursor(Qt::PointingHandCursor);
    // Makes Qt send the HoverEnter and HoverLeave events that eventFilter uses to colour the row.
    row->setAttribute(Qt::WA_Hover);
    row->installEventFilter(this);
    // A child added to a parent already on screen stays hidden until it is shown.
    row->show();
    ++shown;
  }
  LayOutRecentRows();
}

// Places the rows by hand, as Lay_History has no layout: the third row starts at twice the row
// height. Captions are cut from the stored property and not from the label's text, so widening the
// column brings lost letters back.
void TFrameStartup::LayOutRecentRows() {
  const int width = Lay_History->width();
  int index = 0;
  for (QLabel* row : RecentRows()) {
    row->setGeometry(0, kRecentRowHeight * index++, width, kRecentRowHeight);
    row->setText(row->fontMetrics().elidedText(row->property(kRecentCaptionProperty).toString(), Qt::ElideRight, width));
  }
}

void TFrameStartup::RowMenu(QLabel* ARow, const QPoint& AGlobalPos) {
  // Kept in a member because popup() returns at once and the menu's entries run later.
  FMenuPath = ARow->property(kRecentPathProperty).toString();
  // The folder entry is withheld for team files.
  Mem_OpenDir->setVisible(!IsTeamFilePath(FMenuPath));
  PopupMenu1->popup(AGlobalPos);
}

bool TFrameStartup::eventFilter(QObject* watched, QEvent* event) {
  // The rows are laid out again and the event still goes on to the widget.
  if (watched == Lay_History && event->type() == QEvent::Resize) {
    LayOutRecentRows();
    return QWidget::eventFilter(watched, event);
  }
  auto* label = qobject_cast<QLabel*>(watched);
  // A label directly inside Lay_History is a recent row; its events are settled in this branch and
  // do not reach the links below.
  if (label != nullptr && label->parent() == Lay_History) {
    switch (event->type()) {
      // Scoped to the row by name: the row's tooltip takes the row's style
      // sheet too and must keep its own colours.
      case QEvent::HoverEnter:
        label->setStyleSheet(QStringLiteral("QLabel#RecentRow { color: #EB6840; }"));
        break;
      case QEvent::HoverLeave:
        label->setStyleSheet(QString());
        break;
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
          RowMenu(label, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
          return true;
        }
        break;
      case QEvent::ContextMenu:
        // The menu came with the right-button press.
        return true;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          // The path is copied, since the row may be deleted by a refresh before the delayed call
          // runs.
          const QString path = label->property(kRecentPathProperty).toString();
          CallByTimeOut(kOpenRecentDelayMs, [this, path] {
            if (OnOpenRecentProject) OnOpenRecentProject(path);
          }, this);
          return true;
        }
        break;
      default:
        break;
    }
    return QWidget::eventFilter(watched, event);
  }
  // From here on a click means the left button being released; other events pass through
  // untouched.
  if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    return QWidget::eventFilter(watched, event);
  }
  if (watched == Lay_Blog) {
    // Without an article address, or with one that is not a web address, the click is swallowed
    // and nothing opens.
    if (!FBlogURL.isEmpty() && IsWebAddress(FBlogURL)) OpenWebLink(FBlogURL);
    return true;
  }
  if (watched == Txt_OpenDemo) {
    OpenDemo();
    return true;
  }
  for (const auto& link : FLinks) {
    if (link.first == watched) {
      OpenWebLink(*link.second);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFrameStartup::OpenDemo() {
  const QString demo = DemoFileName();
  // Checked first, so a missing demo is reported by its file name and OnOpenDemo gets a path that
  // existed a moment ago.
  if (!QFileInfo::exists(demo)) {
    TAlert::Ok(FormatArgs(MessageStrs()[TFeskMessageID::msgProjectFileNotFound], {QFileInfo(demo).fileName()}));
    return;
  }
  if (OnOpenDemo) OnOpenDemo(demo);
}

// Both managers report through this one method, so the type of the message tells which of them
// spoke. Other messages are ignored.
void TFrameStartup::DoObserverNotify(TMessage* AMessage) {
  if (dynamic_cast<THistoryProjectChangeMessage*>(AMessage) != nullptr) {
    if (isVisible()) RefreshHistoryProjectList();
  } else if (dynamic_cast<TLanguageChangedMessage*>(AMessage) != nullptr) {
    InitStrings();
  }
}

void TFrameStartup::DoUserLogin() {
  if (!GetUserManager().CheckLogin(false)) return;
  // RequestServerBlogInfo sets the flag, so a further login does not fetch another article.
  if (!IsShowBlogFlag) RequestServerBlogInfo();
  Btn_DemoClose->show();
  Txt_OpenDemo->setText(MessageStrs()[TFeskMessageID::msgStartupOpenDemo]);
  RefreshNameLabel();
}

// The first call, and calls without a login, use the cached article and send no request.
void TFrameStartup::RefreshBlogInfo(bool AIsFirst) {
  if (AIsFirst || !GetUserManager().CheckLogin(false)) {
    ShowCachedArticle();
  } else {
    RequestServerBlogInfo();
  }
}

void TFrameStartup::RequestServerBlogInfo() {
  // Set before the reply arrives, so a login in the meantime does not start a second request.
  IsShowBlogFlag = true;
  // No login token: the article is public, and a token in a query ends up in logs.
  QUrl address(TURLHelper::URLs().FArticleRandom);
  // Percent-encoding keeps characters such as & in the version from being read as a new query
  // parameter.
  address.setQuery(QStringLiteral("clientversion=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(GetWinPlatform().GetAppVersionStr())));
  // The page is the parent, so the request is destroyed with it and its callbacks do not outlive
  // the object they capture.
  auto* request = new TMemoryDownloader(this);
  request->Download(
      address.toString(),
      [this](const QByteArray& ABody) {
        const nlohmann::ordered_json reply = ParsePeerJsonOrDiscarded<nlohmann::ordered_json>(ABody);
        // A body that does not parse gives a discarded value, which is not an object, so it ends
        // here too. Each contains() has to come before its []: on a const JSON object, [] with a
        // missing key is undefined behaviour.
        if (!reply.is_object() || !reply.contains("code") || CheckedJsonInteger<int>(reply["code"]) != 0 ||
            !reply.contains("payload") || !reply["payload"].is_object()) {
          ShowCachedArticle();
          return;
        }
        const auto& payload = reply["payload"];
        // A field that is missing or not a string gives an empty text; get<std::string>() on
        // another type would throw.
        const auto text = [&payload](const char* AKey) {
          return payload.contains(AKey) && payload[AKey].is_string()
                     ? QString::fromStdString(payload[AKey].get<std::string>())
                     : QString();
        };
        FBlogURL = text("URL");
        FBlogTitle = text("title");
        FBlogComments = text("description");
        FBlogImageURL = text("image");
        // Saved before the picture arrives, under the local file name and not the served address.
        // The entry thus has a picture path, which ShowCachedArticle looks for.
        FBlogInfoManager->Save(FBlogTitle, FBlogComments, FBlogURL, BlogPictureFileName());
        DoDownloadBlogImage();
      },
      [this](const QString&) { ShowCachedArticle(); }, {});
}

void TFrameStartup::DoDownloadBlogImage() {
  // Without a usable picture address the download is skipped and the texts appear with the picture
  // file already there, if any.
  if (FBlogImageURL.isEmpty() || !IsWebAddress(FBlogImageURL)) {
    ShowPictureFile();
    return;
  }
  auto* download = new TFileDownload(this);
  // Set before Download starts; the limit comes to 16,777,216 bytes.
  download->MaxSize = kMaxBlogPictureBytes;
  download->Download(
      FBlogImageURL, BlogPictureFileName(), [this](const QString&) { ShowPictureFile(); },
      [this](const QString&) {
        // The served texts stay; the picture is the one left from before, if any.
        ShowPictureFile();
      },
      {});
}

void TFrameStartup::ShowCachedArticle() {
  const TBlogInfoItem& cached = FBlogInfoManager->LastServerItem();
  // Three cases: an entry in another language gives the built-in item, an entry with a picture
  // path is shown as cached, and one without a path gives the built-in item, provided that has a
  // picture path itself. If none applies, the article stays as it is.
  if (cached.FLanguage != QLatin1String(TBlogInfoManager::kBlogLanguage)) {
    ShowBuiltInItem();
  } else if (!cached.FImageURL.isEmpty()) {
    FBlogURL = cached.FURL;
    FBlogTitle = cached.FTitle;
    FBlogComments = cached.FDescription;
    FBlogImageURL = cached.FImageURL;
    ShowPictureFile();
  } else if (!FBlogInfoManager->DefaultItem().FImageURL.isEmpty()) {
    ShowBuiltInItem();
  }
  Lay_Blog->update();
}

void TFrameStartup::ShowBuiltInItem() {
  const TBlogInfoItem& item = FBlogInfoManager->DefaultItem();
  QImage picture(kStartupBlogPicture, kStartupBlogPicture, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory, which would show through wherever the logo is
  // transparent.
  picture.fill(Qt::transparent);
  QSvgRenderer renderer(QStringLiteral(":/Resource/images/blog_logo.svg"));
  QPainter painter(&picture);
  renderer.render(&painter);
  // Painting has to end before the picture is passed on and copied.
  painter.end();
  FBlogTitle = item.FTitle;
  FBlogComments = item.FDescription;
  FBlogURL = item.FURL;
  ShowBlog(picture);
}

void TFrameStartup::ShowPictureFile() {
  // Only the page's own picture file is read, whatever the cache names.
  const QString file = BlogPictureFileName();
  // No picture was ever downloaded, or the file is gone: the built-in item replaces the texts as
  // well as the picture.
  if (!QFileInfo::exists(file)) {
    ShowBuiltInItem();
    return;
  }
  const QImage picture(file);
  if (picture.isNull()) return;
  // Img_Blog stretches its picture to a 200 by 200 square, so an uncropped wide picture would be
  // squeezed.
  ShowBlog(CenterSquare(picture));
}

// Shows the title and comments held in the fields, so these have to be set before the call.
void TFrameStartup::ShowBlog(const QImage& APicture) {
  FBlogPicture = APicture;
  Img_Blog->setPixmap(QPixmap::fromImage(APicture));
  Txt_BlogTitle->setText(FBlogTitle);
  Txt_BlogComments->setText(FBlogComments);
  Lay_Blog->update();
}

}  // namespace tavlo
