/*
 * Fills a range of toolkit controls with sample data, grabs each one as an image and writes it to
 * the test output folder. The automatic check is coarse: an image must exist, be saved and hold
 * more than three colours, so judging the look is left to a person. Small pieces that belong
 * together are first stacked into one picture. The search edit draws its entries from an in-memory
 * adapter, and animated or searching controls must reach their final state before they are
 * grabbed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "support/test_environment.h"
#include "toolkit/accordion.h"
#include "toolkit/drawer.h"
#include "toolkit/number_edits.h"
#include "toolkit/search_data.h"
#include "toolkit/search_edit.h"
#include "toolkit/tab_button_bar.h"

using namespace tavlo;

namespace {

// Saves the picture for a person to look at and checks it is not blank.
void Save(const QImage& image, const QString& name) {
  // A failed ASSERT leaves this helper and not the calling test, so the remaining pictures are
  // still produced.
  ASSERT_FALSE(image.isNull());
  const QString path = QDir(test::OutputFolder()).filePath(name);
  ASSERT_TRUE(image.save(path)) << path.toStdString();
  // Every second pixel of every second row is sampled, about a quarter of the image, which is
  // enough to tell a drawn control from a plain fill.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 3) << name.toStdString();
}

// Places the images below each other on white, with the gap around and between them. Three images
// of 360 x 30 with gap 8 give a width of 360 + 16 = 376 and a height of 3 x 38 + 8 = 122, with
// tops at 8, 46 and 84.
QImage Stack(const QList<QImage>& parts, int gap = 8) {
  int w = 0, h = 0;
  for (const QImage& p : parts) {
    w = std::max(w, p.width());
    h += p.height() + gap;
  }
  QImage out(w + 2 * gap, h + gap, QImage::Format_ARGB32);
  out.fill(Qt::white);
  QPainter painter(&out);
  int y = gap;
  for (const QImage& p : parts) {
    painter.drawImage(gap, y, p);
    y += p.height() + gap;
  }
  return out;
}

class Entry : public ISearchData {
 public:
  explicit Entry(QString t) : text_(std::move(t)) {}
  QString GetMatchContent() const override { return text_; }
  QString GetDisplayName() const override { return text_; }
  QString GetKey() const override { return text_; }
  QPixmap GetBitmap() const override {
    QPixmap p(16, 16);
    p.fill(QColor(0x41, 0xC7, 0xD6));
    return p;
  }

 private:
  QString text_;
};

// Owns its entries and hands out bare pointers, which stay valid as long as the adapter lives.
// GetItem doesn't check its index, so callers must stay within 0 to GetCount() - 1.
class Adapter : public ISearchDataAdapter {
 public:
  Adapter() {
    for (const char* s : {"Button", "Radio button", "Check box", "Button group", "Toggle button", "Label", "Image",
                          "Icon button", "Text box", "Link button", "Split button", "Menu button", "Tab bar"})
      entries_.push_back(std::make_unique<Entry>(QString::fromLatin1(s)));
  }
  int GetCount() const override { return static_cast<int>(entries_.size()); }
  ISearchData* GetItem(int i) const override { return entries_[i].get(); }

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace

TEST(ControlsGallery, RendersTheControlsToPictures) {
  // Tab bars in the three looks.
  QList<QImage> tabs;
  for (auto style : {TLsTabButtonBarStyle::tsButton, TLsTabButtonBarStyle::tsFlat, TLsTabButtonBarStyle::tsOld}) {
    auto* bar = new TLsTabButtonBar;
    bar->resize(360, 30);
    bar->SetRadius(4);
    bar->SetStyle(style);
    // Six captions at an item width of 80 come to 480, more than the bar's 360, so this look is
    // drawn with more items than fit.
    if (style == TLsTabButtonBarStyle::tsOld) {
      bar->SetShowAllItems(false);
      bar->SetItemWidth(80);
      bar->SetText(QStringLiteral("Pages,Masters,Widgets,Icons,Images,Libraries"));
      bar->SetSelectedIndex(1);
    } else {
      bar->SetText(QStringLiteral("Recent,Templates,Team"));
    }
    bar->show();
    tabs << bar->grab().toImage();
    // The bar has no parent to delete it; the grabbed image is independent of the widget and stays
    // usable.
    delete bar;
  }
  Save(Stack(tabs), QStringLiteral("tab_button_bar.png"));

  // Accordion with one section open.
  TLsAccordion accordion;
  accordion.resize(240, 300);
  for (int i = 0; i < 3; ++i) {
    TLsAccordionItem* item = accordion.AddAccordionItem(QStringLiteral("c%1").arg(i), true);
    item->SetTitle(QStringLiteral("Section %1").arg(i + 1));
    auto* content = new QWidget;
    // A plain child widget paints no background by itself; auto-fill makes the palette colour
    // visible in the picture.
    content->setAutoFillBackground(true);
    content->setPalette(QPalette(QColor(0xE8, 0xF6, 0xF8)));
    content->resize(240, 100);
    item->AddControl(content);
    item->SetIsExpand(i == 1);
  }
  accordion.ReCalcLayout();
  accordion.show();
  Save(accordion.grab().toImage(), QStringLiteral("accordion.png"));

  // Drawer with its second item open, after the animation.
  TFeskDrawerGroup drawer;
  drawer.resize(240, 300);
  for (const char* title : {"Basic", "Forms", "Mobile"}) {
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(QPalette(QColor(0xF7, 0xF7, 0xF7)));
    drawer.AddItem(QString::fromLatin1(title), content);
  }
  drawer.show();
  drawer.SetOpenItemIndex(1);
  // Opening an item is animated, so a grab made at once would catch the drawer halfway.
  ASSERT_TRUE(test::WaitUntil([&] { return !drawer.Animating(); }));
  Save(drawer.grab().toImage(), QStringLiteral("drawer.png"));

  // Search edit with its drop-down and page bar.
  Adapter adapter;
  TLsSearchEdit search;
  search.resize(240, 26);
  search.SetPromptText(QStringLiteral("Search"));
  search.SetAdapter(&adapter);
  search.SetDropDownCount(5);
  search.SetDropItemHeight(26);
  search.SetDropItemWidth(240);
  search.SetNavigationBarMode(TNavigationBarMode::nbmUseBar);
  QPixmap prev(30, 30), next(30, 30);
  for (auto* pm : {&prev, &next}) {
    // A new pixmap has undefined contents and must be cleared before the arrow is drawn. The two
    // triangles mirror each other about x = 15, the middle of the 30-pixel pixmap: 18 becomes 12
    // and 11 becomes 19.
    pm->fill(Qt::transparent);
    QPainter p(pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x60, 0x60, 0x60));
    p.setPen(Qt::NoPen);
    const bool right = pm == &next;
    p.drawPolygon(QPolygonF({QPointF(right ? 12 : 18, 9), QPointF(right ? 19 : 11, 15), QPointF(right ? 12 : 18, 21)}));
  }
  search.SetPreviousSearchBitmap(prev);
  search.SetNextSearchBitmap(next);
  search.show();
  search.setText(QStringLiteral("but"));
  // Searches without waiting, so the popup can be tested on the next line. Eight of the thirteen
  // entries contain "button", more than the five rows of the drop-down.
  search.SearchNow();
  ASSERT_TRUE(search.Popup()->IsOpen());
  // The key goes to the edit, which keeps the input while the popup is open.
  QTest::keyClick(&search, Qt::Key_Down);
  Save(Stack({search.grab().toImage(), search.Popup()->grab().toImage()}, 2), QStringLiteral("search_edit.png"));

  // Number edits.
  QWidget numbers;
  numbers.resize(240, 70);
  auto* whole = new TNumberEdit(&numbers);
  whole->setGeometry(8, 8, 100, 24);
  whole->SetMaxValue(100);
  whole->SetText(QStringLiteral("42"));
  auto* decimal = new TNumberEdit(&numbers);
  decimal->SetNumberType(TNumValueType::Float);
  decimal->setGeometry(116, 8, 100, 24);
  decimal->SetText(QStringLiteral("1.5"));
  auto* combo = new TNumberComboEdit(&numbers);
  combo->addItems({QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14")});
  combo->setGeometry(8, 40, 100, 24);
  combo->SetText(QStringLiteral("12"));
  numbers.show();
  Save(numbers.grab().toImage(), QStringLiteral("number_edits.png"));
}
