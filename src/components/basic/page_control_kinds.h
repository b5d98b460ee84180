/*
 * Declares two page-dot components, the plain older row and a configurable one, and the function
 * that registers them with the factory. The configurable row publishes its settings as Qt
 * properties, so generic code can read and write them by name. Its dot count and dot measures live
 * in range objects, and its link and preview behaviour goes through the interactive interface it
 * also implements.
 */
#pragma once

#include <QStringList>
#include <memory>

#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"
#include "core/range.h"
#include "core/editor_types.h"

namespace tavlo {

class TFeskFactory;


// The older fixed row of five dots with the fourth highlighted.
class TFeskPageControl : public TFeskComponent {
  Q_OBJECT

 public:
  TFeskPageControl(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                   int AZOrder);

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// A row of 1 to 20 dots; every dot is an item with its own link and entry.
class TFeskPageControl2 : public TFeskComponent, public IInnerInteractiveCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,SelectedColor,BorderColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(tavlo::TRange* ColumnCount READ ColumnCount WRITE SetColumnCount)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(QStringList Items READ Items)
  Q_PROPERTY(tavlo::TRange* Gap READ Gap WRITE SetGap)
  Q_PROPERTY(tavlo::TRange* Size READ DotSize WRITE SetDotSize)
  Q_PROPERTY(tavlo::TFeskPageControlShape PageContrlShape READ PageContrlShape WRITE SetPageContrlShape)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)

 public:
  TFeskPageControl2(TFeskGroup* AParentGroup, const QString& AComTypeID,
                    IPageWorkerLayer* APageLayer, int AZOrder);

  TAlphaColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TAlphaColor Value);
  TRange* ColumnCount() const { return FColumnCount.get(); }
  void SetColumnCount(const TRange* Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);
  // "1" .. the dot count, rebuilt on every read.
  QStringList Items();
  TRange* Gap() const { return FGap.get(); }
  void SetGap(const TRange* Value);
  // Published as Size, so a lookup by property name must use Size and not DotSize.
  TRange* DotSize() const { return FSize.get(); }
  void SetDotSize(const TRange* Value);
  TFeskPageControlShape PageContrlShape() const { return FPageContrlShape; }
  void SetPageContrlShape(TFeskPageControlShape Value);
  float StartLeft() const { return FStartLeft; }
  int DotCount() const;

  void UpdateDotsBounds();
  void SyncDotItems();

  void DoClickItemInPreview(int AIndex) override;
  // The empty body replaces the base's handling, so a call through the base leaves this
  // component's link area alone.
  void UpdateDefaultLinkArea() override {}
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // The component owns its three range objects. The getters lend raw pointers that end with the
  // component, so a caller must neither delete them nor keep them longer. The setters take a const
  // pointer and leave the argument with the caller.
  std::unique_ptr<TRange> FColumnCount;
  TAlphaColor FSelectedColor = 0xFF41C7DBu;
  QStringList FItems;
  int FSelectedIndex = 3;
  std::unique_ptr<TRange> FGap;
  std::unique_ptr<TRange> FSize;
  float FStartLeft = 0;
  TFeskPageControlShape FPageContrlShape = TFeskPageControlShape::stRound;
};

void RegisterPageControlKinds(TFeskFactory& AFactory);

}  // namespace tavlo
