/*
 * Paints and drives a vertical strip of three tabs, where one choice decides which panel type is
 * current. A left click travels from a tab's mouse release through OnClick to TabClick, which
 * moves the selection with SetPropType and then reports it through OnChanged. FSelItem is the
 * state shared by these steps: it is null until the first SetPropType, and both the tab fills and
 * the edge lines follow it. A tab holds a plain and a red image in the same place, and selecting
 * swaps which of them is visible. Hint texts are set again on a notification from the language
 * manager.
 */
#include "properties/prop_icon_navigate_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "platform/resource_manager.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/hint_manager.h"

// Stays outside the namespaces because Q_INIT_RESOURCE declares an external function; inside tavlo
// that declaration would name a different function and fail to link.
static void InitNavigateBarResources() { Q_INIT_RESOURCE(prop_icon_navigate_bar); }

namespace tavlo {

namespace {

constexpr int kTabWidth = 24;
constexpr int kTabHeight = 40;
constexpr int kTabsTop = 10;


// The tab icon at the screen's own scale and at twice it, so it stays sharp on
// either kind of screen.
QList<QImage> TabIcon(const QString& name) {
  // The static initialiser runs on the first call only, so the resources are registered before the
  // first picture is loaded and not again for later icons.
  static const bool done = (InitNavigateBarResources(), true);
  Q_UNUSED(done);
  const QImage twice = platform::LoadPicture(QStringLiteral(":/Resource/images/%1.svg").arg(name)).toImage();
  // An icon that fails to load gives an empty list, which paintEvent answers by drawing nothing
  // and the constructor by making no red copies.
  if (twice.isNull()) return {};
  // A 48 by 48 picture gives a 24 by 24 copy. Its ratio is set to 1.0 explicitly because
  // TPropNavImage chooses between bitmaps by ratio, not by pixel size.
  QImage once = twice.scaled(twice.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  once.setDevicePixelRatio(1.0);
  return {once, twice};
}

}  // namespace

// ---------------------------------------------------------------- TPropNavImage

TPropNavImage::TPropNavImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPropNavImage::SetBitmaps(const QList<QImage>& value) {
  FBitmaps = value;
  update();
}

void TPropNavImage::paintEvent(QPaintEvent*) {
  if (FBitmaps.isEmpty()) return;
  const qreal ratio = devicePixelRatioF();
  const QImage* best = &FBitmaps.front();
  for (const QImage& bitmap : FBitmaps) {
    // The nearest ratio wins. With bitmaps of ratio 1 and 2, a screen at 1.75 is 0.75 and 0.25
    // away and takes the second; at 1.5 both are 0.5 away and the strict comparison keeps the
    // earlier one.
    if (qAbs(bitmap.devicePixelRatio() - ratio) < qAbs(best->devicePixelRatio() - ratio)) best = &bitmap;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The target is the widget's rectangle in logical units, so the icon has the same size on screen
  // whichever bitmap was chosen.
  painter.drawImage(QRectF(rect()), *best);
}

// ---------------------------------------------------------------- TPropNavTab

TPropNavTab::TPropNavTab(int ATag, QWidget* parent) : QWidget(parent), FTag(ATag) {}

void TPropNavTab::SetFill(TAlphaColor value) {
  FFill = value;
  update();
}

void TPropNavTab::SetBorderVisible(bool value) {
  FBorderVisible = value;
  update();
}

void TPropNavTab::SetStrokeColor(TAlphaColor value) {
  FStroke = value;
  update();
}

void TPropNavTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(FFill));
  if (!FBorderVisible) return;
  painter.setPen(ToQColor(FStroke));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

// A press of another button clears FPressed, so a left click counts only if the left button was
// the last one pressed. Accepting the event keeps it from travelling on to the parent widget.
void TPropNavTab::mousePressEvent(QMouseEvent* event) {
  FPressed = event->button() == Qt::LeftButton;
  event->accept();
}

// Dragging off the tab before letting go cancels the click. FPressed is cleared before OnClick
// runs, so the handler finds the tab at rest.
void TPropNavTab::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  FPressed = false;
  if (click && OnClick) OnClick(this);
}

// ---------------------------------------------------------------- TFrame_PropIconNavigateBar

TFrame_PropIconNavigateBar::TFrame_PropIconNavigateBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Frame_PropIconNavigateBar"));
  // Gives 25 by 140 pixels: 10 above the tabs, three tabs of 40 and 10 below.
  resize(kTabWidth + 1, kTabsTop + 3 * kTabHeight + 10);
  Lay_Bar = new QWidget(this);
  Lay_Bar->setObjectName(QStringLiteral("Lay_Bar"));
  auto makeLine = [this](const char* name) {
    auto* line = new QWidget(Lay_Bar);
    line->setObjectName(QString::fromLatin1(name));
    line->setAutoFillBackground(true);
    return line;
  };
  Line_Start = makeLine("Line_Start");
  Line_End = makeLine("Line_End");

  struct TabSpec {
    TPropNavTab** tab;
    TPropNavImage** image;
    TPropNavImage** selected;
    const char* name;
    const char* icon;
  };
  // The row order fixes the tags 0, 1 and 2, and the tags are cast to and from
  // TFeskComPropPanelType, so it must follow the numeric order of that enum. It also sets the tops
  // of the tabs: 10, 50 and 90.
  const TabSpec specs[] = {
      {&Rect_Property, &Img_Prop, &Img_Prop_Sel, "Rect_Property", "nav_property"},
      {&Rect_Interactive, &Img_Interactive, &Img_Interactive_Sel, "Rect_Interactive", "nav_interaction"},
      {&Rect_PageLink, &Img_PageLink, &Img_PageLink_Sel, "Rect_PageLink", "nav_pagelink"},
  };
  int tag = 0;
  for (const TabSpec& spec : specs) {
    auto* tab = new TPropNavTab(tag, Lay_Bar);
    tab->setObjectName(QString::fromLatin1(spec.name));
    tab->setGeometry(-1, kTabsTop + tag * kTabHeight, kTabWidth, kTabHeight);
    tab->OnClick = [this](QObject* sender) { TabClick(static_cast<TPropNavTab*>(sender)); };
    auto* image = new TPropNavImage(tab);
    image->SetBitmaps(TabIcon(QString::fromLatin1(spec.icon)));
    auto* selected = new TPropNavImage(tab);
    // One red copy per bitmap; each pixel keeps its own opacity.
    QList<QImage> red;
    for (const QImage& bitmap : image->Bitmaps()) {
      QImage copy = ChangeBitmapColor(bitmap, kSelectedIconColor);
      // Carrying the ratio over makes the red icon pick the same scale as the plain one.
      copy.setDevicePixelRatio(bitmap.devicePixelRatio());
      red << copy;
    }
    selected->SetBitmaps(red);
    selected->hide();
    *spec.tab = tab;
    *spec.image = image;
    *spec.selected = selected;
    ++tag;
  }
  // These calls use the tabs, images and lines, so they must follow the loop. Registering comes
  // last because a notification runs InitHints, which needs the finished tabs.
  PlaceImages();
  SetStrokeColor(FStrokeColor);
  InitHints();
  GetLanguageManager().Observable().RegObserver(this);
}

// Without this the language manager would keep a pointer to a destroyed bar.
TFrame_PropIconNavigateBar::~TFrame_PropIconNavigateBar() { GetLanguageManager().Observable().UnRegObserver(this); }

void TFrame_PropIconNavigateBar::DoObserverNotify(TMessage*) { InitHints(); }

void TFrame_PropIconNavigateBar::InitHints() {
  const TFeskMessageStrs& strs = MessageStrs();
  GetHintManager().SetHint(Rect_Property, strs[TFeskMessageID::msgPropertyTitle]);
  GetHintManager().SetHint(Rect_Interactive, strs[TFeskMessageID::msgInteractionTitle]);
  GetHintManager().SetHint(Rect_PageLink, strs[TFeskMessageID::msgPageLink]);
}

TPropNavImage* TFrame_PropIconNavigateBar::NormalImage(const TPropNavTab* tab) const {
  return tab == Rect_Interactive ? Img_Interactive : tab == Rect_PageLink ? Img_PageLink : Img_Prop;
}

TPropNavImage* TFrame_PropIconNavigateBar::SelectedImage(const TPropNavTab* tab) const {
  return tab == Rect_Interactive ? Img_Interactive_Sel : tab == Rect_PageLink ? Img_PageLink_Sel : Img_Prop_Sel;
}

// With nothing selected yet the answer is PtProperty, so callers need no separate case for an
// unset bar.
TFeskComPropPanelType TFrame_PropIconNavigateBar::GetPropType() const {
  if (FSelItem == nullptr) return TFeskComPropPanelType::PtProperty;
  return static_cast<TFeskComPropPanelType>(FSelItem->Tag());
}

// Clears the old tab before FSelItem moves on, since afterwards nothing remembers which tab was
// filled. Values other than PtInteraction and PtLink select the property tab. OnChanged is not
// called here, so a switch made by code stays silent.
void TFrame_PropIconNavigateBar::SetPropType(TFeskComPropPanelType Value) {
  if (FSelItem != nullptr) {
    FSelItem->SetFill(kAlphaColorNull);
    FSelItem->SetBorderVisible(false);
  }
  switch (Value) {
    case TFeskComPropPanelType::PtInteraction: FSelItem = Rect_Interactive; break;
    case TFeskComPropPanelType::PtLink: FSelItem = Rect_PageLink; break;
    default: FSelItem = Rect_Property; break;
  }
  for (TPropNavTab* tab : {Rect_Property, Rect_Interactive, Rect_PageLink}) {
    NormalImage(tab)->setVisible(tab != FSelItem);
    SelectedImage(tab)->setVisible(tab == FSelItem);
  }
  FSelItem->SetFill(FSelColor);
  FSelItem->SetBorderVisible(true);
  PlaceLines();
}

// OnItemClick fires even for the tab that is already current, and before the selection moves, so
// its handler still reads the old type. OnChanged fires only after a real change.
void TFrame_PropIconNavigateBar::TabClick(TPropNavTab* tab) {
  if (OnItemClick) OnItemClick(this);
  if (tab->Tag() == static_cast<int>(GetPropType())) return;
  SetPropType(static_cast<TFeskComPropPanelType>(tab->Tag()));
  if (OnChanged) OnChanged(this);
}

void TFrame_PropIconNavigateBar::SetFillColor(TAlphaColor Value) {
  FFillColor = Value;
  update();
}

void TFrame_PropIconNavigateBar::SetSelColor(TAlphaColor Value) {
  FSelColor = Value;
  if (FSelItem != nullptr) FSelItem->SetFill(FSelColor);
}

// The edge lines are plain widgets that fill their own background, so their colour goes in through
// the palette. The tabs get the same colour so that borders and edge read as one outline.
void TFrame_PropIconNavigateBar::SetStrokeColor(TAlphaColor Value) {
  FStrokeColor = Value;
  for (QWidget* line : {Line_Start, Line_End}) {
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, ToQColor(Value));
    line->setPalette(palette);
  }
  for (TPropNavTab* tab : {Rect_Property, Rect_Interactive, Rect_PageLink}) tab->SetStrokeColor(Value);
}

void TFrame_PropIconNavigateBar::SetBitmapSize(float Value) {
  FBitmapSize = Value;
  PlaceImages();
}

void TFrame_PropIconNavigateBar::PlaceImages() {
  const int side = qRound(FBitmapSize);
  for (TPropNavTab* tab : {Rect_Property, Rect_Interactive, Rect_PageLink}) {
    // A 16 pixel icon in a 24 by 40 tab lands at 4, 12. Both images share the rectangle, so
    // selecting a tab does not shift its icon.
    const QRect centred((tab->width() - side) / 2, (tab->height() - side) / 2, side, side);
    NormalImage(tab)->setGeometry(centred);
    SelectedImage(tab)->setGeometry(centred);
  }
}

void TFrame_PropIconNavigateBar::PlaceLines() {
  // The edge stays open beside the selected tab.
  const int top = FSelItem != nullptr ? FSelItem->y() : Lay_Bar->height();
  // QRect::bottom() is the last row inside the rectangle, hence the 1. With the middle tab
  // selected in a bar 140 high, the first line covers 0 to 50 and the second starts at 90 and is
  // 50 long. Without a selection the first line runs the full height and the second has none.
  const int bottom = FSelItem != nullptr ? FSelItem->geometry().bottom() + 1 : Lay_Bar->height();
  Line_Start->setGeometry(0, 0, 1, top);
  Line_End->setGeometry(0, bottom, 1, qMax(0, Lay_Bar->height() - bottom));
}

void TFrame_PropIconNavigateBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(FFillColor));
}

void TFrame_PropIconNavigateBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Must come before PlaceLines, which measures the height of Lay_Bar.
  Lay_Bar->setGeometry(rect());
  PlaceLines();
}

}  // namespace tavlo
