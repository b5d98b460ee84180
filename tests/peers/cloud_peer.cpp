// The personal cloud from outside, offscreen: opens a project with a page
// editor of its own and synchronises it against the service given.
//   tavlo_cloud_peer sync PROJECT --api URL --token T [--trigger open|close|custom]
//                    [--answers Yes,No,...] [--action upload|download] [--comment TEXT]
//   tavlo_cloud_peer publish PROJECT --api URL --token T --qr OUT.png [--view]
//   tavlo_cloud_peer list --api URL --token T
// Modal dialogs are answered in order; every alert text and the end state are
// printed. Exits 0 when the run ended, 1 with the error on standard error.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "app/startup.h"
#include "cloud/cloud_progress_dialog.h"
#include "cloud/cloud_projects.h"
#include "cloud/publish_result.h"
#include "interactions/preview/qr_code.h"
#include "foundation/shell.h"
#include <QLineEdit>
#include <QUrl>
#include "cloud/cloud_state.h"
#include "cloud/cloud_sync_manager.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "document/startup_registration.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/fake_user_manager.h"
#include "toolkit/alert_forms.h"
#include "toolkit/main_form.h"

namespace {

using namespace tavlo;

// Returns the exit code 1, so a caller can write "return Fail(...)" and leave in one step.
int Fail(const QString& AText) {
  std::fputs((AText + u'\n').toUtf8().constData(), stderr);
  return 1;
}

void Print(const QString& AText) {
  std::fputs((AText + u'\n').toUtf8().constData(), stdout);
  std::fflush(stdout);
}

// The value is the argument after the first occurrence of the name. A missing name, or a name that
// is the last argument, gives the default: "--trigger" at the very end yields "custom" in Sync.
QString Option(const QStringList& AArgs, const QString& AName, const QString& ADefault = QString()) {
  const qsizetype at = AArgs.indexOf(AName);
  return at >= 0 && at + 1 < AArgs.size() ? AArgs.at(at + 1) : ADefault;
}

// Points the service settings and token at --api and --token; false without --api.
bool UseService(const QStringList& AArgs) {
  const QString api = Option(AArgs, QStringLiteral("--api"));
  if (api.isEmpty()) return false;
  GetServiceSettings().ApiBase = api;
  TURLHelper::RefreshURLs();
  SetHttpToken(Option(AArgs, QStringLiteral("--token")));
  return true;
}

// The visible texts of an alert, "|" between them.
QString AlertText(TFrmDialogBase* ADialog) {
  QStringList texts;
  for (QLabel* label : ADialog->findChildren<QLabel*>()) {
    // isVisibleTo asks whether the label would show if the dialog did, which leaves out labels the
    // form has hidden for this alert.
    if (!label->text().isEmpty() && label->isVisibleTo(ADialog)) texts << label->text();
  }
  return texts.join(u'|');
}

// A window with the project open in a page editor of its own and the cloud
// manager working on it; the manager is unset again at the end.
struct EditedProject {
  // The order of the members matters, since they are destroyed from the bottom up: cloud, worker,
  // container, manager, window. The container is also a child of the window, so it has to go
  // first; its unique_ptr deletes it and Qt takes it off the window's child list, which prevents a
  // second delete.
  QWidget window;
  TProjectManager manager;
  std::unique_ptr<TFeskPageWorkContainer> container;
  std::unique_ptr<TFeskPageWorker> worker;
  std::unique_ptr<TCloudProjectSyncManager> cloud;

  EditedProject() { window.resize(1200, 800); }
  // Runs before the members are destroyed: the global cloud manager and the container's worker are
  // unset while the objects they point to still exist. After a failed Open both pointers are null
  // and nothing is undone.
  ~EditedProject() {
    if (cloud) SetCloudProjectSyncManager(nullptr);
    if (container) container->SetWorker(nullptr);
  }
  bool Open(const QString& APath) {
    if (!manager.OpenProject(&window, nullptr, APath, false)) return false;
    container = std::make_unique<TFeskPageWorkContainer>(&window);
    // The container gets its size and the window is shown before the worker is made, because the
    // worker is given the view area size at construction.
    container->resize(window.size());
    window.show();
    worker = std::make_unique<TFeskPageWorker>(container->ScrollArea(), manager.GetDocument()->ProjectParam().Params,
                                               container->GetViewAreaSize());
    container->SetWorker(worker.get());
    cloud = std::make_unique<TCloudProjectSyncManager>();
    // The manager is made known globally first and then given its project and page worker; Open
    // returns true after all three are set, so callers can start a sync straight away.
    SetCloudProjectSyncManager(cloud.get());
    cloud->SetProjectManager(&manager);
    cloud->SetPageWorker(worker.get());
    return true;
  }
};

// Case is ignored. A word other than Yes, No or Cancel gives 1, the same result Sync uses once the
// answers have run out.
int AnswerCode(const QString& AWord) {
  if (AWord.compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0) return 6;
  if (AWord.compare(QStringLiteral("No"), Qt::CaseInsensitive) == 0) return 7;
  if (AWord.compare(QStringLiteral("Cancel"), Qt::CaseInsensitive) == 0) return 2;
  return 1;
}

int Sync(const QStringList& AArgs) {
  const QString project = AArgs.value(2);
  if (!UseService(AArgs)) return Fail(QStringLiteral("--api is needed"));
  test::FakeUserManager users;
  // A user is logged in before the project is opened and the cloud manager is created.
  users.LogIn(QStringLiteral("peer@example.org"));
  const QString triggerName = Option(AArgs, QStringLiteral("--trigger"), QStringLiteral("custom"));
  // A trigger name that is neither "open" nor "close" counts as custom, so a misspelt one is not
  // reported.
  const TSyncTrigger trigger = triggerName == QLatin1String("open")    ? TSyncTrigger::stOpen
                               : triggerName == QLatin1String("close") ? TSyncTrigger::stClose
                                                                       : TSyncTrigger::stCustom;
  // Empty parts are skipped, so a missing --answers gives an empty list and not one empty answer.
  QStringList answers = Option(AArgs, QStringLiteral("--answers")).split(u',', Qt::SkipEmptyParts);
  const QString action = Option(AArgs, QStringLiteral("--action"), QStringLiteral("upload"));
  const QString comment = Option(AArgs, QStringLiteral("--comment"));

  // Declared before the timers, so it outlives them: their handlers hold references to the cloud
  // manager inside it.
  EditedProject edited;
  if (!edited.Open(project)) return Fail("cannot open " + project);
  TCloudProjectSyncManager& cloud = *edited.cloud;
  bool ended = false;

  // Answers the modal windows in order.
  QTimer answerer;
  answerer.setInterval(20);
  // Polls every 20 ms, since a modal dialog blocks its caller but its own event loop still fires
  // timers. One window is handled per tick.
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* dialog = qobject_cast<TForm_CloudProgress*>(modal)) {
      // A visible finish button means the dialog has its result. This is tested before the
      // transfer buttons, so the final message is printed and the dialog closed, not the transfer
      // started again.
      if (dialog->Btn_Finish->isVisible()) {
        Print(QStringLiteral("dialog: ") + dialog->Txt_SyncMsg->text());
        dialog->Btn_Finish->click();
        return;
      }
      QPushButton* wanted = action == QLatin1String("download") ? dialog->Btn_Download : dialog->Btn_Upload;
      // A disabled button leaves the dialog alone until a later tick. The test comes before the
      // one for visibility, so a button that is both disabled and hidden also means waiting, while
      // an enabled but hidden one means the action is not on offer and the dialog is cancelled.
      if (!wanted->isEnabled()) return;  // a transfer under way
      if (!wanted->isVisible()) {
        Print(QStringLiteral("dialog: no ") + action);
        dialog->Btn_Cancel->click();
        return;
      }
      // Filled in before the click, so the text is in place when the action starts.
      dialog->Mmo_Comment->setPlainText(comment);
      wanted->click();
      return;
    }
    if (auto* dialog = qobject_cast<TFrmDialogBase*>(modal)) {
      Print(QStringLiteral("alert: ") + AlertText(dialog));
      dialog->SetFormCanClose(true);
      // Answers are used up from the front: with "--answers Yes,No" the first alert gets 6, the
      // second 7 and later ones 1.
      dialog->done(answers.isEmpty() ? 1 : AnswerCode(answers.takeFirst()));
    }
  });
  answerer.start();
  // Deferred so that the check starts inside exec(), with the answering timer already running for
  // dialogs it may open.
  QTimer::singleShot(0, [&] {
    try {
      cloud.CheckSyncInfo(trigger, [&] { ended = true; });
    } catch (const std::exception& e) {
      // An exception must not pass through Qt's event loop, so it is printed like an alert.
      // Setting ended lets the watch timer finish the run, which still returns 0.
      Print(QStringLiteral("alert: ") + QString::fromUtf8(e.what()));
      ended = true;
    }
  });
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // The callback alone is not enough to stop: the manager must also be idle and the last dialog
    // closed, or the final message could go unprinted.
    if (ended && !cloud.IsRuning() && QApplication::activeModalWidget() == nullptr) QApplication::exit(0);
  });
  watch.start();
  QApplication::exec();
  Print(QStringLiteral("state: ") + EnumNames<TCloudProjectState>().value(static_cast<int>(cloud.ProjectState())) +
        QStringLiteral(" checked: ") + EnumNames<TCloudCheckedState>().value(static_cast<int>(cloud.CheckdState())) +
        QStringLiteral(" cloudID: ") +
        TCloudStateManager::I().GetCloudIDBy(edited.manager.GetID(), edited.manager.GetName()));
  return 0;
}

// Publishes the project as the share command does; prints the share address,
// view code and password, writes the result dialog's QR code to --qr and, with
// --view, presses "View project" and prints whether the link left the program.
int Publish(const QStringList& AArgs) {
  const QString project = AArgs.value(2);
  if (!UseService(AArgs)) return Fail(QStringLiteral("--api is needed"));
  test::FakeUserManager users;
  users.LogIn(QStringLiteral("peer@example.org"));
  const QString qrFile = Option(AArgs, QStringLiteral("--qr"));
  const bool view = AArgs.contains(QStringLiteral("--view"));
  bool opened = false;
  // Replaces the desktop's opener: the link is noted and reported as opened, and no browser
  // starts.
  SetDesktopOpener([&opened](const QUrl&) {
    opened = true;
    return true;
  });

  EditedProject edited;
  SetMainForm(&edited.window);
  if (!edited.Open(project)) return Fail("cannot open " + project);
  TCloudProjectSyncManager& cloud = *edited.cloud;
  bool shown = false;
  bool alerted = false;
  QTimer answerer;
  answerer.setInterval(20);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (qobject_cast<TForm_CloudProgress*>(modal) != nullptr) return;  // uploads by itself
    if (auto* result = qobject_cast<TFrm_PublishComplete*>(modal)) {
      Print(QStringLiteral("share: ") + result->Edt_URL->text());
      Print(QStringLiteral("code: ") + result->CloudProjectInfo().key);
      Print(QStringLiteral("password: ") + result->CloudProjectInfo().Password);
      // QImage picks the format from the file's suffix. A failed write adds a line to the output
      // and leaves the exit code as it is.
      if (!qrFile.isEmpty() && !result->QRCode()->grab().toImage().save(qrFile)) Print(QStringLiteral("qr: not written"));
      if (view) {
        result->Btn_ViewProject->click();
        // click() runs the button's handler before it returns, so opened already tells whether the
        // link was handed over.
        Print(QStringLiteral("view: ") + (opened ? QStringLiteral("opened") : QStringLiteral("refused")));
      }
      shown = true;
      result->Btn_Close->click();
      return;
    }
    if (auto* dialog = qobject_cast<TFrmDialogBase*>(modal)) {
      Print(QStringLiteral("alert: ") + AlertText(dialog));
      alerted = true;
      dialog->SetFormCanClose(true);
      dialog->done(1);
    }
  });
  answerer.start();
  QTimer::singleShot(0, [&] { cloud.PublishProject(); });
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // An alert by itself does not end the run, because publishing may go on after it; the manager
    // must be idle too. Once the result dialog has been shown, closing it is enough.
    if (QApplication::activeModalWidget() == nullptr && (shown || (alerted && !cloud.IsRuning()))) {
      QApplication::exit(0);
    }
  });
  QTimer::singleShot(0, [&] { watch.start(); });
  QApplication::exec();
  SetMainForm(nullptr);
  // A run that ended with alerts and no result dialog gives 1.
  return shown ? 0 : 1;
}

// Shows the cloud project list; prints one line per row with its texts, and
// the message box's text when it shows.
int List(const QStringList& AArgs) {
  if (!UseService(AArgs)) return Fail(QStringLiteral("--api is needed"));
  QWidget window;
  window.resize(1300, 800);
  SetMainForm(&window);
  window.show();
  QTimer answerer;
  answerer.setInterval(20);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrm_CloudProjects*>(QApplication::activeModalWidget());
    // No rows and no message means the list has nothing to report yet, so the dialog is looked at
    // again on the next tick.
    if (dialog == nullptr || (dialog->RowCount() == 0 && !dialog->Rect_Msg->isVisibleTo(dialog))) return;
    for (int row = 0; row < dialog->RowCount(); ++row) {
      QStringList texts;
      // Keys are built as "name.text", "type.text" and so on; each row prints seven fields in this
      // order with six bars between them.
      for (const char* part : {"name", "type", "date", "url", "code", "password", "btn"}) {
        texts << dialog->RowStyleData(row, QLatin1String(part) + QStringLiteral(".text")).toString();
      }
      Print(QStringLiteral("row: ") + texts.join(u'|'));
    }
    if (dialog->Rect_Msg->isVisibleTo(dialog)) {
      // Each label is tested separately, since the message box may show one without the other.
      for (QLabel* label : {dialog->Lbl_Msg, dialog->Lab_NoProject}) {
        if (label->isVisibleTo(dialog)) Print(QStringLiteral("message: ") + label->text());
      }
    }
    dialog->Btn_Cancel->click();
  });
  answerer.start();
  QTimer::singleShot(0, [] {
    // Returns once the answering timer has pressed Cancel, and then the outer loop is told to
    // stop.
    ShowPersonalCloudProjectList({});
    QApplication::exit(0);
  });
  QApplication::exec();
  // Cleared while the window still exists, so the global pointer never refers to a destroyed
  // widget.
  SetMainForm(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString command = args.value(1);
  // Sync needs its project as the third argument, after the program name and the command; publish
  // and list are accepted here without a count.
  const bool known = command == QLatin1String("publish") || command == QLatin1String("list") ||
                     (command == QLatin1String("sync") && args.size() >= 3);
  if (!known) {
    return Fail("usage: tavlo_cloud_peer sync PROJECT --api URL --token T [--trigger open|close|custom] "
                "[--answers Yes,No,...] [--action upload|download] [--comment TEXT]");
  }
  app::InitialiseUnits();
  InitRegisterClass();
  if (!app::InitLanguage()) return Fail("no language table");
  // Each command keeps its window, project and timers on its own stack, so they are gone before
  // FinaliseUnits runs. Publish is the remaining case, as other words were turned away above.
  const int code = command == QLatin1String("list")   ? List(args)
                   : command == QLatin1String("sync") ? Sync(args)
                                                      : Publish(args);
  app::FinaliseUnits();
  return code;
}
