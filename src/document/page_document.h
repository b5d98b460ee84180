#pragma once

// The XML of one page ("zodido") or master ("master") with typed accessors.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <pugixml.hpp>

#include "core/editor_records.h"
#include "core/editor_types.h"

namespace tavlo {

// Component ID and the "link" element that names a target.
using TTraversalLinkProc = std::function<void(const QString& AComID, pugi::xml_node ALink)>;

// Page sizes and control positions and sizes read from a file are kept within
// this many pixels of the origin: far beyond any page the editor shows, far
// below where sums of them could overflow.
inline constexpr int kMaxPageCoordinate = 1000000;
int ClampPageCoordinate(qint64 AValue);

// Calls proc for every "control" element below node, at any depth.
void ForEachControl(const pugi::xml_node& node, const std::function<void(pugi::xml_node)>& proc);

// Writes the stored form: UTF-8 with BOM, no declaration, two-space indent, LF.
QByteArray WritePageXml(const pugi::xml_document& ADocument);
// The same form as text, without the byte-order mark.
QString WritePageXmlText(const pugi::xml_document& ADocument);
// Parses the bytes; malformed XML raises EOlvarError.
void ReadPageXml(pugi::xml_document& ADocument, const QByteArray& ABytes);

// Pages and masters share the root attributes, the "controls" element and the
// stored form; they differ in the root they build and their typed accessors.
class TFeskAbstractPageDocument {
 public:
  TFeskAbstractPageDocument();
  virtual ~TFeskAbstractPageDocument();

  virtual QString GetPageVersion() const;  // test seam: kept for the tests.
  virtual void SetPageVersion(const QString& Value);
  virtual QString GetMinAllowVersion() const;  // test seam: kept for the tests.
  virtual void SetMinAllowVersion(const QString& Value);
  virtual QString GetID() const;
  virtual void SetID(const QString& Value);
  // A null node when there is no "controls" element.
  virtual pugi::xml_node GetControlsData() const;
  virtual void CreateNew() = 0;
  // Reads the whole stream.
  virtual void LoadFromStream(const QByteArray& AStream);
  // Appends the stored form to the stream.
  virtual void SaveToStream(QByteArray& AStream) const;
  // For every "link" below "controls": the ID of the control holding its link list, and the link.
  virtual void TraversalAllLink(const TTraversalLinkProc& AProc) const;
  // All non-empty "controlID" values below "controls".
  virtual QSet<QString> GetAllComIds() const;

 protected:
  pugi::xml_node Root() const { return FXmlDocument.document_element(); }

  pugi::xml_document FXmlDocument;
};

class TFeskPageDocument final : public TFeskAbstractPageDocument {
 public:
  void CreateNew() override;

  QString WriteToString() const;  // test seam: kept for the tests.
  // The "param" element, added when absent.
  pugi::xml_node GetParamData();
  int GetComponentCount() const;  // test seam: kept for the tests.
  void SetComponentCount(int Value);
  int GetComsCoumt() const;
  TFeskPlatform GetFeskPlatform() const;
  void SetFeskPlatform(TFeskPlatform Value);
  TFeskScreenOrientation GetScreenOrientation() const;
  void SetScreenOrientation(TFeskScreenOrientation Value);
  QSize GetDefaultPageSize() const;
  void SetDefaultPageSize(const QSize& Value);
  QSize GetPageSize() const;
  void SetPageSize(const QSize& Value);
  double GetMobilePageRatio() const;
  void SetMobilePageRatio(double Value);
  QRectF GetClipArea() const;
  void SetClipArea(const QRectF& Value);
  quint32 GetBackgroundColor() const;
  void SetBackgroundColor(quint32 Value);
  int GetFontSize() const;
  void SetFontSize(int Value);
  QString GetFontFamily() const;
  void SetFontFamily(const QString& Value);
  QString GetRemark() const;
  void SetRemark(const QString& Value);
  // nullptr when there is no "guideLines" element.
  std::unique_ptr<QList<TGuideLineValue>> GetGuideLineValueList();
  void SetGuideLineValueList(const QList<TGuideLineValue>* Value);
  QRect GetValidRectWithXML() const;
  QStringList GetAllRefMasterID() const;
  QHash<QString, int> GetMasterReference() const;

 private:
  pugi::xml_node ParamChild(const char* name) const;
};

class TFeskMasterDocument final : public TFeskAbstractPageDocument {
 public:
  void CreateNew() override;

  // The first "control" under "controls", added when missing.
  pugi::xml_node GetMasterCtrlData();
  // Replaces the master's control by the parsed element (its name stays "control").
  void LoadFromXml(const QString& AXmlStr);
};

}  // namespace tavlo
