#include "editor/copy_helper.h"

#include <algorithm>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "components/base/com_sheet_packer.h"
#include "components/base/com_xml_helper.h"
#include "components/base/fesk_group.h"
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

bool LoadSheet(pugi::xml_document& doc, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return static_cast<bool>(
      doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default, pugi::encoding_utf8));
}

// A whole-number attribute: missing is 0, unreadable is none.
std::optional<int> SheetInt(const pugi::xml_node& control, const char* name) {
  const pugi::xml_attribute attr = control.attribute(name);
  if (!attr) return 0;
  bool ok = false;
  const double value = QString::fromUtf8(attr.value()).trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return RoundHalfEvenInt(value);
}

// The top-level components of a sheet and their joint rectangle.
struct TSheetControls {
  std::vector<pugi::xml_node> Nodes;
  QRectF Bounds;  // empty when an element cannot be read

  explicit TSheetControls(const pugi::xml_node& root) {
    for (pugi::xml_node control : root.children("control")) Nodes.push_back(control);
    Bounds = ComputeBounds();
  }

  QRectF ComputeBounds() const {
    if (Nodes.empty()) return QRectF();
    int left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (const pugi::xml_node& node : Nodes) {
      const auto x = SheetInt(node, "x"), y = SheetInt(node, "y");
      const auto w = SheetInt(node, "w"), h = SheetInt(node, "h");
      if (!x || !y || !w || !h) return QRectF();
      left = first ? *x : std::min(left, *x);
      top = first ? *y : std::min(top, *y);
      right = first ? *x + *w : std::max(right, *x + *w);
      bottom = first ? *y + *h : std::max(bottom, *y + *h);
      first = false;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
  }

  // Moves every top-level element, and the rectangle along.
  void Shift(QPointF delta) {
    const int dx = RoundHalfEvenInt(delta.x());
    const int dy = RoundHalfEvenInt(delta.y());
    if (dx == 0 && dy == 0) return;
    for (pugi::xml_node& node : Nodes) {
      SetAttrInt(node, QStringLiteral("x"), SheetInt(node, "x").value_or(0) + dx);
      SetAttrInt(node, QStringLiteral("y"), SheetInt(node, "y").value_or(0) + dy);
    }
    Bounds.translate(dx, dy);
  }
  void MoveTo(QPointF topLeft) { Shift(topLeft - Bounds.topLeft()); }

  // The whole rectangle where the editor's position check puts it.
  void BlockFit(TFeskPageWorker* worker) {
    const QPointF pos = worker->VerifyComPos(static_cast<float>(Bounds.left()), static_cast<float>(Bounds.top()),
                                             static_cast<float>(Bounds.width()), static_cast<float>(Bounds.height()));
    MoveTo(pos);
  }

  // Each component on its own inside the available area, starting from the
  // view's corner when the whole page is in view.
  void SingleFit(TFeskPageWorker* worker, const QRectF& page, const QRectF& view) {
    const bool pageInView = view.contains(page.topLeft()) && view.contains(page.bottomRight());
    MoveTo(pageInView ? view.topLeft() : QPointF(0, 0));
    for (pugi::xml_node& node : Nodes) {
      const float w = static_cast<float>(RoundHalfEvenInt(std::min<double>(SheetInt(node, "w").value_or(0), page.width())));
      const float h = static_cast<float>(RoundHalfEvenInt(std::min<double>(SheetInt(node, "h").value_or(0), page.height())));
      const QPointF pos = worker->VerifyComPos(static_cast<float>(SheetInt(node, "x").value_or(0)),
                                               static_cast<float>(SheetInt(node, "y").value_or(0)), w, h);
      SetAttrInt(node, QStringLiteral("x"), RoundHalfEvenInt(pos.x()));
      SetAttrInt(node, QStringLiteral("y"), RoundHalfEvenInt(pos.y()));
    }
  }
};

bool Outgrows(const QRectF& r, const QRectF& area) { return r.width() > area.width() || r.height() > area.height(); }

// Inside or on the edge; an empty rectangle holds nothing.
bool LiesInside(const QRectF& inner, const QRectF& outer) {
  return !outer.isEmpty() && inner.left() >= outer.left() && inner.top() >= outer.top() &&
         inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

QString DocumentText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return QString::fromStdString(out.str());
}

}  // namespace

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

bool TCopyHelper::IsComsSheet(const QString& AText) {
  return AText.contains(TComSheetPacker::kCopyTag, Qt::CaseSensitive);
}

QString TCopyHelper::GetClipboartValidXML() {
  const QString text = GetClipboardText();
  if (text.size() > kMaxSheetLength || !IsComsSheet(text)) return QString();
  return text;
}

void TCopyHelper::GetSheetPageIDAndPlatform(const QString& ASheet, QString& APageID, TFeskPlatform& APlatform) {
  APageID.clear();
  APlatform = TFeskPlatform::MtMobile;
  if (ASheet.isEmpty()) return;
  pugi::xml_document doc;
  if (!LoadSheet(doc, ASheet)) throw EOlvarError(QStringLiteral("The component sheet is not well-formed."));
  const pugi::xml_node root = doc.document_element();
  APageID = GetAttrStr(root, QStringLiteral("pageID"));
  APlatform = NameToEnum<TFeskPlatform>(GetAttrStr(root, QStringLiteral("platform")), TFeskPlatform::MtMobile);
}

bool TCopyHelper::CanPasteInActiveGroup(TFeskPageWorker* PageWorker, const QString& ASheet) {
  TFeskGroup* group = PageWorker->GetActiveGroup();
  if (group == nullptr || group->IsRootGroup()) return true;
  return !ASheet.contains(QStringLiteral("controlTypeID=\"Master\""));
}

QString TCopyHelper::DoAdjustComsXMLDataToWorkSpace(const QString& Data, TFeskPageWorker* PageWorker,
                                                    bool IgnorePoistionInXML, QPoint OffsetPos) {
  if (Data.isEmpty() || PageWorker == nullptr) return QString();
  try {
    pugi::xml_document doc;
    if (!LoadSheet(doc, Data)) return QString();
    TSheetControls sheet(doc.document_element());
    if (sheet.Nodes.empty() || sheet.Bounds.isEmpty()) return QString();
    const QSizeF contentSize = PageWorker->GetContentSize();
    const QRectF page(QPointF(0, 0), contentSize);
    const QRectF available = PageWorker->GetComsAvailablePositionArea();
    const QRectF view = PageWorker->GetActualVisualWorkContentRect();
    const QRectF visiblePage = view.intersected(page);
    const QPointF visibleCorner = visiblePage.isEmpty() ? QPointF(0, 0) : visiblePage.topLeft();

    if (IgnorePoistionInXML) {
      sheet.MoveTo(OffsetPos);
      if (Outgrows(sheet.Bounds, page) && Outgrows(sheet.Bounds, view)) {
        sheet.SingleFit(PageWorker, page, view);
      } else {
        sheet.BlockFit(PageWorker);
      }
    } else if (Outgrows(sheet.Bounds, available)) {
      sheet.SingleFit(PageWorker, page, view);
    } else if (!OffsetPos.isNull()) {
      if (!LiesInside(sheet.Bounds, available)) sheet.MoveTo(visibleCorner);
      sheet.Shift(OffsetPos);
      sheet.BlockFit(PageWorker);
    } else {
      if (sheet.Bounds.left() >= 0 && !LiesInside(sheet.Bounds, visiblePage)) sheet.MoveTo(visibleCorner);
      sheet.BlockFit(PageWorker);
    }
    return DocumentText(doc);
  } catch (const std::exception&) {
    return QString();
  }
}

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
      pugi::xml_document doc;
      LoadSheet(doc, ASheet);
      const QRectF sheetRect = TSheetControls(doc.document_element()).Bounds;
      QRectF view;
      if (TFeskPageWorkScrollArea* area = PageWorker->ScrollArea()) {
        const QSizeF pos = area->GetPosValue();
        view = QRectF(QPointF(pos.width(), pos.height()), QSizeF(area->width(), area->height()));
      }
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
  // Repeaters refuse some sheets here once they exist.
  if (!group->RepeatID().isEmpty() || group->TypeID() == QLatin1String("RepeaterItem")) {
    TComXmlHelper::RenewRepeatIDs(fitted);
  } else {
    TComXmlHelper::RemoveRepeatIDOutsideRepeater(fitted);
  }
  if (!CanPasteInActiveGroup(PageWorker, fitted)) {
    TAlert::Ok(MessageStrs()[TFeskMessageID::msgMainPasteMasterAlert]);
    return;
  }
  TComXmlHelper::RenewComIDsInXml(fitted, static_cast<int>(group->Items().size()));
  const bool wasStopped = group->IsStopZOrdeChangedNotify();
  group->SetIsStopZOrdeChangedNotify(true);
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
