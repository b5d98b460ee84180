#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "components/base/basic_controls.h"
#include "components/base/fesk_component.h"

class QSvgRenderer;

namespace tavlo {

// "Svg": a picture drawn from an SVG file the user picks, tinted with the
// component colour. The file's own size is dropped; the drawing's bounds are
// fitted to the component.
class TFeskSvg : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(QString URL READ URL WRITE SetURL)

 public:
  TFeskSvg(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
           int AZOrder);
  ~TFeskSvg() override;

  const QString& URL() const { return FURL; }
  // Nothing for the current URL, an empty text or a path naming no file.
  void SetURL(const QString& Value);
  // An ".svg" file (any letter case) is copied to the temporary folder under a
  // new name and shown from there; other files, and a failed copy, change nothing.
  void SetSourceURL(const QString& Value);
  void SetColor(TAlphaColor Value) override;
  bool IsBadSVG() const { return FIsBadSVG; }
  // The loaded drawing, none while the placeholder shows.
  QSvgRenderer* SvgImage() const { return FSvgImage.get(); }
  // The area of the component the drawing takes: its own bounds fitted and centred.
  QRectF DrawingRect() const;

  void InitInteractiveCmdsSupported() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doBeforePaint() override;

 protected:
  void DrawCom() override;

 private:
  void DrawPlaceholder();
  void LoadFile();

  QString FURL;
  QString FLoadedURL;
  std::unique_ptr<QSvgRenderer> FSvgImage;
  TEnumSet<TBasicIconPropChangeAction> FPropChangeActions;
  bool FIsBadSVG = false;
};

}  // namespace tavlo
