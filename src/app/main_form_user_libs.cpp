/*
 * Connects the shared user library manager with the window and its page. A successful load binds
 * the manager's events to this object, and these lead either to the page worker, for storing into
 * a library, or to InsertAsset, for placing a component on the page. Start-up and login share
 * LoadUserLibraries; search, double click and drop share InsertAsset. FLoaded notes that this
 * window did a load, and Release frees the manager only then. Where work happens in between, a
 * library is found again by its ID instead of being kept as a pointer.
 */
#include "app/main_form_user_libs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGraphicsView>
#include <QImageReader>
#include <QLabel>
#include <QTimer>
#include <QXmlStreamReader>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/page_focus.h"
#include "app/service_notes.h"
#include "components/base/fesk_group.h"
#include "core/app_status.h"
#include "core/image_cache.h"
#include "document/document_globals.h"
#include "document/page_tree.h"
#include "document/format_upgrade.h"
#include "core/page_worker_interfaces.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/user_manager.h"
#include "platform/align_layout.h"
#include "libraries/userlib/user_assets_compatible.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_manager.h"
#include "toolkit/alert.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::app {

namespace {

// Kinds of the sheet upgrade: a search result is a plain sheet, a double click
// and a drop a library component.
constexpr int kPlainKind = 0;
constexpr int kLibraryKind = 4;
constexpr int kUpgradeNoticeMs = 1000;

bool SignedInUser() { return GetUserManager().CheckLogin(false); }

// The pictures a component's sheet names: its "URL" texts that are not empty.
QStringList SheetPictures(const QString& ASheet) {
  QStringList pictures;
  QXmlStreamReader reader(ASheet);
  // Broken XML also ends the loop, because the reader reports its end after an error; the names
  // found up to then are returned.
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("URL")) continue;
    // Reads on to the closing tag and leaves out the text of nested elements. Text made only of
    // spaces counts as empty after the trim.
    const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
    if (!text.isEmpty()) pictures << text;
  }
  return pictures;
}

// Why one of the pictures shows nothing on the page; empty when all show. The
// pictures were just read for the page, so the cache answers without decoding.
QString UnshownPictureText(const QStringList& APictures) {
  TFeskImageCache& cache = FeskImageCache();
  for (const QString& path : APictures) {
    // A hit comes with a reference. It is given back at once, as only the picture's presence
    // matters here.
    if (const QImage* shown = cache.GetBitmap(path)) {
      cache.DecrementReference(shown);
      continue;
    }
    // Asks for the size without decoding the picture. An unreadable file gives an invalid size and
    // so the general load message. The first picture that fails decides the text; the later ones
    // are not looked at.
    const QSize size = QImageReader(path).size();
    // Qt states the limit in megabytes, and 0 means no limit. With a limit of 256, that is
    // 268435456 bytes, a picture of 10000 by 10000 needs 400000000 bytes at 4 per pixel and counts
    // as too big.
    const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
    const bool tooBig = limit > 0 && size.isValid() && static_cast<qint64>(size.width()) * size.height() * 4 > limit;
    return Msg(tooBig ? TFeskMessageID::msgImgIsTooBig : TFeskMessageID::msgComImageLoadFailed);
  }
  return {};
}

}  // namespace

TMainUserLibs::TMainUserLibs(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  setObjectName(QStringLiteral("MainUserLibs"));
  FForm.Actions()->Bind(QStringLiteral("Act_AddComToUserlibExecute"), [this] { Act_AddComToUserlibExecute(); });
}

// An earlier Release() has cleared FLoaded, so this second one then does nothing.
TMainUserLibs::~TMainUserLibs() { Release(); }

void TMainUserLibs::Release() {
  // Only what this window loaded; the window itself may be going away here.
  if (!FLoaded) return;
  FLoaded = false;
  // The handlers capture this object, so they are replaced by empty ones before the manager is
  // freed.
  if (TFeskUserLibManager* manager = ExistingUserLibManager()) manager->Event() = TFeskUserLibEvent();
  FreeUserLibManager();
}

// The note comes first because it needs no login. Then the upgrade's result decides: without an
// upgrade one load is enough, and after one a load that brings nothing for a signed-in user leads
// to a clear and a fresh read.
void TMainUserLibs::StartUp() {
  if (IsViewerMode()) return;
  ShowPaneNote();
  if (!UpdateOldLibraryData()) {
    LoadUserLibraries();
  } else if (!LoadUserLibraries() && SignedInUser()) {
    // The libraries were loaded before the upgrade: read them again.
    TFeskUserLibManager& manager = GetUserLibManager();
    manager.Clear();
    manager.Load(GetUserManager().CurrentUserEmail());
    manager.BuildLibrary(true, QString());
  }
}

bool TMainUserLibs::UpdateOldLibraryData() {
  TAppOption& option = GetAppOption();
  // One of the two options is enough to ask for the upgrade.
  if (IsViewerMode() || (!option.IsShowImportOldFavorites && !option.IsUserLibMakeOldLibsCompatible)) return false;
  // Both options are cleared and saved before login and data are checked, so they do not ask again
  // at the next start even if the upgrade is skipped below.
  option.IsShowImportOldFavorites = false;
  option.IsUserLibMakeOldLibsCompatible = false;
  option.Save();
  IUserManager& users = GetUserManager();
  TUserAssetsCompatible compatible;
  if (users.CheckLogin(false)) {
    compatible.FUserEmail = users.CurrentUserEmail();
    compatible.FUserID = users.CurrentUserID();
    compatible.FUserName = users.CurrentUserNickName();
  }
  // The email is also empty when nobody is logged in, so this covers that case too.
  if (compatible.FUserEmail.isEmpty() || !compatible.CanUpdateAsset()) return false;
  TFeskAppStatusManager& status = GetAppStatusManager();
  status.SetAppStatus(TFeskAppStatus::asSuspend);
  // Restored on every way out.
  struct TRestore {
    TFeskAppStatusManager& Status;
    ~TRestore() { Status.RestoreAppStatus(TFeskAppStatus::asSuspend); }
  } restore{status};
  // Declared after the restoring object and therefore destroyed before it: the veil is gone when
  // the application status comes back.
  TFullScreenAlertWindow veil(&FForm);
  veil.setObjectName(QStringLiteral("UserLibUpgradeVeil"));
  veil.SetPrompt(Msg(TFeskMessageID::msgUserLibMakeDataCompatibleTitle), Msg(TFeskMessageID::msgUserLibMakeDataCompatibleHint));
  veil.show();
  veil.raise();
  // Lets the veil be painted before the upgrade occupies this thread. User input is held back, so
  // no click can start anything in the middle of it.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  compatible.ExecUpdateAsset();
  veil.SetPrompt(Msg(TFeskMessageID::msgUserLibMakeDataCompatibleTitle),
                 Msg(TFeskMessageID::msgUserLibMakeDateCompatibleCompleteHint));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Keeps the completion text up for a second while painting and timers go on; the loop ends
  // through the timer, and user input waits until then.
  QEventLoop wait;
  QTimer::singleShot(kUpgradeNoticeMs, &wait, &QEventLoop::quit);
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  return true;
}

bool TMainUserLibs::LoadUserLibraries() {
  if (IsViewerMode() || !SignedInUser()) return false;
  TFeskUserLibManager& manager = GetUserLibManager();
  // A failed load leaves here, before the pane is made and before either loaded flag is set.
  if (!manager.Load(GetUserManager().CurrentUserEmail())) return false;
  // Pane and events are set up once for a manager; later logins only load data into it. The
  // handlers capture this object, which is why Release has to unbind them.
  if (!manager.IsCreatedPanel()) {
    manager.CreateUserLibPanel(FForm.Control(QStringLiteral("Pnl_MyLibs")));
    TFeskUserLibEvent& events = manager.Event();
    events.OnComSearchEvent = [this](TFeskUserLibComAsset* AAsset) { OnComSearch(AAsset); };
    events.OnComDbClickEvent = [this](TFeskUserLibComAsset* AAsset) { OnComDbClick(AAsset); };
    // The grid starts its drag by itself; its end hides the top layer.
    events.OnComEndDragEvent = [this](QObject*, TFeskUserLibComAsset*) {
      // The worker is read from the form at the moment of the event, since there may be none by
      // then.
      if (FForm.FFeskPageWorker != nullptr) FForm.FFeskPageWorker->HideTopLayer();
    };
    events.OnAddComToLib = [this](TFeskUserLibAsset* ALib, const QString& AName) { OnAddComToLib(ALib, AName); };
    events.OnImportImageToLibEvent = [this](TFeskUserLibAsset* ALib) { OnImportPicture(ALib); };
  }
  // Two flags for two readers: IsAvailable looks at the form's, Release at this object's own.
  FForm.FUserLibHasLoaded = true;
  FLoaded = true;
  return true;
}

void TMainUserLibs::OnLoginStateChange() {
  if (IsViewerMode()) return;
  if (SignedInUser()) {
    // The pane is rebuilt only after a load that brought something; a failed one leaves it as it
    // is.
    if (LoadUserLibraries()) GetUserLibManager().BuildLibrary(true, QString());
    return;
  }
  // There may be no manager if nothing was ever loaded, and then a logout has nothing to empty.
  if (TFeskUserLibManager* manager = ExistingUserLibManager()) {
    manager->Clear();
    // Nobody is signed in: the pane is emptied directly.
    if (IUserLibDisplay* display = manager->UserLibDisplay()) display->BuildLibrary(true, QString());
  }
}

void TMainUserLibs::ShowPaneNote() {
  QWidget* pane = FForm.Control(QStringLiteral("Pnl_MyLibs"));
  if (pane == nullptr || !AccountServiceMissing() ||
      pane->findChild<QLabel*>(QStringLiteral("Lab_MyLibsNote")) != nullptr) {
    // Also taken when the note is already there; its object name is what prevents a second label.
    return;
  }
  // The libraries belong to an account: without its service the pane says so.
  auto* note = new QLabel(AccountServiceNote(), pane);
  note->setObjectName(QStringLiteral("Lab_MyLibsNote"));
  // Keeps Qt from reading the note as rich text.
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  note->setContentsMargins(12, 24, 12, 12);
  platform::SetControlAlign(note, platform::TAlignLayout::Client);
  note->show();
}

bool TMainUserLibs::IsAvailable() const {
  // The email test turns down a manager that exists but has no account set, which the loaded flag
  // alone would let through.
  return !IsViewerMode() && FForm.FUserLibHasLoaded && ExistingUserLibManager() != nullptr &&
         !ExistingUserLibManager()->CurrentEmail().isEmpty();
}

void TMainUserLibs::Act_AddComToUserlibExecute() {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (!IsAvailable() || worker == nullptr || worker->GetActiveGroup() == nullptr) return;
  const TFeskComList& selected = worker->GetActiveGroup()->SelItems();
  if (selected.isEmpty()) return;
  // The first selected item lends its caption; the test for an empty selection above is what makes
  // first() valid.
  GetUserLibManager().ShowAddComToMyLibDlg(&FForm, selected.first()->Caption());
}

void TMainUserLibs::FocusSearch() {
  if (TFeskUserLibManager* manager = ExistingUserLibManager()) manager->SetSearchFocus();
}

void TMainUserLibs::OnAddComToLib(TFeskUserLibAsset* ALib, const QString& AComName) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (ALib == nullptr || worker == nullptr || !ALib->CheckPermission()) return;
  // Kept because the library is looked up again by ID after the component was added, instead of
  // going on with the pointer passed in.
  const QString id = ALib->ID();
  if (!worker->AddComToUserLib(ALib, AComName)) return;
  TFeskUserLibManager& manager = GetUserLibManager();
  TFeskUserLibAsset* lib = manager.UserLibGroup()->FindLib(id);
  // The component is stored by now. For a library that is gone or not shown, only the switch of
  // the pane is left out.
  if (lib == nullptr || !lib->UserLibInfo().IsShow()) return;
  manager.BuildLibrary(false, id);
  FForm.SwitchLibrary(TLibType::LtUserLibs);
  if (!FForm.LeftPanelShown()) FForm.SetLeftPanelHidden(false);
}

void TMainUserLibs::OnImportPicture(TFeskUserLibAsset* ALib) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (ALib == nullptr || worker == nullptr || !ALib->CheckPermission()) return;
  const QString id = ALib->ID();
  ALib->ImportPictures([worker, id](const QString& AFile) {
    // Looked up anew for each file, so files are skipped when their library no longer exists.
    TFeskUserLibAsset* lib = GetUserLibManager().UserLibGroup()->FindLib(id);
    if (lib != nullptr) worker->AddImageToUserLib(lib, AFile);
  });
  // Runs whether or not a picture was added.
  GetUserLibManager().BuildLibrary(true, id);
}

bool TMainUserLibs::PageTakesInsert() const {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  return worker != nullptr && worker->GetCurrentPage() != nullptr && worker->GetActiveGroup() != nullptr &&
         !FForm.FPageIsLocked;
}

void TMainUserLibs::OnComSearch(TFeskUserLibComAsset* AAsset) {
  if (AAsset == nullptr) return;
  // Placed at the same point as a double click but upgraded as a plain sheet. The page checks are
  // left to InsertAsset.
  InsertAsset(AAsset, QPointF(12, 12), kPlainKind);
}

void TMainUserLibs::OnComDbClick(TFeskUserLibComAsset* AAsset) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (AAsset == nullptr || worker == nullptr) return;
  // On a team page only the holder of its editing lock inserts.
  if (GetCurrentProjectType() == TFeskProjectType::ptTeamProject &&
      (worker->GetCurrentPage() == nullptr || !worker->GetCurrentPage()->IsLockedEditor())) {
    // A missing current page counts as not holding the lock.
    return;
  }
  InsertAsset(AAsset, QPointF(12, 12), kLibraryKind);
}

// The drag carries IDs and no pointers. If the library or the component was removed meanwhile, the
// lookup gives null and the drop is ignored.
void TMainUserLibs::InsertDroppedAsset(const QVariantMap& ACarried, QPoint APoint) {
  TFeskUserLibManager* manager = ExistingUserLibManager();
  if (manager == nullptr) return;
  TFeskUserLibAsset* lib = manager->UserLibGroup()->FindLib(ACarried.value(QStringLiteral("UserLibID")).toString());
  TFeskUserLibComAsset* com =
      lib != nullptr ? lib->FindComAsset(ACarried.value(QStringLiteral("UserLibComID")).toString()) : nullptr;
  if (com != nullptr && com->CheckAsset()) InsertAsset(com, APoint, kLibraryKind);
}

// The checks come first, then reading, upgrade and import run in one try block: an exception from
// any of them is logged and becomes a message, and does not travel on into the event handler that
// called. The message is queued with the form as its context, so it is dropped if the form goes
// first.
void TMainUserLibs::InsertAsset(TFeskUserLibComAsset* AAsset, QPointF APoint, int AKind) {
  if (!PageTakesInsert() || !AAsset->CheckAsset()) return;
  TFeskGroup* group = FForm.FFeskPageWorker->GetActiveGroup();
  QString problem;
  try {
    // Missing source pictures have their own message, which takes precedence over the check of
    // what the page shows.
    const bool lacksPictures = !AAsset->MissingPictures().isEmpty();
    const QString data = AAsset->GetData();
    const QString sheet = UpgradeComsXml(data, AKind);
    TFeskComList made;
    // Has to come before UnshownPictureText, which relies on the import having put the pictures
    // into the cache. The names are taken from the component's own data, not from the upgraded
    // sheet.
    group->ImportCom(sheet, made, APoint);
    problem = lacksPictures ? Msg(TFeskMessageID::msgAssetErrorByImageMissing) : UnshownPictureText(SheetPictures(data));
  } catch (const std::exception& error) {
    TLogger::GetInstance().Error(QStringLiteral("User library component not inserted: ") +
                                 QString::fromUtf8(error.what()));
    // The component's file holds what cannot be made (damaged, or nested too deeply).
    problem = Msg(TFeskMessageID::msgUserLibImportLibFailedHint);
  }
  // Reached after a failure too, so the page gets the focus in both cases.
  FocusPageAfterInsert(FForm.FFeskPageWorker);
  // Told once the click or drop that inserted has returned.
  if (!problem.isEmpty()) QTimer::singleShot(0, &FForm, [problem] { TAlert::Ok(problem); });
}

}  // namespace tavlo::app
