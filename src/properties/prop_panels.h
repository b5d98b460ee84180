#pragma once

// The six property panels: each takes its own names from the table and lays
// its rows out its own way.

#include "properties/prop_panel_base.h"

namespace tavlo {

// Every property the other panels do not show, grouped by category.
class TCommonPropertyPanel : public TFeskPropPanelBase {
  Q_OBJECT
 public:
  explicit TCommonPropertyPanel(QWidget* AOwner = nullptr);

 protected:
  void RefreshLayoutAfterLoadProperties() override;
};

class TPositionPropertyPanel : public TFeskPropPanelBase {
  Q_OBJECT
 public:
  explicit TPositionPropertyPanel(QWidget* AOwner = nullptr);
};

class TSizePropertyPanel : public TFeskPropPanelBase {
  Q_OBJECT
 public:
  explicit TSizePropertyPanel(QWidget* AOwner = nullptr);
};

// Font family, weight style and size side by side.
class TTextPropertyPanel : public TFeskPropPanelBase {
  Q_OBJECT
 public:
  explicit TTextPropertyPanel(QWidget* AOwner = nullptr);
};

// Text colour, styles and alignments side by side.
class TTextPropertyPanel2 : public TFeskPropPanelBase {
  Q_OBJECT
 public:
  explicit TTextPropertyPanel2(QWidget* AOwner = nullptr);
};

// The page-link event and its animation times.
class TLinkPropertyPanel : public TFeskPropPanelBase {
  Q_OBJECT
 public:
  explicit TLinkPropertyPanel(QWidget* AOwner = nullptr);
};

}  // namespace tavlo
