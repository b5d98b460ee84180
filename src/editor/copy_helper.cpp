/*
 * Takes a component sheet through the system clipboard into the active group of a page editor.
 * Paste checks the clipboard text, decides an offset, has the sheet fitted, adapts its ids to the
 * target group and only then creates components. The paste counter and the other-page flag live in
 * one shared helper, so the cascade runs on across editors until Copy or ResetCounter starts it
 * again.
 */
#include "editor/copy_helper.h"

#include <pugixml.hpp>

#include "components/base/com_sheet_fitting.h"
#include "components/base/com_sheet_packer.h"
#include "components/base/com_xml_helper.h"
#include "components/base/fesk_group.h"
#include "components/containers/repeater.h"
#include "core/dispatcher_messages.h"
#include "core/enum_names.h"
#include "document/page_tree.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/clipboard.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/xml_utils.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

constexpr int kPasteStep = 6;

}  // namespace

// The rectangle is stored after the reset, because ResetCounter clears it too.
void TCopyHelper::Copy(const QString& ComXMLData, const QRectF& SelRect) {
  ResetCounter();
  FPaste_SourceSelComsRect = SelRect;
  SetClipboardText(ComXMLData);
}

void TCopyHelper::ResetCounter() {
  FPasteCount = 0;
  FIsPasteIncreaseInOtherPage = false;
  FPaste_SourceSelComsRect = QRectF(0, 0, 0, 0);
}

// A plain substring test, so text that merely mentions the tag passes as well; parsing decides
// later whether it is a sheet.
bool TCopyHelper::IsComsSheet(const QString& AText) {
  return AText.contains(TComSheetPacker::kCopyTag, Qt::CaseSensitive);
}

QString TCopyHelper::GetClipboartValidXML() {
  const QString text = GetClipboardText();
  // The length is tested first, so an oversized text is not searched.
  if (text.size() > kMaxSheetLength || !IsComsSheet(text)) return QString();
  return text;
}

void TCopyHelper::GetSheetPageIDAndPlatform(const QString& ASheet, QString& APageID, TFeskPlatform& APlatform) {
  // Both results are set before anything can throw, so the caller has "" and MtMobile even after
  // the error.
  APageID.clear();
  APlatform = TFeskPlatform::MtMobile;
  if (ASheet.isEmpty()) return;
  pugi::xml_document doc;
  if (!LoadXmlText(doc, ASheet)) throw EOlvarError(QStringLiteral("The component sheet is not well-formed."));
  const pugi::xml_node root = doc.document_element();
  APageID = GetAttrStr(root, QStringLiteral("pageID"));
  APlatform = NameToEnum<TFeskPlatform>(GetAttrStr(root, QStringLiteral("platform")), TFeskPlatform::MtMobile);
}

bool TCopyHelper::CanPasteInActiveGroup(TFeskPageWorker* PageWorker, const QString& ASheet) {
  TFeskGroup* group = PageWorker->GetActiveGroup();
  if (group == nullptr || group->IsRootGroup()) return true;
  // Looks at the sheet's text, so a master at any depth counts, provided the attribute is written
  // exactly like this.
  return !ASheet.contains(QStringLiteral("controlTypeID=\"Master\""));
}

QString TCopyHelper::DoAdjustComsXMLDataToWorkSpace(const QString& Data, TFeskPageWorker* PageWorker,
                                                    bool IgnorePoistionInXML, QPoint OffsetPos) {
  return AdjustComsSheetToWorkSpace(Data, PageWorker, IgnorePoistionInXML, OffsetPos);
}

// On the page the sheet came from, the first paste moves by 6, the second by 12. On another page
// the first paste takes only the shift into view and restarts the counter; the second adds 6, the
// third 12.
QPoint TCopyHelper::DecidePasteOffset(TFeskPageWorker* PageWorker, const QString& ASheet, bool IsAutoLocalPoint,
                                      QPointF AOffSetPos, bool& AIgnorePosition) {
  AIgnorePosition = false;
  QPointF offset(0, 0);
  if (GetAppOption().Worker().IsPasteComAtSamePlace) return QPoint(0, 0);
  if (!IsAutoLocalPoint) {
    AIgnorePosition = true;
    offset = AOffSetPos;
  } else {
    QString pageID;
    TFeskPlatform platform;
    GetSheetPageIDAndPlatform(ASheet, pageID, platform);
    TFeskPage* current = PageWorker->GetCurrentPage();
    if (current != nullptr && pageID == current->ID()) {
      ++FPasteCount;
      offset = QPointF(kPasteStep * FPasteCount, kPasteStep * FPasteCount);
    } else {
      const QRectF sheetRect = ComsSheetBounds(ASheet);
      QRectF view;
      if (TFeskPageWorkScrollArea* area = PageWorker->ScrollArea()) {
        const QSizeF pos = area->GetPosValue();
        view = QRectF(QPointF(pos.width(), pos.height()), QSizeF(area->width(), area->height()));
      }
      // A sheet that overlaps the view keeps its place. Otherwise its corner moves to the view's
      // corner: a view at (0, 500) and a sheet at (40, 100) give (-40, 400). Without a scroll area
      // the view is empty and counts as not overlapped.
      if (!sheetRect.intersects(view)) offset = view.topLeft() - sheetRect.topLeft();
      if (FIsPasteIncreaseInOtherPage) {
        ++FPasteCount;
        offset += QPointF(kPasteStep * FPasteCount, kPasteStep * FPasteCount);
      } else {
        ResetCounter();
        FIsPasteIncreaseInOtherPage = true;
      }
    }
  }
  return QPoint(RoundHalfEvenInt(offset.x()), RoundHalfEvenInt(offset.y()));
}

void TCopyHelper::Paste(TFeskPageWorker* PageWorker, QList<TFeskComponent*>& ResultList, bool IsAutoLocalPoint,
                        QPointF AOffSetPos) {
  TFeskGroup* group = PageWorker != nullptr ? PageWorker->GetActiveGroup() : nullptr;
  if (group == nullptr) return;
  group->SelNone(false);
  const QString sheet = GetClipboartValidXML();
  if (sheet.isEmpty()) return;
  QString fitted;
  try {
    bool ignorePosition = false;
    const QPoint offset = DecidePasteOffset(PageWorker, sheet, IsAutoLocalPoint, AOffSetPos, ignorePosition);
    fitted = DoAdjustComsXMLDataToWorkSpace(sheet, PageWorker, ignorePosition, offset);
  } catch (const EOlvarError&) {
    // Any program can put text on the clipboard: a damaged sheet pastes nothing.
    return;
  }
  if (fitted.isEmpty()) return;
  // A repeater cell takes no containers: such a sheet pastes nothing.
  if (!group->RepeatID().isEmpty() && !TFeskRepeater::ValidateInsertXML(fitted)) return;
  // Repeat ids tie components to a repeater, so they are renewed inside one and removed everywhere
  // else.
  if (!group->RepeatID().isEmpty() || group->TypeID() == QLatin1String("RepeaterItem")) {
    TComXmlHelper::RenewRepeatIDs(fitted);
  } else {
    TComXmlHelper::RemoveRepeatIDOutsideRepeater(fitted);
  }
  if (!CanPasteInActiveGroup(PageWorker, fitted)) {
    TAlert::Ok(MessageStrs()[TFeskMessageID::msgMainPasteMasterAlert]);
    return;
  }
  // The last change to the text: creation and the message in finish both use it, so they carry the
  // same component ids.
  TComXmlHelper::RenewComIDsInXml(fitted, static_cast<int>(group->Items().size()));
  // The earlier state is kept instead of assuming false, so a stop set by a caller stays in force.
  const bool wasStopped = group->IsStopZOrdeChangedNotify();
  group->SetIsStopZOrdeChangedNotify(true);
  // Runs after success and after an error alike, so components created before a failure are still
  // announced and selected, and the z-order stop goes back.
  const auto finish = [&] {
    PageWorker->ClearInvalidInteractiveTarget(ResultList);
    group->NotificationComsAdd(ResultList);
    group->SetIsStopZOrdeChangedNotify(wasStopped);
    for (TFeskComponent* com : ResultList) group->AddComToSelItems(com);
    group->SelCurrentItems();
    group->DispatchEvent(std::make_unique<TFeskCreateComsFromXMLMessage>(
                             fitted, TCreateComFromXMLZOrderMode::zmForceEqualEx, QPointF(0, 0)),
                         false);
  };
  try {
    group->CreateComItemsByXMLStr(fitted, &ResultList, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmForceEqualEx,
                                  false);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

TCopyHelper& GetCopyHelper() {
  static TCopyHelper helper;
  return helper;
}

}  // namespace tavlo
