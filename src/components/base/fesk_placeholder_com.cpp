/*
 * Carries an element of an unknown kind through loading and saving. XMLToProperty copies the whole
 * element into a private document and takes only place, size and order from it; PropertyToXML
 * writes the copy back and then sets those values and the identity anew. DrawCom shows a box with
 * the type identifier.
 */
#include "components/base/fesk_placeholder_com.h"

#include "core/stored_values.h"
#include "document/page_document.h"
#include "foundation/rounding.h"
#include "foundation/xml_utils.h"
#include "platform/canvas.h"

namespace tavlo {

TFeskPlaceholderCom::TFeskPlaceholderCom(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FKeptXml(std::make_unique<pugi::xml_document>()) {}

TFeskPlaceholderCom::~TFeskPlaceholderCom() { MarkDestroying(); }

QString TFeskPlaceholderCom::GetDisplayName() { return TypeID(); }

void TFeskPlaceholderCom::XMLToProperty(pugi::xml_node ComNode) {
  // Emptied first, so a second read replaces the kept element. PropertyToXML uses only the first
  // element of this document.
  FKeptXml->reset();
  CopyXMLNode(FKeptXml->append_child("control"), ComNode);
  SetZOrder(GetAttrInt(ComNode, QStringLiteral("zOrder"), 0));
  // Held to the page's limit, so that every value is written back as read.
  const auto coordinate = [&](const char* name) {
    // A missing attribute counts as 0 before the limit is applied.
    return ClampPageCoordinate(GetAttrInt64(ComNode, QString::fromLatin1(name), 0));
  };
  SetSize(QSizeF(coordinate("w"), coordinate("h")));
  SetPoisition(coordinate("x"), coordinate("y"));
  Repaint();
}

void TFeskPlaceholderCom::PropertyToXML(pugi::xml_node ComNode) {
  const pugi::xml_node kept = FKeptXml->document_element();
  if (kept) {
    CopyXMLNode(ComNode, kept);
  } else {
    // Nothing has been read yet, for example for a component made in the program, so the target
    // starts out empty.
    ClearXMLNode(ComNode);
  }
  // These follow the copy, which would otherwise put the old identity and place over the current
  // ones.
  SetAttrStr(ComNode, QStringLiteral("controlID"), ID());
  SetAttrStr(ComNode, QStringLiteral("controlTypeID"), TypeID());
  // Places and sizes are stored as whole numbers, with halves going to the even one: 10.5 is
  // written as 10 and 11.5 as 12.
  SetAttrStr(ComNode, QStringLiteral("x"), IntToStored(RoundHalfEvenInt(GetX())));
  SetAttrStr(ComNode, QStringLiteral("y"), IntToStored(RoundHalfEvenInt(GetY())));
  SetAttrStr(ComNode, QStringLiteral("w"), IntToStored(RoundHalfEvenInt(Width())));
  SetAttrStr(ComNode, QStringLiteral("h"), IntToStored(RoundHalfEvenInt(Height())));
  SetAttrStr(ComNode, QStringLiteral("zOrder"), IntToStored(ZOrder()));
}

void TFeskPlaceholderCom::DrawCom() {
  TCanvas& canvas = *Canvas();
  const QRectF rect = LocalRect().adjusted(0.5, 0.5, -0.5, -0.5);
  // The top byte is the alpha: 0x20 is 32 of 255, so what lies behind shows through.
  canvas.FillRect(rect, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, 0x20808080u));
  TStrokeBrush stroke(TBrushKind::Solid, 0xFF999999u, 1);
  stroke.Dash = TStrokeDash::Dash;
  canvas.DrawRect(rect, 0, 0, AllCorners(), 1, stroke);
  canvas.Fill() = TBrush(TBrushKind::Solid, 0xFF666666u);
  canvas.FillText(LocalRect(), TypeID(), true, 1, TFillTextFlags(), TTextAlign::Center,
                  TTextAlign::Center, TTextTrimming::Character);
}

}  // namespace tavlo
