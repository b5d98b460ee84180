/*
 * Builds the main window of the editor and drives its life. The constructor makes a tree of
 * controls that later code finds again by object name, FormCreate runs the start steps, and the
 * first show event opens the start screen and the start project. FormCreate must succeed before
 * showEvent and changeEvent do their own work, as both test created_. Closing runs through
 * FormCloseQuery, which may refuse, then FormClose, which saves the options, and the destructor
 * detaches the window from the shared services. Once the status is asQuitApp, the activation,
 * deactivation and resize handlers return early.
 */
#include "app/main_form_icons.h"
#include "assets/icons/icon_manager.h"
#include "app/main_form.h"
#include "app/open_project_record.h"
#include "app/page_status_label.h"
#include "app/main_form_design.h"
#include "app/main_form_user_libs.h"
#include "app/main_form_cloud.h"
#include "app/main_form_publish.h"
#include "app/main_form_flowchart.h"
#include "app/main_form_mind_map.h"
#include "app/main_actions.h"
#include "app/recovery_notice.h"
#include "app/dialogs/page_error_hint.h"
#include "account/proxy_settings.h"

#include "app/link_drag_manager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGraphicsItem>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

#include "app/external_link.h"
#include "app/dialogs/check_alert_dialog.h"
#include "app/dialogs/help_frame.h"
#include "app/dialogs/new_template_page_dialog.h"
#include "app/lib_button_bar.h"
#include "app/main_facade.h"
#include "app/link_ani_layer.h"
#include "app/main_manager.h"
#include "app/main_form_update.h"
#include "app/outline_panel_sizer.h"
#include "app/multi_instance_manager.h"
#include "app/panels/panel_pictures.h"
#include "app/panels/project_panel.h"
#include "app/panels/startup_frame.h"
#include "properties/sync_button.h"
#include "components/base/com_model_manager.h"
#include "components/base/fesk_group.h"
#include "core/template_service.h"
#include "core/app_status.h"
#include "core/function_modules.h"
#include "core/editor_messages.h"
#include "core/page_worker_interfaces.h"
#include "document/backup_manager.h"
#include "document/document_globals.h"
#include "document/project_manager.h"
#include "document/recent_projects.h"
#include "document/team_services.h"
#include "editor/overlays/clip_scrolls.h"
#include "editor/page_cache.h"
#include "editor/page_rulers.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_property_host.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/deferred_call.h"
#include "foundation/enum_str_manager.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/font_manager.h"
#include "foundation/http_params.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/user_manager.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "interactions/preview/text_input_manager.h"
#include "platform/align_layout.h"
#include "platform/alpha_color.h"
#include "platform/data_paths.h"
#include "properties/colors_manager.h"
#include "toolkit/alert.h"
#include "toolkit/drawer.h"
#include "toolkit/form_ui_manager.h"
#include "toolkit/list_box.h"
#include "toolkit/main_form.h"
#include "toolkit/search_edit.h"
#include "toolkit/speed_button.h"
#include "toolkit/splitter.h"

namespace tavlo::app {

using platform::SetControlAlign;
using platform::TAlignLayout;

namespace {

// Pixel limits of the two side columns. InitiaLeftPanel and InitiaRightPanel hand them to the
// splitters, so they bound what a drag can reach, not what code sets with resize.
constexpr int kLeftPanelMin = 210;
constexpr int kLeftPanelMax = 400;
constexpr int kRightPanelWidth = 300;
constexpr int kRightPanelMin = 100;
constexpr int kRightPanelMax = 600;
// The library area and the project panel share the left column. Together these two minimums need
// 408 pixels; below that LibsAreaHeight changes to its other rule.
constexpr int kLibsMin = 270;
constexpr int kProjectMin = 138;
constexpr int kDefaultPropLayoutHeight = 400;
constexpr int kBackupSizeCheckDelayMs = 2000;
constexpr TAlphaColor kSplitterFill = 0xFFEEEEEE;

// The hook lives in a function-local static, so it exists from the first use on. The reference
// lets SetAppInitStepHook and AppInit work on the same object.
TFrm_Main::TAppInitStepHook& StepHook() {
  static TFrm_Main::TAppInitStepHook hook;
  return hook;
}

// The size goes to the axis the alignment leaves free: width for the left and right family, height
// for the top and bottom family. An alignment in neither family ignores it. The default of -1
// leaves the size alone, while 0 is a real size, as for Lay_Output, which starts with no height.
// The object name is the key by which Control() finds the widget later.
QWidget* NewControl(QWidget* parent, const QString& name, TAlignLayout align, int size = -1) {
  auto* control = new QWidget(parent);
  control->setObjectName(name);
  if (size >= 0) {
    if (platform::IsLeftRightFamily(align)) control->resize(size, control->height());
    if (platform::IsTopBottomFamily(align)) control->resize(control->width(), size);
  }
  SetControlAlign(control, align);
  return control;
}

// Works on a copy of the control's own palette, so its other colour roles stay as they were.
// Without autoFillBackground a plain QWidget would not paint the Window colour at all.
void Fill(QWidget* control, TAlphaColor color) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  control->setPalette(palette);
  control->setAutoFillBackground(true);
}

// Thickness is the width of a splitter that stands between left and right neighbours, and the
// height of one between upper and lower neighbours.
TLSSplitter* NewSplitter(QWidget* parent, const QString& name, TAlignLayout align, int thickness) {
  auto* splitter = new TLSSplitter(parent);
  splitter->setObjectName(name);
  if (platform::IsLeftRightFamily(align)) {
    splitter->resize(thickness, splitter->height());
  } else {
    splitter->resize(splitter->width(), thickness);
  }
  splitter->SetAlign(align);
  return splitter;
}

// The name serves twice, as the object name for later lookups and as the key of the picture.
// Renaming a button therefore also changes which picture is asked for.
TLSSpeedButton* NewStatusButton(QWidget* parent, const QString& name, bool checkable) {
  auto* button = new TLSSpeedButton(parent);
  button->setObjectName(name);
  button->resize(26, 26);
  button->SetCanChecked(checkable);
  button->SetBitmap(PanelPicture(name));
  SetControlAlign(button, TAlignLayout::Right);
  return button;
}

// The platform's error box of a failed start: one button, shown modally.
void ShowStartError(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavlo"), text, QMessageBox::Yes, owner);
  box.setObjectName(QStringLiteral("StartErrorBox"));
  box.exec();
}

}  // namespace

// The names pair with the step calls in AppInit by position alone: 17 names for 17 calls. A step
// added, removed or moved there needs the same change here, or the hook reports wrong names and
// can index past the end of the list.
const QStringList& TFrm_Main::AppInitStepNames() {
  static const QStringList names = {
      QStringLiteral("hide"),        QStringLiteral("folders"),          QStringLiteral("root UI"),
      QStringLiteral("state"),       QStringLiteral("fonts"),            QStringLiteral("colours"),
      QStringLiteral("window size"), QStringLiteral("services"),         QStringLiteral("component drawer"),
      QStringLiteral("component catalogue"), QStringLiteral("icon library"), QStringLiteral("start screen"), QStringLiteral("left panel"), QStringLiteral("right panel"),
      QStringLiteral("property panel"), QStringLiteral("work area"),     QStringLiteral("splitters")};
  return names;
}

// The hook is shared by the whole process and is read when AppInit runs, so it has to be set
// before FormCreate. An empty function takes it away again.
void TFrm_Main::SetAppInitStepHook(TAppInitStepHook hook) { StepHook() = std::move(hook); }

// Makes the controls but starts no services. Whatever can fail at start belongs in FormCreate,
// which can report it by its return value.
TFrm_Main::TFrm_Main(QWidget* parent) : TFeskForm(parent) {
  setObjectName(QStringLiteral("Frm_Main"));
  Timer_Idel = new QTimer(this);
  Timer_Idel->setObjectName(QStringLiteral("Timer_Idel"));
  Timer_Idel->setSingleShot(true);
  // The zero interval is a placeholder: the timer is not started here, and FormDeactivate sets the
  // real interval before it starts it.
  Timer_Idel->setInterval(0);
  connect(Timer_Idel, &QTimer::timeout, this, [this] { Timer_IdelTimer(); });
  FScrollClipMananger = new TScrollClipManager(this);
  new TPageWorkerPropertyHost(this, [this] { return FFeskPageWorker; });  // the panels ask the open editor
  FOpenRecord = std::make_unique<TOpenProjectRecord>();
  BuildForm();
  CreateFormatPainterLayer();
}

TFrm_Main::~TFrm_Main() {
  // The editor goes before the work area that shows it; its own destructor
  // writes the page back.
  FreePageWorker();
  ReleaseProjectManager();
  FormDestroy();
}

TFeskDrawerGroup* TFrm_Main::ComDrawer() const { return FFeskComDrawer; }
TFrame_LibButtonBar* TFrm_Main::LibsButtonBar() const { return FLibsButtonBar; }
TFrame_ProjectPanel* TFrm_Main::MainProjectPanel() const { return FMainProjectPanel; }

// The controls of the layout plan, before any step sizes or fills them.
void TFrm_Main::BuildForm() {
  // The names given in this method are a contract with the rest of the class, which looks the
  // controls up by string. A renamed control still compiles here but is no longer found by
  // Control().
  QWidget* toolbar = NewControl(this, QStringLiteral("Rect_Toolbar"), TAlignLayout::Top, 50);
  Fill(toolbar, 0xFFF5F5F5);
  NewControl(toolbar, QStringLiteral("Lay_Left_Toolbar"), TAlignLayout::Left, 300);
  QWidget* center = NewControl(toolbar, QStringLiteral("Lay_Toolbar_center"), TAlignLayout::Client);
  NewControl(center, QStringLiteral("Btn_QRCode"), TAlignLayout::Right, 40)->hide();
  NewControl(this, QStringLiteral("Lay_Output"), TAlignLayout::Bottom, 0);
  QWidget* main = NewControl(this, QStringLiteral("Lay_MainLayout"), TAlignLayout::Client);

  // Left column.
  QWidget* left = NewControl(main, QStringLiteral("Rect_LeftPanel"), TAlignLayout::Left, 280);
  NewControl(left, QStringLiteral("Lay_AD"), TAlignLayout::MostBottom, 0)->hide();
  QWidget* libs = NewControl(left, QStringLiteral("Lay_Libs"), TAlignLayout::Bottom, 500);
  NewControl(libs, QStringLiteral("Lay_LibsBar"), TAlignLayout::Top, 30);
  QWidget* resources = NewControl(libs, QStringLiteral("Pnl_ResourceMain"), TAlignLayout::Client);
  QWidget* coms = NewControl(resources, QStringLiteral("Pnl_Coms"), TAlignLayout::Client);
  QWidget* callout = NewControl(coms, QStringLiteral("CalloutRectangle_Coms"), TAlignLayout::Client);
  Edt_SearchCom = new TLsSearchEdit(callout);
  Edt_SearchCom->setObjectName(QStringLiteral("Edt_SearchCom"));
  Edt_SearchCom->resize(Edt_SearchCom->width(), 30);
  SetControlAlign(Edt_SearchCom, TAlignLayout::Top);
  Lst_BasicComs = new TLSListBox(callout);
  Lst_BasicComs->setObjectName(QStringLiteral("Lst_BasicComs"));
  SetControlAlign(Lst_BasicComs, TAlignLayout::Top);
  // These panes fill the same area as Pnl_Coms, so they start hidden and SwitchLibrary later shows
  // one of the four at a time.
  for (const char* pane : {"Pnl_Icons", "Pnl_Master", "Pnl_MyLibs"}) {
    NewControl(resources, QString::fromLatin1(pane), TAlignLayout::Client)->hide();
  }
  LSSplitter_Project = NewSplitter(left, QStringLiteral("LSSplitter_Project"), TAlignLayout::Bottom, 6);
  NewControl(left, QStringLiteral("Lay_Project_Container"), TAlignLayout::Client);
  Splitter_Left = NewSplitter(main, QStringLiteral("Splitter_Left"), TAlignLayout::Left, 4);

  // Right column.
  QWidget* right = NewControl(main, QStringLiteral("Lay_RightPanel"), TAlignLayout::Right, kRightPanelWidth);
  CreateOutlineTree(right);
  Splitter_OutlineTree = NewSplitter(right, QStringLiteral("Splitter_OutlineTree"), TAlignLayout::Bottom, 4);
  QWidget* property = NewControl(right, QStringLiteral("Lay_Property"), TAlignLayout::Client);
  QWidget* title = NewControl(property, QStringLiteral("Rect_PropertyTitle"), TAlignLayout::Top, 30);
  QWidget* layoutRight = NewControl(title, QStringLiteral("Rect_LayoutRight"), TAlignLayout::Right, 30);
  NewControl(layoutRight, QStringLiteral("Img_Max"), TAlignLayout::Center, 15);
  // Shares the centre of Rect_LayoutRight with Img_Max, so one of the two has to be hidden.
  NewControl(layoutRight, QStringLiteral("Img_Restore"), TAlignLayout::Center, 15)->hide();
  auto* selName = new QLabel(title);
  selName->setObjectName(QStringLiteral("Tx_SelComName"));
  Tx_SelComName = selName;
  SetControlAlign(selName, TAlignLayout::Client);
  NewControl(property, QStringLiteral("Pnl_Right"), TAlignLayout::Client);
  // Fills the same space as Pnl_Right and therefore starts hidden.
  NewControl(property, QStringLiteral("Pnl_Help"), TAlignLayout::Client)->hide();
  Splitter_Right = NewSplitter(main, QStringLiteral("Splitter_Right"), TAlignLayout::Right, 4);

  // Work area.
  QWidget* work = NewControl(main, QStringLiteral("Lay_WorkMain"), TAlignLayout::Client);
  QWidget* area = NewControl(work, QStringLiteral("Lay_WorkArea"), TAlignLayout::Client);
  QWidget* status = NewControl(area, QStringLiteral("Rect_StatusBar"), TAlignLayout::Bottom, 26);
  Rect_StatusBar = status;
  Fill(status, 0xFFF0F0F0);
  auto* chain = new QLabel(status);
  chain->setObjectName(QStringLiteral("Lab_GroupChain"));
  chain->resize(200, 26);
  SetControlAlign(chain, TAlignLayout::Left);
  NewControl(status, QStringLiteral("Lay_Scale"), TAlignLayout::Right, 70);
  NewStatusButton(status, QStringLiteral("Btn_ShowEditGroupBackground"), true);
  NewStatusButton(status, QStringLiteral("Btn_ShowComLinksFlag"), true);
  NewStatusButton(status, QStringLiteral("Btn_ExportFlowChart"), false);
  NewStatusButton(status, QStringLiteral("SBtn_PropPanel"), false);
  NewStatusButton(status, QStringLiteral("Btn_Setting"), false);
  NewStatusButton(status, QStringLiteral("Btn_DesignHelper"), false);
  NewStatusButton(status, QStringLiteral("Btn_Design"), true);
  auto* workStatus = new TPageStatusLabel(status);
  workStatus->setObjectName(QStringLiteral("Lab_PageWokeStatus"));
  Lab_PageWokeStatus = workStatus;
  // A first text for the time of the start; InitWorkArea clears it.
  workStatus->setText(QStringLiteral("New project -  Start Main Screen"));
  SetControlAlign(workStatus, TAlignLayout::Client);
}

// Returns false when a start step throws, after the error has been logged and shown in a modal
// box. created_ then stays false, so a later show event does not run FormShow on a half-built
// window.
bool TFrm_Main::FormCreate() {
  setWindowTitle(QStringLiteral("Tavlo"));
  // The message says whether the page can be edited, the window keeps whether it is locked, hence
  // the negation. The handler captures this window, so the subscription is held in subscriptions_
  // and dropped in FormDestroy.
  subscriptions_.emplace_back(platform::MessageBus::Default().Subscribe<TFeskPageLockedMessage>(
      [this](const TFeskPageLockedMessage& message) { SetPageLocked(!message.FIsCanEdit); }));
  GetLanguageManager().Observable().RegObserver(this);
  FCanStartPreview = true;
  FUserLibHasLoaded = false;
  setWindowState(Qt::WindowMaximized);
  if (TMultiInstanceManager* instances = GetMultiInstanceManager()) {
    instances->RefreshServiceState();
    instances->IncrementProcessCount();
  }
  // The handlers differ in what the user sees. The text of an EOlvarError is shown as it is; for
  // other exceptions the box has a general message from the message table, and the technical text,
  // if there is one, goes to the log.
  try {
    AppInit();
  } catch (const EOlvarError& error) {
    ShowStartError(this, error.Message());
    TFeskLogger::Submit(QStringLiteral("TFrm_Main.AppInit"), error.Message());
    return false;
  } catch (const std::exception& error) {
    TFeskLogger::Submit(QStringLiteral("TFrm_Main.AppInit"), QString::fromUtf8(error.what()));
    ShowStartError(this, MessageStrs()[TFeskMessageID::msgMainAppInitiaError]);
    return false;
  } catch (...) {
    TFeskLogger::Submit(QStringLiteral("TFrm_Main.AppInit"));
    ShowStartError(this, MessageStrs()[TFeskMessageID::msgMainAppInitiaError]);
    return false;
  }
  // From here on the start has succeeded. created_ turns true after the window is registered as
  // observer and main form, and FormDestroy uses it to decide whether these have to be undone.
  GetHistoryProjectManager().Observable().RegObserver(this);
  SetMainForm(this);
  created_ = true;
  CreateActions();
  return true;
}

// The order of the steps matters: the folders exist before the cache manager is fetched, the
// drawer is made before the component lists are built, and the work area and panels come before
// the splitters are finished. An exception in a step skips the remaining ones and ends in the
// handlers of FormCreate.
void TFrm_Main::AppInit() {
  const QStringList& steps = AppInitStepNames();
  int next = 0;
  const auto step = [&](const std::function<void()>& body) {
    // The hook hears the name before the body runs, so the last name reported is the step that
    // failed. A hook that throws stops the start at that step just as the body would.
    if (StepHook()) StepHook()(steps[next]);
    ++next;
    body();
  };
  TAppOption& option = GetAppOption();
  step([&] {
    // Both stay hidden during the start. FormShow brings the toolbar back, SwitchEditLayout(true)
    // the work area.
    Control(QStringLiteral("Lay_WorkMain"))->hide();
    Control(QStringLiteral("Rect_Toolbar"))->hide();
  });
  step([&] {
    QDir().mkpath(GetTempPath());
    QDir().mkpath(platform::DataRoot() + QStringLiteral("/temp"));
    GetCacheManager();
  });
  step([&] { GetRootUI(); });
  step([&] {
    FFirstShowTerthingNotify = true;
    FCanStartApp = true;
    FIsNeedResizeScrollChange = true;
    // Must be false before the left panel step, because SwitchLibrary returns at once while it is
    // true and no library pane would be chosen.
    FIsRuningSwitchLeftPanel = false;
    // The callback captures this window; FormDestroy sets it back to null.
    GetAppStatusManager().SetOnChange([this](TFeskAppStatusManager*) { OnAppStatusChange(); });
  });
  step([&] { GetFontManager(); });
  step([&] { GetColorsManager().Load(); });
  step([&] {
    // The normal size, which an un-maximised window comes back to; a resize
    // drops the maximised state, so the state asked for at creation is put back.
    const Qt::WindowStates state = windowState();
    setWindowState(state & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    resize(1200, 700);
    setWindowState(state);
    if (IsViewerMode()) {
      auto* cover = NewControl(this, QStringLiteral("PreviewCtrl"), TAlignLayout::Contents);
      Fill(cover, option.Preview().PreviewBackgroundColor);
      // The cover has to lie above the controls that BuildForm made earlier.
      cover->raise();
    }
  });
  step([&] { InitServices(); });
  step([&] { CreateComDrawer(); });
  step([&] {
    TFeskComModelManager& catalogue = ComModelManager();
    catalogue.Init(option.ComponentSkinType);
    // A catalogue that does not load ends the whole start, as the library lists below are built
    // from its models.
    if (!catalogue.Load()) throw Exception(QStringLiteral("Cannot load component model file(coms.model)."));
    BuildComLibraryLists(catalogue.Models());
  });
  step([&] {
    if (!IsViewerMode()) InitIconLibrary(*this, Control(QStringLiteral("Pnl_Icons")));
  });
  step([&] {
    CreateStartScreen();
    RegisterPageTemplateDialog();
  });
  step([&] { InitiaLeftPanel(); });
  step([&] { InitiaRightPanel(); });
  step([&] { InitPropertyPanel(); });
  step([&] { InitWorkArea(); });
  step([&] { InitSplitters(); });
}

// May be called again: each helper and the badge is made when it does not exist yet. Without a
// Btn_SyncProject control the two helpers are still made, but there is no badge.
void TFrm_Main::InitSyncManager() {
  if (FCloud == nullptr) FCloud = new TMainFormCloud(*this);
  if (FPublish == nullptr) FPublish = new TMainFormPublish(*this);
  auto* host = Control(QStringLiteral("Btn_SyncProject"));
  if (host == nullptr || FSyncStateBtn != nullptr) return;
  // Only a picture in the host's top right corner: clicks go to the host
  // button. Inside it, as a child is cut at its parent's edges.
  FSyncStateBtn = new TSyncButton(host);
  FSyncStateBtn->setObjectName(QStringLiteral("SyncStateBtn"));
  // Places the 20 by 20 badge from the width the host has now: a host 50 wide puts it at x = 30,
  // flush with the right edge. The position is not tied to later resizes of the host.
  FSyncStateBtn->setGeometry(host->width() - 20, 0, 20, 20);
  FSyncStateBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
  FSyncStateBtn->SetSyncState(TSyncState::SyNone);
  FSyncStateBtn->show();
}

// The proxy goes in first, so that requests made by the update and account code created below can
// already use it. The viewer stops after the update helper and gets no user events or login.
void TFrm_Main::InitServices() {
  // The stored password is enciphered; an older plain one is enciphered for the next save.
  const TProxyParams params = ReadProxySettings(GetAppOption().Proxy());
  GetHttpRequestSetting().SetProxyParams(&params);
  if (FUpdates == nullptr) FUpdates = new TMainFormUpdate(*this);
  if (!IsViewerMode()) {
    IUserManager& users = GetUserManager();
    TUserManagerEvents events;
    events.OnLoginStateChange = [this] {
      // Before the first show this stays false and FormShow works the value out itself. After it,
      // a login or logout decides anew whether the start screen is wanted.
      startScreenWanted_ = shown_ && StartScreenAllowed();
      OnUserLoginStateChange();
      // An open project is left on screen when the login state changes.
      if (FProjectManager == nullptr && shown_) ShowStartScreen(false);
      if (FFrameStartup != nullptr) FFrameStartup->DoUserLogin();
      if (FUserLibs != nullptr) FUserLibs->OnLoginStateChange();
      if (FDesign != nullptr) FDesign->OnLoginStateChange();
      // Locks read before the login landed were compared with nobody: read them again.
      if (FProjectManager != nullptr) GetTeamServices().EnterpriseGetPagesLockInfo(FProjectManager, {});
    };
    events.OnUserInfoRefreshed = [this] { OnUserInfoRefreshed(); };
    events.OnBeforeLogout = [this] { return OnBeforeLogout(); };
    // Goes through close(), so FormCloseQuery still has its say and can refuse.
    events.OnQuit = [this] { close(); };
    // The handlers are in place before the automatic login begins, so a result that arrives during
    // the call is not lost.
    users.SetEvents(events);
    users.AutoLoginUser();
  }
}

// Deletes the present drawer before making a new one, so the method can also rebuild it. On the
// first call the pointer is expected to be null, for which delete does nothing.
void TFrm_Main::CreateComDrawer() {
  delete FFeskComDrawer;
  auto* callout = Control(QStringLiteral("CalloutRectangle_Coms"));
  FFeskComDrawer = new TFeskDrawerGroup(callout);
  FFeskComDrawer->setObjectName(QStringLiteral("FeskComDrawer"));
  SetControlAlign(FFeskComDrawer, TAlignLayout::Client);
  Lst_BasicComs->resize(Lst_BasicComs->width(), 32);
  const bool japanese = GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::ja_JP;
  // Walks the category enum by number, so the values from McInteractive to McComment must be
  // contiguous. A category placed between them gets a drawer item without further change here.
  for (int ordinal = static_cast<int>(TFeskComsClassify::McInteractive);
       ordinal <= static_cast<int>(TFeskComsClassify::McComment); ++ordinal) {
    const auto category = static_cast<TFeskComsClassify>(ordinal);
    auto* list = new TLSListBox;
    list->setObjectName(QStringLiteral("Lst_Coms") + QString::number(ordinal));
    list->setViewMode(QListView::IconMode);
    // A third of the drawer's width gives three columns: 270 pixels make cells 90 wide. Japanese
    // gets cells 10 pixels taller. The width is taken once, at the moment the list is made.
    list->setGridSize(QSize(FFeskComDrawer->width() / 3, japanese ? 84 : 74));
    TFeskDrawerItem* item = FFeskComDrawer->AddItem(EnumStrManager().GetEnumStr(category), list);
    item->setProperty("TagString", QString::number(ordinal));
    item->setProperty("TagFloat", static_cast<double>(ordinal));
    item->SetTitleHeight(25);
    item->SetSides(TSides{TSide::Top});
    // A see-through title bar keeps the black title text readable.
    item->SetTitleBgColor(0x00000000);
    item->SetTitleBorderColor(0xFFB9B9B9);
  }
  TAppOption& option = GetAppOption();
  const int stored = option.ComClassifyOpenedIndex;
  // The stored value is a position in the drawer, not a category number. Anything outside the
  // list, such as -1 or 6 with six items, opens the first item, and the option is corrected to
  // match.
  if (stored >= 0 && stored < FFeskComDrawer->Items().size()) {
    FFeskComDrawer->SetOpenItemIndex(stored);
  } else {
    FFeskComDrawer->SetOpenItemIndex(0);
    option.ComClassifyOpenedIndex = 0;
  }
}

void TFrm_Main::InitiaLeftPanel() {
  TAppOption& option = GetAppOption();
  Edt_SearchCom->SetAdapter(&ComModelManager());
  QWidget* left = Control(QStringLiteral("Rect_LeftPanel"));
  Fill(left, 0xFFE5E5E5);
  // Takes up the width that FormClose stored at the end of an earlier run.
  left->resize(option.LeftPanelExpandWidth, left->height());
  if (!FMainProjectPanel) {
    FMainProjectPanel = new TFrame_ProjectPanel(Control(QStringLiteral("Lay_Project_Container")));
    SetControlAlign(FMainProjectPanel, TAlignLayout::Client);
  }
  Splitter_Left->SetMinSize(kLeftPanelMin);
  Splitter_Left->SetMaxSize(kLeftPanelMax);
  Control(QStringLiteral("Lay_Libs"))->raise();
  Splitter_Left->raise();
  GetIconManager().BuildLibrary();
  // Runs before the button bar is made further down, so it just sets the visible pane;
  // SwitchLibrary tests the bar for null for this reason.
  SwitchLibrary(TLibType::LtCom);
  // A hidden panel keeps its splitter, whose double click shows it again.
  left->setVisible(option.IsLeftPanelVisible);
  const TLibsExpandState state = option.MainView().LibsPanelExpandState;
  FLibsButtonBar = new TFrame_LibButtonBar(Control(QStringLiteral("Lay_LibsBar")));
  FLibsButtonBar->setObjectName(QStringLiteral("LibsButtonBar"));
  SetControlAlign(FLibsButtonBar, TAlignLayout::Client);
  // The stored state is set before the callbacks are attached, on the bar and on the project panel
  // alike. That way showing the state cannot run SetLibsPanelExpandState in the middle of the
  // start.
  FLibsButtonBar->SetLibsExpandState(state);
  FLibsButtonBar->OnLibTypeChanged = [this](TLibType type) { SwitchLibrary(type); };
  FLibsButtonBar->OnLibsExpandStateChageProc = [this](TLibsExpandState value) { SetLibsPanelExpandState(value); };
  FMainProjectPanel->SetLibsExpandState(state);
  FMainProjectPanel->OnLibsExpandChange = [this](TLibsExpandState value) { SetLibsPanelExpandState(value); };
}

void TFrm_Main::InitiaRightPanel() {
  TAppOption& option = GetAppOption();
  QWidget* right = Control(QStringLiteral("Lay_RightPanel"));
  right->resize(kRightPanelWidth, right->height());
  Splitter_Right->SetMinSize(kRightPanelMin);
  Splitter_Right->SetMaxSize(kRightPanelMax);
  right->setVisible(option.IsRightPanelVisible);
  Fill(Control(QStringLiteral("Rect_PropertyTitle")), 0xFFD9D9D9);
  auto* help = new TFrame_Help(Control(QStringLiteral("Pnl_Help")));
  SetControlAlign(help, TAlignLayout::Client);
  FOutlineSizer = new TOutlinePanelSizer(right, Control(QStringLiteral("Lay_OutlineTree")), Splitter_OutlineTree,
                                         FOutlineTreeView, Control(QStringLiteral("Rect_LayoutRight")));
  FOutlineSizer->ApplyStored();
}

void TFrm_Main::InitPropertyPanel() {
  // Zero means that no height has been stored; 400 is passed on in that case.
  const int stored = GetAppOption().PropertyWindowEmbedHeight;
  FPropLayout = NewControl(Control(QStringLiteral("Pnl_Right")), QStringLiteral("PropLayout"), TAlignLayout::Client,
                           stored != 0 ? stored : kDefaultPropLayoutHeight);
  CreatePropPanelContainer();
}

// Can be called at any time, since the drag manager may not exist yet.
void TFrm_Main::HideLinkArrows() {
  if (FLinkDragManager != nullptr) FLinkDragManager->HideLinkTargetIndicator();
}

void TFrm_Main::InitWorkArea() {
  TAppOption& option = GetAppOption();
  // The ruler-mode actions join it when the action list is made.
  rulerModeGroup_ = new QActionGroup(this);
  rulerModeGroup_->setProperty("GroupIndex", 122);
  // The container with its callback and file drop, and the link layer below, are made once. The
  // settings after them are applied anew on a repeated call.
  if (FPageWorkContainer == nullptr) {
    FPageWorkContainer = new TFeskPageWorkContainer(Control(QStringLiteral("Lay_WorkArea")));
    FPageWorkContainer->setObjectName(QStringLiteral("PageWorkContainer"));
    SetControlAlign(FPageWorkContainer, TAlignLayout::Client);
    // A scroll or resize of the canvas moves the components under the link
    // arrows: they go until the pointer comes back (the resize in its handler).
    FPageWorkContainer->OnScrollPosValueChange = [this](TFeskPageWorkScrollArea*) { HideLinkArrows(); };
    TMainManager(*this).InstallFileDrop();
  }
  if (FLinkAniLayout == nullptr) FLinkAniLayout = new TLinkAniLayer(Control(QStringLiteral("Lay_WorkArea")));
  // Set on the ruler manager directly rather than through SetRulerMode: the value comes from the
  // options already, and the menu actions are made by CreateActions after AppInit has ended.
  FPageWorkContainer->RulerManager()->SetRulerMode(option.Worker().RulerMode);
  FPageWorkContainer->SetIsShowGuideLines(false);
  FPageWorkContainer->SetIsShowRuler(option.Worker().IsShowRuler);
  TMainManager(*this).UpdateWorkAreaColors();
  Control<QLabel>(QStringLiteral("Lab_GroupChain"))->setText(QStringLiteral(" "));
  Lab_PageWokeStatus->clear();
  Control<TLSSpeedButton>(QStringLiteral("Btn_ShowComLinksFlag"))->SetIsChecked(option.Worker().IsShowComLinkFlag);
  // The transparency is cut to a whole number before the test, so 0.5 counts as 0 and leaves the
  // button up, while 1 or more presses it.
  Control<TLSSpeedButton>(QStringLiteral("Btn_ShowEditGroupBackground"))
      ->SetIsChecked(static_cast<int>(option.Worker().GroupFreezeBgTransparency) != 0);
}

void TFrm_Main::InitSplitters() {
  for (TLSSplitter* splitter : {Splitter_Left, Splitter_Right, LSSplitter_Project, Splitter_OutlineTree}) {
    splitter->SetFill(kSplitterFill);
  }
  // Lets eventFilter see when the user lets go of this splitter.
  LSSplitter_Project->installEventFilter(this);
}

// Stores the library area's height when a drag ends instead of on each mouse move. The event is
// passed on afterwards, because the splitter needs the release itself to end its drag.
bool TFrm_Main::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LSSplitter_Project && event->type() == QEvent::MouseButtonRelease) {
    GetAppOption().MainView().ProjectSpliterPosition = Control(QStringLiteral("Lay_Libs"))->height();
  }
  return TFeskForm::eventFilter(watched, event);
}

void TFrm_Main::SetPageLocked(bool locked) {
  // Only a team project's pages can be locked by somebody else.
  if (GetCurrentProjectType() != TFeskProjectType::ptTeamProject) {
    FPageIsLocked = false;
    return;
  }
  // Drops the selection before the lock is set, so no component of the page stays selected for
  // editing while somebody else holds it. An unlock leaves the selection alone.
  if (locked && FPageWorker != nullptr && FPageWorker->GetActiveGroup() != nullptr) {
    FPageWorker->GetActiveGroup()->SelNone(true);
  }
  FPageIsLocked = locked;
}

// Keeps three places in step: the checked menu action, the stored option and the ruler itself. The
// action or the container may be missing, and the option is still written. Modes other than
// rmPercent check the pixel action.
void TFrm_Main::SetRulerMode(TFeskRulerMode mode) {
  if (QAction* action = mode == TFeskRulerMode::rmPercent ? ActRulerModePercent() : ActRulerModePixel()) {
    action->setChecked(true);
  }
  GetAppOption().Worker().RulerMode = mode;
  if (FPageWorkContainer != nullptr) FPageWorkContainer->RulerManager()->SetRulerMode(mode);
}

void TFrm_Main::SwitchLibrary(TLibType type) {
  // Setting the type on the button bar can call back through OnLibTypeChanged into this method.
  // The flag ends such a nested call before it does anything.
  if (FIsRuningSwitchLeftPanel) return;
  FIsRuningSwitchLeftPanel = true;
  FCurrentLibType = type;
  if (FLibsButtonBar) FLibsButtonBar->SetLibType(type);
  // The array follows the numeric order of TLibType: ordinal 2 shows Pnl_Master and hides the
  // other three. A change to the enum's order needs the same change here.
  const QString panes[] = {QStringLiteral("Pnl_Coms"), QStringLiteral("Pnl_Icons"), QStringLiteral("Pnl_Master"),
                           QStringLiteral("Pnl_MyLibs")};
  for (int i = 0; i < 4; ++i) Control(panes[i])->setVisible(i == Ord(type));
  FIsRuningSwitchLeftPanel = false;
}

// Splits the column's usable height. With 700 available, a wish of 500 stays 500, a wish of 100
// rises to the minimum of 270, and a wish of 650 drops to 562 so that the project panel keeps its
// 138. Below 408 the two minimums do not fit together and the wish is ignored: 400 gives 262, and
// 150 gives the height of the bar if that is 30, since 12 would cut it off.
int TFrm_Main::LibsAreaHeight(float avail, float barHeight, int projectSpliterPosition) {
  if (avail < kLibsMin + kProjectMin) return RoundHalfEvenInt(std::max(barHeight, avail - kProjectMin));
  return RoundHalfEvenInt(std::min(avail - kProjectMin, static_cast<float>(std::max(kLibsMin, projectSpliterPosition))));
}

// Both the button bar and the project panel can ask for a new state, so both are told the result
// at the end, whichever of them asked. The stored splitter position is read but not changed here,
// which lets a return from esMin or esMax to esNormal find the former height.
void TFrm_Main::SetLibsPanelExpandState(TLibsExpandState state) {
  TMainLayoutData& layout = GetAppOption().MainView();
  QWidget* left = Control(QStringLiteral("Rect_LeftPanel"));
  QWidget* ad = Control(QStringLiteral("Lay_AD"));
  int height = 0;
  switch (state) {
    case TLibsExpandState::esNormal: height = layout.ProjectSpliterPosition; break;
    case TLibsExpandState::esMin: height = 0; break;
    case TLibsExpandState::esMax:
      // The splitter stays visible in this state and needs its own room: a column of 800 with a 6
      // pixel splitter and no visible Lay_AD gives 794.
      height = left->height() - LSSplitter_Project->height() - (ad->isVisible() ? ad->height() : 0);
      break;
  }
  PlaceLibsArea(height, state);
  layout.LibsPanelExpandState = state;
  if (FMainProjectPanel) FMainProjectPanel->SetLibsExpandState(state);
  if (FLibsButtonBar) FLibsButtonBar->SetLibsExpandState(state);
}

void TFrm_Main::PlaceLibsArea(int height, TLibsExpandState state) {
  QWidget* libs = Control(QStringLiteral("Lay_Libs"));
  // A very low window can make the computed height negative: a column of 4 less a splitter of 6 is
  // -2, which becomes 0.
  libs->resize(libs->width(), std::max(0, height));
  LSSplitter_Project->setVisible(state != TLibsExpandState::esMin);
  // Dragging makes sense in the normal state alone, as the other two states fix the height
  // themselves.
  LSSplitter_Project->SetDragAvailable(state == TLibsExpandState::esNormal);
  // Marks the parent's layout as out of date, so that it is worked out again with the new height
  // and the project container takes the rest.
  if (libs->parentWidget()->layout() != nullptr) libs->parentWidget()->layout()->invalidate();
}

// Fits the library area to the present window height. Until there are a project panel and an open
// project it does nothing.
void TFrm_Main::ApplyLibsPanelLimits() {
  if (!FMainProjectPanel || FProjectManager == nullptr) return;
  TMainLayoutData& layout = GetAppOption().MainView();
  const float avail = static_cast<float>(LSSplitter_Project->parentWidget()->height() - LSSplitter_Project->height());
  LSSplitter_Project->SetMinSize(kLibsMin);
  // The upper limit leaves the project panel its minimum: with 794 available the splitter stops at
  // 656.
  LSSplitter_Project->SetMaxSize(avail - kProjectMin);
  int height = 0;
  switch (layout.LibsPanelExpandState) {
    case TLibsExpandState::esMax: height = RoundHalfEvenInt(avail); break;
    case TLibsExpandState::esMin: height = 0; break;
    case TLibsExpandState::esNormal:
      height = LibsAreaHeight(avail, FLibsButtonBar ? FLibsButtonBar->height() : 0, layout.ProjectSpliterPosition);
      // The fitted height replaces the stored wish. With 600 available a stored 500 becomes 462,
      // and that is the value the next call starts from.
      layout.ProjectSpliterPosition = height;
      break;
  }
  PlaceLibsArea(height, layout.LibsPanelExpandState);
}

// Changes between the editing layout and the bare window behind the start screen.
void TFrm_Main::SwitchEditLayout(bool on) {
  for (const char* name : {"Lay_MainLayout", "Lay_Output", "Lay_Toolbar_center", "Lay_Left_Toolbar", "Lay_WorkMain"}) {
    Control(QString::fromLatin1(name))->setVisible(on);
  }
  for (const char* name : {"Lay_MainLayout", "Lay_Toolbar_center", "Lay_Libs"}) {
    Control(QString::fromLatin1(name))->setEnabled(on);
  }
  // Without an open editor the platform counts as web, which keeps the QR code button hidden.
  const TFeskPlatform platform =
      FFeskPageWorker != nullptr ? FFeskPageWorker->GetPageDocumentPlatform() : TFeskPlatform::MtWeb;
  Control(QStringLiteral("Btn_QRCode"))
      ->setVisible(platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad);
  TAppOption& option = GetAppOption();
  // These two follow the options even when the layout is switched off. They sit inside
  // Lay_MainLayout, so they do not appear until that is shown.
  Control(QStringLiteral("Rect_LeftPanel"))->setVisible(option.IsLeftPanelVisible);
  Control(QStringLiteral("Lay_RightPanel"))->setVisible(option.IsRightPanelVisible);
  Splitter_Left->show();
  Splitter_Right->show();
  Control<QLabel>(QStringLiteral("Lab_GroupChain"))->setText(QStringLiteral(" "));
  // The zoom box also gives the editor its zoom steps.
  if (on) InitZoomComboBox();
}

// Qt can send further show events, for instance when a minimised window is restored; the flag
// makes FormShow run once. It is set before the call, so a nested show event cannot start it
// again.
void TFrm_Main::showEvent(QShowEvent* event) {
  TFeskForm::showEvent(event);
  if (shown_ || !created_) return;
  shown_ = true;
  FormShow();
}

void TFrm_Main::FormShow() {
  Control(QStringLiteral("Rect_Toolbar"))->show();
  startScreenWanted_ = StartScreenAllowed();
  ShowStartScreen(true);
  const QWidget* area = Control(QStringLiteral("Lay_WorkArea"));
  // Measured before SwitchEditLayout(false) hides the layout, while the work area still has its
  // place in the window.
  FWorkerFixViewAreaSize = QSizeF(area->width(), area->height());
  SwitchEditLayout(false);
  if (!IsViewerMode()) ShowRecoveryNotice();
  // Has to come before StartViewerPreview, which needs the preview action to be enabled.
  OpenStartupProject();
  if (IsViewerMode()) StartViewerPreview();
  try {
    DoRuningAdditionTaskWhenFormShow();
  } catch (const std::exception& error) {
    // Logged here to record where the error arose, then thrown on unchanged, so the caller still
    // sees the failure.
    TLogger::GetInstance().Error(QStringLiteral("FormShow DoRuningAdditionTaskWhenFormShow error. ") +
                                 QString::fromUtf8(error.what()));
    throw;
  }
}

void TFrm_Main::StartViewerPreview() {
  // The viewer is its preview: it starts with the window.
  ActionListUpdate();
  // The action's enabled state is brought up to date just above, otherwise the test below could
  // read an old one. If the action is missing or disabled, the exception leaves FormShow, as this
  // call stands outside its try block.
  QAction* preview = FActions != nullptr ? FActions->Action("Act_Preview") : nullptr;
  if (preview == nullptr || !preview->isEnabled()) throw EOlvarError(QStringLiteral("run not error."));
  preview->trigger();
}

void TFrm_Main::ShowRecoveryNotice() {
  TRecoveryNotice(this, [this](const QString& AFileName) { OpenProjectFromFile(AFileName, true); }).ShowIfDue();
}

// The work after the first show, in a fixed order: the login first, then what belongs to a usable
// editor. If the login is not achieved, the method returns early and user libraries, templates,
// the backup check and the update check are not started.
void TFrm_Main::DoRuningAdditionTaskWhenFormShow() {
  if (IsViewerMode()) return;
  IUserManager& users = GetUserManager();
  // Without an account service there is nobody to log in; the editor runs as it is.
  if (users.IsAvailable() && !users.CheckLogin(false)) {
    TMultiInstanceManager* instances = GetMultiInstanceManager();
    // When the process count is not 1, the user gets a message and this window closes, without
    // reaching the second login check below.
    if (instances != nullptr && instances->GetProcessCount() != 1) {
      TAlert::Ok(MessageStrs()[TFeskMessageID::msgMainLoginTavloAlert]);
      // The method still runs inside the show event, so the close is queued and happens once
      // control is back in the event loop. With this window as the timer's context the call is
      // dropped if the window is gone by then.
      QTimer::singleShot(0, this, [this] { close(); });
      return;
    }
    if (!users.CheckLogin(true)) {
      QTimer::singleShot(0, this, [this] { close(); });
      return;
    }
  }
  if (FUserLibs != nullptr) FUserLibs->StartUp();
  GetTemplateManager().GetTemplateCategory(this);
  CallByTimeOut(kBackupSizeCheckDelayMs, [this] { CheckBackupDiskSizeAndClean(this); }, this);
  if (FUpdates != nullptr) FUpdates->CheckAfterShow();
}

void TFrm_Main::changeEvent(QEvent* event) {
  TFeskForm::changeEvent(event);
  KeepMaximisedAcrossMinimise(event);
  // The base class and the maximise handling see every change. Activation is of interest after a
  // successful start, since the handlers rely on what FormCreate sets up.
  if (event->type() != QEvent::ActivationChange || !created_) return;
  if (isActiveWindow()) {
    FormActivate();
  } else {
    FormDeactivate();
  }
}

void TFrm_Main::FormActivate() {
  if (TMultiInstanceManager* instances = GetMultiInstanceManager()) instances->RefreshServiceState();
  if (GetAppStatusManager().AppStatus() == TFeskAppStatus::asQuitApp) return;
  Timer_Idel->stop();
  // Turns backups on again if Timer_IdelTimer was what turned them off, which the tag records.
  // Backups that were off for another reason have no tag and stay off.
  if (FProjectManager != nullptr && FProjectManager->IsUseBackup() && timerIdelTag_ == QStringLiteral("Disable")) {
    if (TBackupManager* backups = FProjectManager->BackupManager()) backups->SetBackupEnable(true);
  }
  timerIdelTag_.clear();
  // Remembered before the shortcuts are activated, as that can move the focus; the flow chart and
  // the mind map get the earlier holder.
  QWidget* before = focusWidget();
  ActivationShortCuts(true);
  // A flow chart or mind map over the window takes the keys back from the editor.
  if (FFlowChart != nullptr) FFlowChart->FocusBack(before);
  if (FMindMap != nullptr) FMindMap->FocusBack(before);
}

void TFrm_Main::FormDeactivate() {
  if (GetAppStatusManager().AppStatus() == TFeskAppStatus::asQuitApp) return;
  // The backup interval in minutes, turned into milliseconds, plus one minute: 5 gives 360000, or
  // six minutes. Backups are thus paused after a full interval has passed in the background, not
  // at once.
  Timer_Idel->setInterval(GetAppOption().Project().AutoBackupInternal * 60000 + 60000);
  Timer_Idel->start();
  ActivationShortCuts(false);
  // A button or key released over another window is not reported to this one, so the pressed flags
  // would otherwise stay set.
  FMousePress = false;
  FKeyPress = false;
}

// Runs when the window has been inactive for the whole interval and pauses backups until
// FormActivate. The tag is set just when this method did the pausing, so the two methods undo
// nobody else's setting.
void TFrm_Main::Timer_IdelTimer() {
  Timer_Idel->stop();
  timerIdelTag_.clear();
  if (FProjectManager == nullptr) return;
  TBackupManager* backups = FProjectManager->BackupManager();
  if (backups != nullptr && backups->GetBackupEnable()) {
    backups->SetBackupEnable(false);
    timerIdelTag_ = QStringLiteral("Disable");
  }
}

void TFrm_Main::resizeEvent(QResizeEvent* event) {
  TFeskForm::resizeEvent(event);
  FormResize();
  if (FDesign != nullptr) TDesignSystemPluginManager::I().AdjustPosition();
}

void TFrm_Main::FormResize() {
  // Resize events that arrive during shutdown must not reach the editor or the hooks.
  if (GetAppStatusManager().AppStatus() == TFeskAppStatus::asQuitApp) return;
  if (FFeskPageWorker != nullptr) CloseFormatPainter();
  GetRootUI().GetManager().ExecHookFormResize();
}

// Two stages: the query can refuse and then nothing has been saved or torn down here; FormClose
// runs after consent.
void TFrm_Main::closeEvent(QCloseEvent* event) {
  bool canClose = false;
  FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

// The answer starts as no, and just two paths turn it into yes: the viewer, and the normal state
// once the project has agreed to close.
void TFrm_Main::FormCloseQuery(bool& CanClose) {
  CanClose = false;
  TFeskAppStatusManager& status = GetAppStatusManager();
  if (IsViewerMode()) {
    CanClose = true;
    TAppOption& option = GetAppOption();
    // The cleared name is saved at once, so the file shown in the viewer does not remain in the
    // options as the open project.
    option.OpenProjectFilename.clear();
    option.Save();
    FOpenRecord->SetProject({});
    status.RestoreAppStatus(status.AppStatus());
    status.SetAppStatus(TFeskAppStatus::asQuitApp);
    return;
  }
  switch (status.AppStatus()) {
    case TFeskAppStatus::asNormal:
      CloseFormatPainter();
      // The project can refuse, for example by returning false when the user cancels; the status
      // then stays asNormal and the window goes on working.
      CanClose = CloseProjectOnExit();
      if (CanClose) status.SetAppStatus(TFeskAppStatus::asQuitApp);
      break;
    case TFeskAppStatus::asPreview:
      // The preview ends; the window stays until it is closed again.
      StopPreview();
      break;
    // CanClose stays false in this branch whatever CloseForWindow returns, so the present close
    // event is ignored. If the flow chart answers true, the mind map is not asked.
    default:
      // The flow chart or mind map goes first, then the window closes as usual;
      // opening, closing or exporting refuse the close.
      if (FFlowChart != nullptr && FFlowChart->CloseForWindow()) break;
      if (FMindMap != nullptr) FMindMap->CloseForWindow();
      break;
  }
}

void TFrm_Main::FormClose() {
  // Dialogs the exports opened go with the window.
  GetFunctionModules().CloseModalForms();
  TTextInputManager::FreeSelf();
  TAppOption& option = GetAppOption();
  // The panes fill their columns; the columns keep their widths while the
  // editing layout is hidden, the panes only while it is laid out.
  option.LeftPanelExpandWidth = RoundHalfEvenInt(Control(QStringLiteral("Rect_LeftPanel"))->width());
  option.RightPanelExpandWidth = RoundHalfEvenInt(Control(QStringLiteral("Lay_RightPanel"))->width());
  option.Save();
  // The close is final here: a kept installer may go to the desktop now.
  if (FUpdates != nullptr) FUpdates->WindowClosed();
}

// Undoes what FormCreate registered. The message subscriptions go in any case, as they are made
// before the start can fail; the rest needs a completed start. created_ is cleared first, so a
// second call stops there.
void TFrm_Main::FormDestroy() {
  subscriptions_.clear();
  if (!created_) return;
  created_ = false;
  ReleaseServices();
  GetLanguageManager().Observable().UnRegObserver(this);
  GetHistoryProjectManager().Observable().UnRegObserver(this);
  // Its events reach this window; the groups save their recent icons.
  FreeIconManager();
  GetAppStatusManager().SetOnChange(nullptr);
  if (!IsViewerMode()) GetUserManager().SetEvents({});
  // The listener reaches this window's badge.
  if (!IsViewerMode()) GetUserManager().SetNoticesListener(nullptr);
  // Another window may have taken the role meanwhile, and its registration must stay.
  if (MainForm() == this) SetMainForm(nullptr);
  if (TMultiInstanceManager* instances = GetMultiInstanceManager()) instances->DecrementProcessCount();
}

// Connects a component's events to this window. A group also gets its group events, and with
// AIsRecursive its children are bound too, to any depth: for a group holding a button and an inner
// group, the button, the inner group and the inner group's items are all bound. Null is ignored.
void TFrm_Main::BindComEvents(TFeskComponent* ACom, bool AIsRecursive) {
  if (ACom == nullptr) return;
  ACom->SetOnTriggerExternalLinkEvent([this](TFeskComponent* com) { TMainManager(*this).OnTriggerExternalLinkEvent(com); });
  ACom->SetOnTriggerLinkEvent([this](TFeskComponent* com, __TFeskLink* link) { OnTriggerLinkEvent(com, link); });
  ACom->SetOnComLinkEnter([this](TFeskComponent* com, const TTriggerRecord& trigger) { ComLinkEnter(com, trigger); });
  ACom->SetOnComLinkLeave([this](TFeskComponent*, const TTriggerRecord&) { ComLinkLeave(); });
  ACom->SetOnInteractiveParamChanged([this](QObject* sender, const QString& command, const QString& param,
                                            const QVariant& value) {
    // The sender comes as a plain QObject. If it is not a component, or no editor is open when the
    // event fires, the change is dropped.
    auto* target = dynamic_cast<TFeskComponent*>(sender);
    if (FFeskPageWorker != nullptr && target != nullptr)
      FFeskPageWorker->UpdateComInteractiveCmdParam(target, command, value, param);
  });
  auto* group = dynamic_cast<TFeskGroup*>(ACom);
  if (group == nullptr) return;
  BindGroupEvents(group);
  if (!AIsRecursive) return;
  for (TFeskComponent* child : group->Items()) BindComEvents(child, true);
}

// The window, the main facade and the plugin manager each keep the editor, so it should be changed
// through this method; setting one member alone would leave them with different editors.
void TFrm_Main::SetPageWorker(IFeskPageWorker* worker, IPageWorkerLayer* layer) {
  FPageWorker = worker;
  FPageWorkerLayer = layer;
  GetMain().SetPageWorker(worker);
  TDesignSystemPluginManager::I().SetPageWorker(worker);
}

void TFrm_Main::RepaintPageWorker() {
  // The editor is known here by its interface, so the cast asks whether the object behind it is
  // also a graphics item. With no editor, or one that is not such an item, nothing happens.
  // update() schedules a repaint rather than painting at once.
  if (auto* item = dynamic_cast<QGraphicsItem*>(FPageWorker)) item->update();
}

void TFrm_Main::ShowPageErrorHint() {
  // The hint is for an open editor without a current page; having no editor at all is not an error
  // here.
  if (FPageWorker == nullptr || FPageWorker->GetCurrentPage() != nullptr) return;
  TFrmPageErrorHint hint(this);
  hint.exec();
}

// One entry point for both observables this window registers with, told apart by the message's
// type. Other messages, and null, fall through without effect.
void TFrm_Main::DoObserverNotify(TMessage* msg) {
  if (dynamic_cast<THistoryProjectChangeMessage*>(msg) != nullptr) UpdateRecentMenu();
  if (dynamic_cast<TLanguageChangedMessage*>(msg) != nullptr) {
    // The window's own strings are loaded again before the property panel is told of the new
    // language.
    InitStringResource();
    PropPanelLanguageChanged();
  }
}

}  // namespace tavlo::app
