#pragma once

// The component clipboard: copying a component sheet to the system clipboard
// and pasting it into the page editor's active group, with the offset that
// cascades repeated pastes and the fitting of the pasted components into the
// visible work area.

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "core/editor_types.h"

namespace tavlo {

class TFeskComponent;
class TFeskPageWorker;

class TCopyHelper {
 public:
  // A clipboard text above this many characters is never taken for a sheet.
  static constexpr qsizetype kMaxSheetLength = 32 * 1024 * 1024;

  // Restarts the paste counters, keeps the copied selection's rectangle and
  // puts the sheet on the clipboard.
  void Copy(const QString& ComXMLData, const QRectF& SelRect);
  // Pastes the clipboard's sheet into the editor's active group; ResultList
  // receives what was created, which becomes the selection. With
  // IsAutoLocalPoint the editor places the components (cascade or the copied
  // place); without it the sheet's top-left corner goes to AOffSetPos
  // (content coordinates). Records nothing for undo. A clipboard without a
  // sheet, or with a damaged one, pastes nothing and shows nothing; an error
  // while creating passes on after the created components are selected.
  void Paste(TFeskPageWorker* PageWorker, QList<TFeskComponent*>& ResultList, bool IsAutoLocalPoint,
             QPointF AOffSetPos);
  void ResetCounter();

  // The clipboard text when it is a sheet of bearable size, else empty.
  QString GetClipboartValidXML();
  static bool IsComsSheet(const QString& AText);
  // The root element's "pageID" and "platform" (a name that is no platform
  // gives MtMobile); an empty text gives "" and MtMobile. Raises EOlvarError
  // for a text that is not well-formed.
  static void GetSheetPageIDAndPlatform(const QString& ASheet, QString& APageID, TFeskPlatform& APlatform);
  // Masters may be pasted only at the page's top level.
  static bool CanPasteInActiveGroup(TFeskPageWorker* PageWorker, const QString& ASheet);
  // The sheet with the "x" and "y" of its top-level components moved so that
  // they land in view; empty for an empty or damaged sheet, one without
  // top-level components, or one whose components cover no area.
  QString DoAdjustComsXMLDataToWorkSpace(const QString& Data, TFeskPageWorker* PageWorker,
                                         bool IgnorePoistionInXML, QPoint OffsetPos);

  int PasteCount() const { return FPasteCount; }
  bool IsPasteIncreaseInOtherPage() const { return FIsPasteIncreaseInOtherPage; }
  QRectF Paste_SourceSelComsRect() const { return FPaste_SourceSelComsRect; }

 private:
  // Where the paste goes and how the fitting treats the sheet's places.
  QPoint DecidePasteOffset(TFeskPageWorker* PageWorker, const QString& ASheet, bool IsAutoLocalPoint,
                           QPointF AOffSetPos, bool& AIgnorePosition);

  int FPasteCount = 0;
  bool FIsPasteIncreaseInOtherPage = false;
  QRectF FPaste_SourceSelComsRect;
};

TCopyHelper& GetCopyHelper();

}  // namespace tavlo
