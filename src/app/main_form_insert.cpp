// Putting new components on the current page: from the library, by dropping
// library items or image files, and by pasting what the clipboard holds.

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QListWidgetItem>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <exception>
#include <sstream>

#include "app/com_library_list.h"
#include "app/main_form.h"
#include "app/main_form_user_libs.h"
#include "app/main_manager.h"
#include "app/main_actions.h"
#include "app/main_form_icons.h"
#include "assets/icons/icon_panels.h"
#include "components/basic/icon_kind.h"
#include "app/panels/project_panel.h"
#include "components/base/com_model.h"
#include "components/base/com_model_manager.h"
#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_text_component.h"
#include "components/base/mobile_fixed_placement.h"
#include "components/containers/content_panel.h"
#include "components/containers/repeater.h"
#include "components/basic/image_kind.h"
#include "components/basic/picture_widget_kinds.h"
#include "core/dispatcher_messages.h"
#include "core/page_links.h"
#include "document/abstract_document.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "document/document_globals.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/copy_helper.h"
#include "editor/export_bitmap_util.h"
#include "editor/overlays/text_inputer.h"
#include "editor/overlays/top_layer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/worker_params.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/deferred_call.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/save_file.h"
#include "foundation/sys_utils.h"
#include "toolkit/alert.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/list_box.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/drawer.h"

namespace tavlo::app {

namespace {

// Offset between image files pasted together: with the first at (100, 100), the next two land at
// (112, 112) and (124, 124).
constexpr qreal kPasteImageStep = 12;
const QString kPropURL = QStringLiteral("URL");

// GIF is left out because it becomes a different component. The drop code adds it to this test
// explicitly, while pasting files takes these two types only.
bool IsInsertableImage(int type) { return type == kImageJPEG || type == kImagePNG; }

QPoint Rounded(QPointF point) { return QPoint(RoundHalfEvenInt(point.x()), RoundHalfEvenInt(point.y())); }

// A read-only group refuses in every case; one that denies creating and deleting children still
// accepts them while IsForceCreateChild is set.
bool RefusesChildren(TFeskGroup* group) {
  const TModeGroupEditMode mode = group->EditMode();
  return mode == TModeGroupEditMode::emReadonly ||
         (mode == TModeGroupEditMode::emCreateDeleteChildDeny && !group->IsForceCreateChild());
}

// A copy of the picture file in the temporary folder under a new name; empty
// when it could not be made.
QString TempCopyOf(const QString& fileName) {
  // The folder has to exist first, as QFile::copy does not create it. The copy also refuses to
  // overwrite, which the fresh GUID name avoids.
  QDir().mkpath(GetTempPath());
  // suffix() is the part after the last dot, so "a.b.png" keeps "png"; a name without one gets no
  // trailing dot.
  const QString suffix = QFileInfo(fileName).suffix();
  const QString target =
      GetTempPath() + QLatin1Char('/') + GetGUID() + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
  return QFile::copy(fileName, target) ? target : QString();
}

// The image takes its picture's size and tells its listeners of the picture.
void SizeToPicture(TFeskImage* image) {
  // Without a loaded bitmap the size stays as it was, but both messages are still sent.
  if (image->SourceBmp() != nullptr) image->SetSize(QSizeF(image->SourceBmp()->size()));
  image->DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(kPropURL, image->URL(), nullptr, false),
                       false);
  image->DispatchEvent(std::make_unique<TFeskComBoundsChangeMessage>(), false);
}

// The library item a drag carries, when it comes from a list of the library.
QListWidgetItem* DraggedListItem(const TDragObject& data) {
  auto* list = qobject_cast<TLSListBox*>(data.Source);
  // The drag's payload is a row number in the source list; a drag from another kind of widget, or
  // with another payload, gives null.
  if (list == nullptr || !data.Data.canConvert<int>()) return nullptr;
  return list->item(data.Data.toInt());
}

// What a library item carries (its user data): the type to add under "ID", or
// a master page's identifier under "MasterID".
QVariantMap ItemData(const QListWidgetItem* item) { return item->data(Qt::UserRole).toMap(); }

}  // namespace

// Adding by type

TFeskComponent* TMainManager::AddComponentByType(const QString& ATypeID, QPointF APoint, bool AIsAddUndo) {
  // Creates the component, snaps it to the grid, then records it for undo and in the type history.
  // Null means that no editor or group is active, the page is locked, the repeater cell refuses
  // the type, or creation itself gave nothing. Exceptions from the creation pass through to the
  // caller.
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskGroup* group = GetActiveGroup();
  if (worker == nullptr || group == nullptr || FForm.FPageIsLocked) return nullptr;
  // A repeater cell takes no containers.
  if (!group->RepeatID().isEmpty() && !TFeskRepeater::ValidateInsertComType(ATypeID)) return nullptr;
  // The previous flag is kept and put back, also on an exception, so a caller that had already
  // stopped the notifications finds them still stopped.
  const bool wasStopped = group->IsStopZOrdeChangedNotify();
  group->SetIsStopZOrdeChangedNotify(true);
  TFeskComponent* com = nullptr;
  try {
    com = group->CreateNewCom(ATypeID, APoint, false, QString());
  } catch (...) {
    group->SetIsStopZOrdeChangedNotify(wasStopped);
    throw;
  }
  group->SetIsStopZOrdeChangedNotify(wasStopped);
  if (com == nullptr) return nullptr;
  // A docked component keeps its place at the page edge.
  if (worker->Params()->IsSnapToGrid() && worker->Params()->SnapGridSize() > 0 &&
      !IsMobileFixedCom(*group, ATypeID)) {
    // Snapping cuts toward zero and does not round: with a grid of 10, 37 becomes 30 and -37
    // becomes -30.
    const qreal grid = worker->Params()->SnapGridSize();
    com->SetPoisition(static_cast<float>(std::trunc(com->Position().x() / grid) * grid),
                      static_cast<float>(std::trunc(com->Position().y() / grid) * grid));
  }
  // Callers that pass false still have to fill the component, and call AddComponentToAddCmd
  // themselves once that is done.
  if (AIsAddUndo) AddComponentToAddCmd(com);
  ComModelManager().AddHistory(ATypeID);
  return com;
}

// Places the component either at APoint or, with AIsAtViewCorner, near the top left of what the
// view shows; APoint is ignored in that case. The undo entry waits until the icon is set, and
// selecting comes last.
TFeskComponent* TMainManager::InsertComponentFromLibrary(const QString& ATypeID, bool AIsAtViewCorner, QPointF APoint,
                                                         TFeskBaseIconAsset* AAsset) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (worker == nullptr || worker->GetCurrentPage() == nullptr) {
    FForm.ShowPageErrorHint();
    return nullptr;
  }
  QPointF position = Rounded(APoint);
  if (AIsAtViewCorner) {
    position = QPointF(24, 24);
    if (TFeskPageWorkScrollArea* area = worker->ScrollArea()) {
      const QSizeF scroll = area->GetPosValue();
      // The shell frame's inset is where the page content starts in the editor.
      const QPointF inset = worker->Content()->Position();
      // Each axis moves only when it is scrolled. Scrolled by 300 with an inset of 40, x becomes
      // 300 - 40 + 24 = 284; unscrolled it stays 24.
      if (scroll.width() > 0) position.setX(RoundHalfEvenInt(scroll.width()) - inset.x() + 24);
      if (scroll.height() > 0) position.setY(RoundHalfEvenInt(scroll.height()) - inset.y() + 24);
    }
  }
  TFeskComponent* com = AddComponentByType(ATypeID, position, false);
  if (com == nullptr) return nullptr;
  // The asset is used only when the new component really is an icon; for other types it is passed
  // over.
  if (AAsset != nullptr && dynamic_cast<TFeskIcon*>(com) != nullptr) GiveLibraryIcon(com, AAsset);
  AddComponentToAddCmd(com);
  worker->HideTopLayer();
  if (TFeskGroup* parent = com->ParentGroup()) parent->SelOneItem(com);
  return com;
}

// Dragging library items onto the page

void TFrm_Main::BindInsertActions() {
  // The manager is made anew for each call, so it works with the editor the window has at that
  // moment.
  FActions->Bind(QStringLiteral("Act_SaveAsComsToImageExecute"), [this] { TMainManager(*this).SaveSelectionAsImage(); });
}

void TFrm_Main::BindInsertPageWorkerEvents() {
  // The handlers sit on the current editor's top layer, so an editor has to exist before this is
  // called; without one nothing is bound.
  TFeskTopLayer* layer = FFeskPageWorker != nullptr ? FFeskPageWorker->TopLayer() : nullptr;
  if (layer == nullptr) return;
  layer->OnDragOver = [this](QObject*, const TDragObject& data, QPointF, TDragOperation& operation) {
    TMainManager(*this).TopLayerDragOver(data, operation);
  };
  layer->OnDragDrop = [this](QObject*, const TDragObject& data, QPointF point) {
    TMainManager(*this).TopLayerDragDrop(data, point);
  };
}

void TMainManager::TopLayerDragOver(const TDragObject& AData, TDragOperation& AOperation) {
  QString designLib, designRes;
  // AOperation is written only to accept; otherwise it keeps the caller's value. Design-system
  // data is decided here alone: an unknown resource does not go on to the list checks below.
  if (ParseDesignDragData(AData.Data, designLib, designRes)) {
    if (TDesignSystemPluginManager::I().FindResource(designLib, designRes) != nullptr) {
      AOperation = TDragOperation::Copy;
    }
    return;
  }
  auto* list = qobject_cast<TLSListBox*>(AData.Source);
  if (list == nullptr) return;
  QWidget* drawer = FForm.ComDrawer();
  // A list counts as a library by its object name, by lying inside the component drawer, or by
  // carrying the "AutoDrag" tag.
  const bool fromLibrary = list->objectName() == QLatin1String("Lst_BasicComs") ||
                           (drawer != nullptr && drawer->isAncestorOf(list)) ||
                           list->property("TagString").toString() == QLatin1String("AutoDrag");
  if (fromLibrary) AOperation = TDragOperation::Copy;
}

QPointF TMainManager::TopLayerToActiveGroup(QPointF APoint) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskGroup* group = GetActiveGroup();
  // The scene is the common ground between the top layer and the group. Worker, top layer and
  // group are used unchecked, so callers test them first, as TopLayerDragDrop does.
  return group->mapFromScene(worker->TopLayer()->mapToScene(APoint));
}

void TMainManager::TopLayerDragDrop(const TDragObject& AData, QPointF APoint) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (worker == nullptr || worker->TopLayer() == nullptr) return;
  TFeskPageWorkScrollArea* area = worker->ScrollArea();
  if (area == nullptr) return;
  QGraphicsView* view = area->View();
  // The point goes from the top layer to the scene, the view and then the scroll area, so that a
  // drop outside the visible area can be ignored before anything changes.
  const QPoint inArea =
      view->viewport()->mapTo(area, view->mapFromScene(worker->TopLayer()->mapToScene(APoint)));
  if (!area->rect().contains(inArea)) return;
  if (worker->GetCurrentPage() == nullptr) {
    FForm.ShowPageErrorHint();
    return;
  }
  if (FForm.FPageIsLocked || GetActiveGroup() == nullptr) return;
  // The drag is ended and the top layer hidden before any component is made, whichever kind of
  // item was dropped.
  StopPageWorkerDragging();
  worker->HideTopLayer();
  const QPoint point = Rounded(TopLayerToActiveGroup(APoint));
  // A design-system resource, resolved through the library the panel shows.
  QString designLib, designRes;
  if (ParseDesignDragData(AData.Data, designLib, designRes)) {
    // Data recognised as a design resource ends the drop here, found or not, and is not tried as a
    // list row.
    if (TResDataBase* res = TDesignSystemPluginManager::I().FindResource(designLib, designRes)) {
      TDesignSystemPluginManager::I().CreateComByRes(*res, point);
    }
    return;
  }
  QListWidgetItem* item = DraggedListItem(AData);
  if (item == nullptr) return;
  // The row's kind is settled by the first test that fits: user library asset, icon, master, and
  // last a component type. The order matters, because the final step takes whatever is left as a
  // type.
  if (ItemData(item).contains(QStringLiteral("UserLibComID"))) {
    if (FForm.UserLibs() != nullptr) FForm.UserLibs()->InsertDroppedAsset(ItemData(item), point);
    return;
  }
  if (TFeskBaseIconAsset* icon = IconRowAsset(item)) {
    InsertDroppedIcon(icon, point);
    return;
  }
  const QVariantMap carried = ItemData(item);
  if (carried.contains(QStringLiteral("MasterID"))) {
    // Masters go only on the page itself.
    if (GetActiveGroup()->IsRootGroup()) InsertMaster(carried.value(QStringLiteral("MasterID")).toString(), point);
    return;
  }
  // A tile of the component library carries its kind's model.
  TFeskComModel* model = ComModelOfTile(item);
  // The tile's model decides the type when there is one; otherwise the "ID" in the row's data
  // does.
  InsertDroppedComponent(model != nullptr ? model->GetTypeID() : carried.value(QStringLiteral("ID")).toString(), point);
}

TFeskComponent* TMainManager::InsertDroppedComponent(const QString& ATypeID, QPoint APoint) {
  TFeskComponent* com = nullptr;
  try {
    // Undo is recorded inside the call, since a plain component needs nothing more. An exception
    // ends the drop with null and does not reach the drag code.
    com = AddComponentByType(ATypeID, APoint, true);
  } catch (const std::exception&) {
    return nullptr;
  }
  // A new content panel lays out its layers first: the selection shows its bars a moment later.
  if (qobject_cast<TFeskContentPanel*>(com) != nullptr && FForm.FFeskPageWorker != nullptr) {
    FForm.FFeskPageWorker->SetIsDelayDisplayLinkDragBtn(true);
  }
  if (com != nullptr && com->ParentGroup() != nullptr) com->ParentGroup()->SelOneItem(com);
  return com;
}

TFeskComponent* TMainManager::InsertDroppedIcon(TFeskBaseIconAsset* AAsset, QPoint APoint) {
  TFeskComponent* com = nullptr;
  try {
    // Created without an undo entry, because the icon still has to be set; the entry follows after
    // the icon and its change message.
    com = AddComponentByType(QStringLiteral("Icon"), APoint, false);
    if (com == nullptr) return nullptr;
    const QString property = GiveLibraryIcon(com, AAsset);
    // GiveLibraryIcon returns the name of the property it set, so the message can name it and
    // carry the value now read back from the component.
    com->DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(
                           property, com->property(property.toUtf8().constData()), nullptr, false),
                       false);
    AddComponentToAddCmd(com);
  } catch (const std::exception&) {
    return nullptr;
  }
  if (com->ParentGroup() != nullptr) com->ParentGroup()->SelOneItem(com);
  return com;
}

void TMainManager::InsertMaster(const QString& AMasterID, QPointF APoint) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskGroup* group = GetActiveGroup();
  if (worker == nullptr || group == nullptr || worker->GetCurrentPage() == nullptr) return;
  // In a team project a master is placed only while the page reports IsLockedEditor;
  // CanAcceptDroppedFiles asks the same of dropped files.
  if (GetCurrentProjectType() == TFeskProjectType::ptTeamProject && !worker->GetCurrentPage()->IsLockedEditor()) return;
  try {
    TFeskAbstractDocument* document = worker->GetCurrentPage()->GetDocument();
    TFeskMasterPage* master = document != nullptr ? document->FindMasterByID(AMasterID) : nullptr;
    if (master == nullptr) return;
    // The master's control data is written as unindented UTF-8, which fromStdString expects, and
    // wrapped in a masteradd element for ImportCom to read at the drop point.
    std::ostringstream out;
    master->GetMasterDocument()->GetMasterCtrlData().print(out, "", pugi::format_raw, pugi::encoding_utf8);
    const QString sheet =
        QStringLiteral("<masteradd>") + QString::fromStdString(out.str()) + QStringLiteral("</masteradd>");
    TFeskComList made;
    group->ImportCom(sheet, made, APoint);
  } catch (const std::exception&) {
    // A master that cannot be placed leaves the page as it was.
  }
}

// Image files

bool TMainManager::CanAcceptDroppedFiles(const QMimeData* AData) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (worker == nullptr || worker->GetIsPreview() || AData == nullptr) return false;
  if (GetCurrentProjectType() == TFeskProjectType::ptTeamProject &&
      (worker->GetCurrentPage() == nullptr || !worker->GetCurrentPage()->IsLockedEditor())) {
    return false;
  }
  // One usable file is enough to accept the whole drag. A PNG dropped with a text file is
  // accepted, and InsertImageFile passes over the text file later.
  for (const QString& name : ClipboardFileNames(AData)) {
    const int type = GetImageFileType(name);
    if (IsInsertableImage(type) || type == kImageGIF) return true;
  }
  return false;
}

// Files dropped from the desktop: the page's view is the form's drop target.
namespace {

// Watches the page view's viewport and answers drags that carry URLs. Those events end here,
// accepted or ignored; everything else, such as drags of library rows, continues on its normal
// way.
class TFileDropFilter : public QObject {
 public:
  TFileDropFilter(TFrm_Main& AForm, QObject* AParent) : QObject(AParent), FForm(AForm) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // Serves both event types, as QDragEnterEvent derives from QDragMoveEvent.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls()) break;
        if (TMainManager(FForm).CanTakeDroppedFiles(drag->mimeData(), qobject_cast<QWidget*>(watched),
                                                    drag->position())) {
          // The action is forced to copy and confirmed with accept(); acceptProposedAction() would
          // put the source's proposed action back, which may be a move.
          drag->setDropAction(Qt::CopyAction);
          drag->accept();
        } else {
          drag->ignore();
        }
        // True also after ignore(), so the view does not handle the refused drag a second time.
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls()) break;
        if (TMainManager(FForm).DropFiles(drop->mimeData(), qobject_cast<QWidget*>(watched), drop->position())) {
          drop->setDropAction(Qt::CopyAction);
          drop->accept();
        } else {
          drop->ignore();
        }
        return true;
      }
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TFrm_Main& FForm;
};

// Whether APoint of the view's viewport lies inside the page's scroll area.
bool DropPointInArea(TFeskPageWorker* AWorker, QWidget* AViewport, QPointF APoint) {
  TFeskPageWorkScrollArea* area = AWorker != nullptr ? AWorker->ScrollArea() : nullptr;
  // mapTo needs the area to be an ancestor of the viewport, which holds for the viewport of the
  // area's own view.
  return area != nullptr && AViewport != nullptr && area->rect().contains(AViewport->mapTo(area, APoint.toPoint()));
}

}  // namespace

void TMainManager::InstallFileDrop() {
  TFeskPageWorkContainer* container = FForm.FPageWorkContainer;
  if (container == nullptr || container->ScrollArea() == nullptr) return;
  // Drag events of a scroll area arrive at its viewport, so both the drop flag and the filter go
  // there. The viewport is the filter's parent and deletes it.
  QWidget* viewport = container->ScrollArea()->View()->viewport();
  viewport->setAcceptDrops(true);
  viewport->installEventFilter(new TFileDropFilter(FForm, viewport));
}

bool TMainManager::CanTakeDroppedFiles(const QMimeData* AData, QWidget* AViewport, QPointF APoint) {
  // While a modal dialog is open, the page behind it takes no files.
  if (QApplication::activeModalWidget() != nullptr) return false;
  return DropPointInArea(FForm.FFeskPageWorker, AViewport, APoint) && CanAcceptDroppedFiles(AData);
}

bool TMainManager::DropFiles(const QMimeData* AData, QWidget* AViewport, QPointF APoint) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  // The checks of the drag phase are repeated, because the editor's state can change between the
  // last move and the drop.
  if (worker == nullptr || worker->GetIsPreview() || !DropPointInArea(worker, AViewport, APoint)) return false;
  if (!CanAcceptDroppedFiles(AData)) return false;
  TFeskGroup* group = worker->GetActiveGroup();
  if (group == nullptr) return false;
  QGraphicsView* view = worker->ScrollArea()->View();
  // Viewport position to scene, then to the active group, whose coordinates the new components
  // use.
  QPointF at = group->mapFromScene(view->mapToScene(AViewport->mapTo(view->viewport(), APoint.toPoint())));
  QString message;
  int made = 0;
  group->SelNone(true);
  // Each file is inserted, and recorded for undo, by itself. Only a success moves the position: of
  // three files dropped at (100, 100) with the second failing, the third lands at (130, 130). When
  // several fail, the last error text is kept.
  for (const QString& name : ClipboardFileNames(AData)) {
    QString error;
    TFeskComponent* com = InsertImageFile(name, at, error);
    if (!error.isEmpty()) message = error;
    if (com == nullptr) continue;
    at += QPointF(30, 30);
    ++made;
    group->AddComToSelItems(com);
  }
  // The components were only gathered in the loop; the selection is applied once for all of them.
  if (made > 0) group->SelCurrentItems();
  if (IFeskSelectFrame* frame = worker->GetSelFrame()) {
    if (frame->AsControl()->isVisible()) frame->AsControl()->setFocus();
  }
  if (made == 0 && !message.isEmpty()) {
    // The alert waits for the timer so that it opens after the drop event has returned. It appears
    // only when nothing was made; if some files succeeded, the failures of others stay silent.
    QTimer::singleShot(1, &FForm, [message] { TAlert::Show({TDialogButtonType::BtOk}, message, QString()); });
  }
  // True means the drop was handled, even when no file became a component.
  return true;
}

TFeskComponent* TMainManager::InsertImageFile(const QString& AFileName, QPointF APoint, QString& AError) {
  // Null with an empty AError means the file was passed over, for its type or because it could not
  // be copied; a text is set when the picture was imported but did not load.
  AError.clear();
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskGroup* group = GetActiveGroup();
  const int type = GetImageFileType(AFileName);
  if (worker == nullptr || group == nullptr || !(IsInsertableImage(type) || type == kImageGIF)) return nullptr;
  const QString copy = TempCopyOf(AFileName);
  if (copy.isEmpty()) return nullptr;
  // From here the copy belongs to InsertGifFile, which removes it when the GIF is refused.
  if (type == kImageGIF) return InsertGifFile(copy, APoint, AError);
  auto* image = qobject_cast<TFeskImage*>(group->ImportImage(copy, APoint, false));
  if (image == nullptr || !image->IsLoadImage()) {
    if (image != nullptr) {
      // The failed component goes first, then the temporary file it was given.
      group->DeleteCom2(image, false, false, false);
      AError = MessageStrs()[TFeskMessageID::msgComImageLoadFailed];
    }
    QFile::remove(copy);
    return nullptr;
  }
  QSizeF size = image->SourceBmp()->size();
  if (worker->ProjectParams().IsMobilePlatform()) {
    const QSize limit = worker->ProjectParams().FDefaultPageSize;
    // Only a picture larger than the mobile page in some direction is scaled, with its proportions
    // kept. On a 360 x 640 page, 1000 x 500 gives min(0.36, 1.28) = 0.36 and so 360 x 180; smaller
    // pictures are not enlarged.
    if (limit.width() > 0 && limit.height() > 0 && (size.width() > limit.width() || size.height() > limit.height())) {
      const qreal ratio = std::min(limit.width() / size.width(), limit.height() / size.height());
      size = QSizeF(RoundHalfEvenInt(size.width() * ratio), RoundHalfEvenInt(size.height() * ratio));
    }
  }
  image->SetSize(size);
  // Recorded after the final size is set; the two messages then tell listeners of the picture and
  // the bounds.
  AddComponentToAddCmd(image);
  image->DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(kPropURL, copy, nullptr, false), false);
  image->DispatchEvent(std::make_unique<TFeskComBoundsChangeMessage>(), false);
  return image;
}

TFeskComponent* TMainManager::InsertGifFile(const QString& ACopy, QPointF APoint, QString& AError) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskGroup* group = GetActiveGroup();
  auto* gif = qobject_cast<TFeskGif*>(group->CreateNewCom(QStringLiteral("Gif"), APoint, false, QString()));
  QSize size;
  // The file is checked only once a component exists. Without one the state is gsNoFile, which
  // sets no error text below.
  const TGIFState state = gif != nullptr ? TFeskGif::ValidateGIF(ACopy, size) : TGIFState::gsNoFile;
  if (gif == nullptr || state != TGIFState::gsNormal) {
    if (gif != nullptr) group->DeleteCom2(gif, false, false, false);
    // Only the file-size and frame-count limits have a message of their own; other refusals return
    // null with AError as the caller left it.
    if (state == TGIFState::gsFileSizeOut) AError = MessageStrs()[TFeskMessageID::msgGifMaxFileSizeHint];
    if (state == TGIFState::gsCountOut) AError = MessageStrs()[TFeskMessageID::msgGifMaxFrameCountHint];
    QFile::remove(ACopy);
    return nullptr;
  }
  gif->SetURL(ACopy);
  // A file without frames gives no size: the component keeps its own.
  QSizeF shown = size.isEmpty() ? gif->Size() : QSizeF(size);
  if (worker->ProjectParams().IsMobilePlatform()) {
    const QSize limit = worker->ProjectParams().FDefaultPageSize;
    // The same limit as for still images: 400 x 800 on a 360 x 640 page gives min(0.9, 0.8) = 0.8
    // and so 320 x 640.
    if (limit.width() > 0 && limit.height() > 0 && (shown.width() > limit.width() || shown.height() > limit.height())) {
      const qreal ratio = std::min(limit.width() / shown.width(), limit.height() / shown.height());
      shown = QSizeF(RoundHalfEvenInt(shown.width() * ratio), RoundHalfEvenInt(shown.height() * ratio));
    }
  }
  gif->SetSize(shown);
  AddComponentToAddCmd(gif);
  gif->DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(kPropURL, ACopy, nullptr, false), false);
  gif->DispatchEvent(std::make_unique<TFeskComBoundsChangeMessage>(), false);
  return gif;
}

// Pasting

QPointF TMainManager::GetPastePosition() {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskPageWorkScrollArea* area = worker != nullptr ? worker->ScrollArea() : nullptr;
  // Without a scroll area the origin is the fallback.
  if (area == nullptr) return QPointF(0, 0);
  QGraphicsView* view = area->View();
  // The mouse position is taken from the screen to the viewport, the scene and at last the page
  // content, so a paste lands under the pointer.
  const QPointF scene = view->mapToScene(view->viewport()->mapFromGlobal(QCursor::pos()));
  return worker->Content()->mapFromScene(scene);
}

void TMainManager::PasteComponents(QPointF APoint) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (worker == nullptr || worker->GetCurrentPage() == nullptr || GetActiveGroup() == nullptr) return;
  // An open text editor keeps what was typed before the paste changes the selection.
  worker->HideTextInputer(TFeskTextInputer::kConfirm);
  // A page locked by somebody else takes no additions, whatever the clipboard holds.
  if (FForm.FPageIsLocked) return;
  // Clipboard contents are tried in a fixed order: image files, a bitmap, text, then copied
  // components, and the first that yields something ends the paste. A null APoint stands for "no
  // place given", and each step then finds its own. After rounding, a point such as (0.3, 0.3)
  // counts as null here too.
  const bool pastedFiles = PasteImageFiles(Rounded(APoint));
  TFeskGroup* group = GetActiveGroup();
  if (!pastedFiles) {
    // PasteImageFiles clears the selection by itself, so this is needed only for the other kinds.
    group->SelNone(true);
    if (TFeskComponent* image = PasteBitmapAsImage(APoint)) {
      group->SelOneItem(image);
    } else if (TFeskComponent* text = PasteTextAsTextArea(APoint)) {
      group->SelOneItem(text);
    } else {
      PasteCopiedComponents(APoint);
    }
  }
}

bool TMainManager::PasteImageFiles(QPointF APoint) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskGroup* group = GetActiveGroup();
  if (worker == nullptr || group == nullptr || RefusesChildren(group)) return false;
  if (worker->GetCurrentPage() == nullptr) {
    FForm.ShowPageErrorHint();
    return false;
  }
  QStringList names;
  for (const QString& name : GetClipboardFileNames()) {
    if (IsInsertableImage(GetImageFileType(name))) names << name;
  }
  // False lets PasteComponents go on to the next kind of content. Once usable names were found the
  // result is true, even if none of them could be copied or imported.
  if (names.isEmpty()) return false;
  QPointF position = APoint.isNull() ? GetPastePosition() : APoint;
  group->SelNone(true);
  const bool wasStopped = group->IsStopZOrdeChangedNotify();
  // Notifications stay off while the images are made one by one; NotificationComsAdd then reports
  // them together before the flag is put back.
  group->SetIsStopZOrdeChangedNotify(true);
  TFeskComList made;
  // Judged on the full list, before it is cut, so the hint below appears exactly when files were
  // left out.
  const bool overLimit = names.size() > kMaxPasteImages;
  for (const QString& name : names.mid(0, kMaxPasteImages)) {
    const QString copy = TempCopyOf(name);
    if (copy.isEmpty()) continue;
    auto* image = qobject_cast<TFeskImage*>(group->ImportImage(copy, position, false));
    if (image == nullptr) {
      QFile::remove(copy);
      continue;
    }
    SizeToPicture(image);
    made << image;
    position += QPointF(kPasteImageStep, kPasteImageStep);
  }
  group->NotificationComsAdd(made);
  group->SetIsStopZOrdeChangedNotify(wasStopped);
  // All images go into one call, unlike dropped files, which are recorded one at a time.
  AddListComponentToAddCmd(made);
  for (TFeskComponent* com : made) group->AddComToSelItems(com);
  group->SelCurrentItems();
  if (overLimit) {
    QString hint = MessageStrs()[TFeskMessageID::msgMaxPasteImageHint];
    TToast::ShowToast(hint.replace(QStringLiteral("%s"), QString::number(kMaxPasteImages)));
  }
  return true;
}

TFeskComponent* TMainManager::PasteBitmapAsImage(QPointF APoint) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (worker == nullptr || data == nullptr || !data->hasImage()) return nullptr;
  // A clipboard that also holds a component sheet is left alone here. PasteTextAsTextArea declines
  // the sheet as well, so it reaches PasteCopiedComponents.
  if (data->hasText() && TCopyHelper::IsComsSheet(data->text())) return nullptr;
  QImage bitmap = qvariant_cast<QImage>(data->imageData());
  // The clipboard announced an image but none could be read from it; after the hint, null lets the
  // caller try the text.
  if (bitmap.isNull()) {
    TToast::ShowToast(MessageStrs()[TFeskMessageID::msgPasteImageFromClipboardError]);
    return nullptr;
  }
  auto* image = qobject_cast<TFeskImage*>(
      AddComponentByType(QStringLiteral("Image"), APoint.isNull() ? GetPastePosition() : APoint, false));
  if (image == nullptr) return nullptr;
  CompressBitmap(bitmap, worker->GetContentSize(), true);
  image->SetNewBitmap(bitmap, QStringLiteral(".png"));
  image->SetSize(QSizeF(bitmap.size()));
  if (!image->IsLoadImage()) return nullptr;
  // Only a picture that loaded gets an undo entry; SizeToPicture then fits the component to the
  // bitmap it really holds and informs the listeners.
  AddComponentToAddCmd(image);
  SizeToPicture(image);
  return image;
}

TFeskComponent* TMainManager::PasteTextAsTextArea(QPointF APoint) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText()) return nullptr;
  const QString text = data->text();
  // A component sheet is text too, but never a text area.
  if (text.isEmpty() || TCopyHelper::IsComsSheet(text)) return nullptr;
  auto* area = qobject_cast<TFeskTextComponent*>(
      AddComponentByType(QStringLiteral("TextArea"), APoint.isNull() ? GetPastePosition() : APoint, false));
  if (area == nullptr) return nullptr;
  // Longer text is cut without a notice. left() counts UTF-16 units, so a character outside the
  // basic plane uses two of the limit.
  area->SetMultilineText(text.left(kMaxPasteTextLength));
  AddComponentToAddCmd(area);
  return area;
}

void TMainManager::PasteCopiedComponents(QPointF APoint) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskGroup* group = GetActiveGroup();
  if (worker == nullptr || group == nullptr) return;
  // A given point is used exactly, with autoPlace off. Without one, PasteComFromClipboard places
  // the components when the same-place option is on or their source is still in view; otherwise
  // the position is computed here.
  bool autoPlace = false;
  QPointF position = APoint;
  if (APoint.isNull() && !GetAppOption().Worker().IsPasteComAtSamePlace) {
    // Copied components still in view cascade; others come in at the view's top.
    const QRectF view = worker->GetActualVisualWorkContentRect();
    // The source rectangle is in the group's coordinates and has to be mapped to the content's, in
    // which the visible rectangle is given.
    const QRectF copied = group->mapRectToItem(worker->Content(), GetCopyHelper().Paste_SourceSelComsRect());
    // Only the top left corner decides: a source that is partly visible but has that corner
    // scrolled away counts as out of view. An empty rectangle is left to automatic placing.
    autoPlace = copied.isEmpty() || view.contains(copied.topLeft());
    // With the visible part starting at y = 500, the components come in at (20, 520); x does not
    // follow the horizontal scroll.
    if (!autoPlace) position = QPointF(20, view.top() + 20);
  } else if (APoint.isNull()) {
    autoPlace = true;
  }
  TFeskComList made;
  worker->PasteComFromClipboard(made, autoPlace, position);
  if (made.isEmpty()) {
    group->SelNone(true);
    return;
  }
  if (worker->ProjectParams().IsMobilePlatform()) {
    // On mobile projects the pasted links are all set to react to a click, whatever event they
    // had; components without links are skipped.
    for (TFeskComponent* com : made) {
      if (com->Links() != nullptr) com->Links()->SetEventType(TPageLinkEventType::AtClick);
    }
  }
  AddListComponentToAddCmd(made);
}

// Saving the selection as a picture

QImage TMainManager::SelectionImage() {
  TFeskGroup* group = GetActiveGroup();
  if (group == nullptr || group->SelItems().isEmpty()) return QImage();
  const bool drawHidden = group->IsDrawNoShowState();
  // The group's flag is switched off for the snapshot only and then gets its earlier value back,
  // so the editor goes on drawing as before.
  group->SetIsDrawNoShowState(false);
  QImage picture = TExportBitmapUtil::SnapBitmap(group->SelItems(), false, 1);
  group->SetIsDrawNoShowState(drawHidden);
  if (picture.isNull()) {
    // When the snapshot gives nothing, a transparent picture of the selection's size stands in.
    // Fractions are cut, 120.7 x 40.2 becoming 120 x 40; a side below one pixel leaves a null
    // image, on which SaveSelectionAsImage stops.
    const QRectF rect = group->GetAvailableComsRect(group->SelItems());
    picture = QImage(QSize(static_cast<int>(rect.width()), static_cast<int>(rect.height())),
                     QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
  }
  return picture;
}

void TMainManager::SaveSelectionAsImage() {
  // The picture is taken before the dialog opens, so the dialog cannot affect what is saved.
  const QImage picture = SelectionImage();
  if (picture.isNull()) return;
  QFileDialog dialog(&FForm);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("PNG (*.png)"));
  // Adds the extension when the typed name has none.
  dialog.setDefaultSuffix(QStringLiteral("png"));
  dialog.selectFile(GetGUID() + QStringLiteral(".png"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // Encoded first, then written whole: a failed write leaves no half file behind.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QString error;
  // The file is touched only after encoding succeeded. A failed write keeps the text
  // SaveFileAtomically put into error, and the general one is used only when it left none; either
  // way the alert below shows it.
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    error = QStringLiteral("the picture cannot be encoded");
  } else if (!SaveFileAtomically(dialog.selectedFiles().first(), bytes, &error) && error.isEmpty()) {
    error = QStringLiteral("the file cannot be written");
  }
  if (!error.isEmpty()) {
    TAlert::Ok(FormatArgs(MessageStrs()[TFeskMessageID::msgExportPictureErrorByFileOccupied], {error}));
  }
}

}  // namespace tavlo::app
