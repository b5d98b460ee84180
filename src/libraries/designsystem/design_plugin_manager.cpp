/*
 * Places, shows and hides the floating design panel and links it to the page editor and the
 * presenter. ShowView builds the frame when there is none and otherwise just shows it again; the
 * end of the page worker hides it. A dragged resource travels as a QVariant from DesignDragData,
 * is read by ParseDesignDragData, looked up through FindResource and made into a component by
 * CreateComByRes. The worker and the presenter are borrowed pointers, never deleted here.
 */
#include "libraries/designsystem/design_plugin_manager.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "core/page_worker_interfaces.h"
#include "core/undo_manager.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "libraries/designsystem/design_presenter.h"
#include "libraries/designsystem/design_resources.h"
#include "libraries/designsystem/frame_design.h"
#include "toolkit/alert.h"
#include "toolkit/dialog_form.h"

namespace tavlo {

namespace {
TDesignSystemPluginManager* g_manager = nullptr;
const QString kLibKey = QStringLiteral("DesignLibID");
const QString kResKey = QStringLiteral("DesignResID");
}  // namespace

TDesignSystemPluginManager& TDesignSystemPluginManager::I() {
  if (!g_manager) g_manager = new TDesignSystemPluginManager();
  return *g_manager;
}

void TDesignSystemPluginManager::DisposeOfSelf() {
  // The presenter must go first: its destructor calls I(), which would build another manager after
  // this one is freed.
  delete g_manager;
  g_manager = nullptr;
}

void TDesignSystemPluginManager::ShowView(QObject* parent) {
  auto* host = qobject_cast<QWidget*>(parent);
  if (!FView) {
    if (!host) return;
    auto* frame = new TFrameDesign(host);
    FView = frame;
    QPointF position = GetAppOption().Design().LastPosition;
    auto* trigger = qobject_cast<QWidget*>(FTriggerControl.data());
    // A null point (0, 0) counts as no remembered position. With the button's lower right corner
    // at (500, 40) and a frame 320 wide, the panel goes to (180, 45).
    if (position.isNull() && trigger) {
      // Right-aligned, 5 below the button that opened it.
      const QPoint corner = host->mapFromGlobal(trigger->mapToGlobal(QPoint(trigger->width(), trigger->height())));
      position = QPointF(corner.x() - frame->width(), corner.y() + 5);
      // A button at the window's bottom (the status bar) would hang the panel out of
      // the window: it stands 5 above the button instead.
      if (position.y() + frame->height() > host->height()) {
        // With a host 800 high, a corner at y 800, a button 24 high and a frame 400 high, y
        // becomes 800 - 24 - 5 - 400 = 371.
        position.setY(std::max(0, corner.y() - trigger->height() - 5 - frame->height()));
      }
    }
    frame->move(position.toPoint());
    GetAppOption().Design().LastPosition = position;
  }
  FView->show();
  FView->raise();
  FVisible = true;
  // Has to follow show(), because AdjustPosition returns early for a hidden frame.
  AdjustPosition();
  if (OnVisibleChanged) OnVisibleChanged(true);
}

TFrameDesign* TDesignSystemPluginManager::View() const { return static_cast<TFrameDesign*>(FView.data()); }

void TDesignSystemPluginManager::HideView() {
  if (FView) FView->hide();
  FVisible = false;
  if (OnVisibleChanged) OnVisibleChanged(false);
}

void TDesignSystemPluginManager::Preview(bool isPreview) {
  if (!FView) return;
  if (isPreview) {
    // Preview calls go in pairs: a second call with true would record the already hidden state,
    // and the panel would not come back. FVisible is left alone.
    FOldVisible = FView->isVisibleTo(FView->parentWidget());
    FView->hide();
  } else {
    FView->setVisible(FOldVisible);
    if (FOldVisible) FView->raise();
  }
}

void TDesignSystemPluginManager::AdjustPosition() {
  if (!FView || FView->isHidden() || !FView->parentWidget()) return;
  // Just the top left corner of the panel is held, and just towards the right and bottom. In a
  // 1000 by 800 parent the limits are x 969 and y 769.
  const QRect area = FView->parentWidget()->rect().adjusted(30, 30, -30, -30);
  QPoint at = FView->pos();
  if (at.x() >= area.right()) at.setX(area.right());
  if (at.y() >= area.bottom()) at.setY(area.bottom());
  FView->move(at);
}

void TDesignSystemPluginManager::SwitchUserLib(bool load) {
  if (FPresenter) FPresenter->SwitchUser(load);
}

void TDesignSystemPluginManager::SetPageWorker(IFeskPageWorker* worker) {
  // Without this, the end of the former worker would clear the pointer to the new one. A worker
  // that is no QObject gets no such tracking, so its owner must pass nullptr here.
  if (FWorkerConnection) disconnect(FWorkerConnection);
  FPageWorker = worker;
  if (auto* object = dynamic_cast<QObject*>(worker)) {
    FWorkerConnection = connect(object, &QObject::destroyed, this, [this] { PageWorkerDestroyed(); });
  }
}

void TDesignSystemPluginManager::PageWorkerDestroyed() {
  FPageWorker = nullptr;
  FWorkerConnection = {};
  HideView();
}

void TDesignSystemPluginManager::CreateComByRes(const TResDataBase& res, QPointF point) {
  if (!FPageWorker) return;
  TFeskGroup* group = FPageWorker->GetActiveGroup();
  if (!group) return;
  TFeskComponent* com = CreateComFromRes(res, group, point);
  if (!com) return;
  auto cmd = std::make_unique<TAddCmd>();
  cmd->AddComponent(com, ComXmlText(com));
  if (TUndoManager* undo = FPageWorker->GetUndoManager()) undo->AddCommand(std::move(cmd));
}

void TDesignSystemPluginManager::GoHome(bool prompt) {
  TDesignData& settings = GetAppOption().Design();
  if (prompt && settings.IsPromptDesignSystemGoHome) {
    // The message text holds the characters \r\n spelled out, not real line breaks.
    const QString text = QString(Msg(TFeskMessageID::msgDesignSystemGoHomeHint)).replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    bool again = true;
    TAlert::PromptAgain(TDialogButtonTypes{TDialogButtonType::BtOk}, text, again, Msg(TFeskMessageID::msgLearnMore),
                        GetServiceSettings().DesignHelpURL, QString());
    settings.IsPromptDesignSystemGoHome = again;
  }
  const QString url = GetServiceSettings().DesignWebURL;
  if (url.isEmpty()) return;
  OpenURL(url);
}

TResDataBase* TDesignSystemPluginManager::FindResource(const QString& libID, const QString& resID) const {
  return FPresenter ? FPresenter->FindResource(libID, resID) : nullptr;
}

QVariant DesignDragData(const QString& libID, const QString& resID) {
  return QVariantMap{{kLibKey, libID}, {kResKey, resID}};
}

bool ParseDesignDragData(const QVariant& data, QString& libID, QString& resID) {
  // On false, libID and resID keep the values the caller gave them.
  if (data.typeId() != QMetaType::QVariantMap) return false;
  const QVariantMap map = data.toMap();
  if (!map.contains(kLibKey) || !map.contains(kResKey)) return false;
  libID = map.value(kLibKey).toString();
  resID = map.value(kResKey).toString();
  return true;
}

void BubbleMouseDown(QWidget* item, Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y) {
  if (!item) return;
  QPointF point(x, y);
  QWidget* child = item;
  QWidget* target = item->parentWidget();
  while (target) {
    // Each step adds the child's offset in its parent. A press at (3, 4) on an item at (10, 5),
    // inside a transparent parent at (20, 30), reaches the target at (33, 39).
    point += child->pos();
    if (!target->testAttribute(Qt::WA_TransparentForMouseEvents)) break;
    child = target;
    target = target->parentWidget();
  }
  if (!target) return;
  QMouseEvent press(QEvent::MouseButtonPress, point, target->mapToGlobal(point), button, button, shift);
  QCoreApplication::sendEvent(target, &press);
}

}  // namespace tavlo
