// The page editor's side of the component clipboard.

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <exception>
#include <functional>

#include "components/base/com_sheet_packer.h"
#include "components/base/fesk_group.h"
#include "components/basic/image_kind.h"
#include "core/user_lib_asset.h"
#include "editor/copy_helper.h"
#include "editor/export_bitmap_util.h"
#include "editor/page_worker.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"
#include "toolkit/snapshots.h"

namespace tavlo {

namespace {

const QSizeF kLibThumbBox(100, 100);

bool CanAddTo(IUserLibComTarget* ALibrary) { return ALibrary != nullptr && ALibrary->IsAvailable(); }

// Runs AAdd; when it adds nothing or fails, the user is told and nothing is added.
bool AddToLibrary(const std::function<bool()>& AAdd) {
  // This general message serves both an AAdd that returns false and other standard exceptions;
  // only a missing file replaces it.
  TFeskMessageID failure = TFeskMessageID::msgAssetAddFavError;
  try {
    if (AAdd()) return true;
  } catch (const EFileNotFoundError&) {
    failure = TFeskMessageID::msgAssetErrorByImageMissing;
  } catch (const std::exception&) {
  }
  TAlert::Ok(MessageStrs()[failure]);
  return false;
}

}  // namespace

TFeskComponent* TFeskPageWorker::CurrentSourceStyleCom() const {
  return static_cast<TFeskComponent*>(FCurrentSourceStyleCom.data());
}

bool TFeskPageWorker::CopyComToClipboard() {
  if (FActiveGroup == nullptr) return false;
  const TFeskComList& selected = FActiveGroup->SelItems();
  // Only a single selected component becomes the style source. Copying none or several clears the
  // earlier one, even when the copy then stops at the empty sheet.
  FCurrentSourceStyleCom = selected.size() == 1 ? selected.first() : nullptr;
  const QString sheet = FActiveGroup->GetSelComXmlDataSheets();
  if (sheet.isEmpty()) return false;
  GetCopyHelper().Copy(sheet, FActiveGroup->GetSelComsRect());
  return true;
}

void TFeskPageWorker::PasteComFromClipboard(QList<TFeskComponent*>& List, bool IsAutoLocalPoint,
                                            QPointF AOffSetPos) {
  if (FActiveGroup == nullptr) return;
  // A group that denies creating children takes no paste, unless it is forced to accept them.
  if (FActiveGroup->EditMode() == TModeGroupEditMode::emCreateDeleteChildDeny && !FActiveGroup->IsForceCreateChild()) {
    return;
  }
  GetCopyHelper().Paste(this, List, IsAutoLocalPoint, AOffSetPos);
}

void TFeskPageWorker::CopyComBitmapToClipoard(bool IsCopyContent) {
  Q_UNUSED(IsCopyContent);
  if (FActiveGroup == nullptr || FActiveGroup->SelItems().isEmpty()) return;
  const QImage picture = TExportBitmapUtil::SnapBitmap(FActiveGroup->SelItems(), false, 1);
  // A failed snapshot returns before clear(), so what the clipboard already holds is kept.
  if (picture.isNull()) return;
  // The clipboard belongs to the GUI application object, so a process running only a core
  // application has to stop here.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setImage(picture);
}

bool TFeskPageWorker::AddComToUserLib(IUserLibComTarget* AAssetComLib, const QString& AComname) {
  // These refusals lie outside AddToLibrary, so they return false without showing the user an
  // alert.
  if (!CanAddTo(AAssetComLib) || FActiveGroup == nullptr || FActiveGroup->SelItems().isEmpty()) return false;
  TFeskGroup* group = FActiveGroup;
  return AddToLibrary([&] {
    SavePageComsData(false);
    TFeskUserLibComAssetEntry entry;
    entry.Name = AComname;
    entry.Source = GetComSheetPacker().PackLibraryData(this, group->SelItems());
    entry.Thumb = CreateThumbForControl(group->MakeScreenShotForSelComs(), kLibThumbBox);
    return AAssetComLib->AddComEntry(entry);
  });
}

// The thumbnail and the packed data need a live component, so a temporary Image is created in the
// active group, loaded, selected, captured and then deleted. An alert for a failure comes from
// AddToLibrary, before that cleanup runs.
bool TFeskPageWorker::AddImageToUserLib(IUserLibComTarget* AAssetComLib, const QString& AFileName) {
  if (!CanAddTo(AAssetComLib) || FActiveGroup == nullptr) return false;
  TFeskGroup* group = FActiveGroup;
  // Declared outside the lambda so that the cleanup can reach the image after an early return or
  // an exception. It turns null if the component is destroyed meanwhile, and the deletion is then
  // skipped.
  QPointer<TFeskComponent> made;
  const bool added = AddToLibrary([&] {
    // Thrown rather than returned as false, so that AddToLibrary picks the message about the
    // missing image.
    if (!QFileInfo(AFileName).isFile()) throw EFileNotFoundError(AFileName);
    SavePageComsData(false);
    group->SelNone(true);
    made = group->CreateNewCom(QStringLiteral("Image"), QPointF(0, 0), false, QString());
    auto* image = qobject_cast<TFeskImage*>(made.data());
    if (image == nullptr) return false;
    image->SetURL(AFileName);
    // A file that is no picture would make an entry without one.
    if (!image->IsLoadImage()) return false;
    image->ActualSize();
    // Only the last suffix is cut: "cat.v2.png" gives the name "cat.v2".
    const QString name = QFileInfo(AFileName).completeBaseName();
    image->SetCaption(name);
    // MakeScreenShotForSelComs captures the selection, so the image must be the selected item
    // before the thumbnail is made.
    group->SelOneItem(image);
    TFeskUserLibComAssetEntry entry;
    entry.Name = name;
    entry.Thumb = CreateThumbForControl(group->MakeScreenShotForSelComs(), kLibThumbBox);
    entry.Source = GetComSheetPacker().PackLibraryImageData(this, image);
    return AAssetComLib->AddComEntry(entry);
  });
  // The temporary image goes whatever happened, so the page is as it was.
  if (made != nullptr) {
    group->SelNone(false);
    group->SelOneItem(made);
    group->DeleteCom2(made, false, false, false);
  }
  // Runs on success and failure alike, so the group ends with nothing selected.
  group->SelNone(true);
  return added;
}

}  // namespace tavlo
