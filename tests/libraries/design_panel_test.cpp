/*
 * Builds the design-system tiles, sections, bars and frame as live Qt widgets, drives them with
 * synthesized mouse, key and hover events, and checks geometry, visibility, callbacks and picture
 * decoding. The first fixture supplies a shown host widget and resource data whose files are
 * already on disk; the second extends it with a whole frame and a library parsed from JSON. Data
 * passes from these helpers as raw pointers into tiles, while the fixture or the test keeps
 * ownership. Tiles have to be measured before their geometry is compared, and the frame must
 * finish its start-up loading before a library is handed to it. A separate test at the end reads
 * the language tables directly and needs no widgets.
 */
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "foundation/message_strs.h"
#include "libraries/design_fixture.h"
#include "libraries/designsystem/design_sections.h"
#include "libraries/designsystem/design_tiles.h"
#include "libraries/designsystem/frame_design.h"
#include "libraries/designsystem/lib_data.h"
#include "support/png_bytes.h"
#include "support/test_environment.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

// Each placeholder occurs twice and arg() fills every occurrence of the lowest number, so one
// width and one height set both the outer size and the viewBox. SvgText(40, 40) gives a viewBox of
// 0 0 40 40, completely covered by the rectangle.
QString SvgText(int w, int h) {
  return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%2" viewBox="0 0 %1 %2">)"
                        R"(<rect width="%1" height="%2" fill="#3060C0"/></svg>)")
      .arg(w)
      .arg(h);
}

class DesignPanelTest : public DesignEditorTest {
 protected:
  // The host is shown here because isVisible() on a child is true only when its ancestors are
  // visible too; the visibility checks below depend on that.
  void SetUp() override {
    DesignEditorTest::SetUp();
    folder = MakeTempFolder(QStringLiteral("dspanel"));
    host.resize(300, 600);
    host.show();
  }
  // A picture resource whose file is cached already.
  template <class T>
  T* Picture(const QString& id, const QByteArray& bytes, QSizeF size = {}) {
    auto res = std::make_unique<T>();
    res->FResID = id;
    res->FResName = id;
    // The id doubles as the file name inside the test's own folder. Two pictures with the same id
    // in one test would share a file, and the later bytes would replace the earlier ones.
    res->FFileName = folder + QLatin1Char('/') + id;
    res->FNeedUpdate = false;
    res->FSize = size;
    WriteFileBytes(res->FFileName, bytes);
    // The raw pointer is taken before the move, which leaves res null. It stays valid as the
    // vector grows, because reallocation moves the unique_ptrs and not the objects they own.
    T* raw = res.get();
    owned.push_back(std::move(res));
    return raw;
  }
  TColorResData* Color(quint32 value, const QString& name = {}) {
    auto res = std::make_unique<TColorResData>();
    // The id uses the number of resources owned so far, a counter shared with the other helpers,
    // so ids stay distinct within a test: a colour made first is c0, a text style made next is f1.
    res->FResID = QStringLiteral("c%1").arg(owned.size());
    res->FResName = name;
    res->FColor = value;
    TColorResData* raw = res.get();
    owned.push_back(std::move(res));
    return raw;
  }
  // The size is used as a pixel size by the row test and lineHeight is added to the row's height
  // there, so 0 means no extra height.
  TFontStyleResData* TextStyle(int size, float lineHeight) {
    auto res = std::make_unique<TFontStyleResData>();
    res->FResID = QStringLiteral("f%1").arg(owned.size());
    res->FFontFamily = QStringLiteral("DejaVu Sans");
    res->FFontSize = size;
    res->FLineHeight = lineHeight;
    res->FText = QStringLiteral("Sample");
    TFontStyleResData* raw = res.get();
    owned.push_back(std::move(res));
    return raw;
  }
  template <class Tile>
  Tile* Show(TResDataBase* data) {
    // The factory chooses the tile class from the data, so a wrong choice turns up here as a null
    // cast. ASSERT macros need a void function, hence EXPECT plus an early return; callers have to
    // check the result for null themselves.
    auto* tile = qobject_cast<Tile*>(CreateResourceTile(data, &host));
    EXPECT_NE(tile, nullptr);
    if (!tile) return nullptr;
    // Measuring comes before showing, so the size is settled by the time a test reads it or clicks
    // at a position.
    tile->MeasureSize();
    tile->show();
    return tile;
  }

  QString folder;
  QWidget host;
  // Owns the resources made by the helpers above; tiles and sections receive plain pointers into
  // it, so nothing may be erased from it while a widget still uses the data.
  std::vector<std::unique_ptr<TResDataBase>> owned;
};

TEST_F(DesignPanelTest, AColourTileAppliesThePropertyItWasClickedFor) {
  TColorResource* tile = Show<TColorResource>(Color(0xFF1B1B1B));
  ASSERT_NE(tile, nullptr);
  // With an empty name the title falls back to eight hex digits with alpha first, so 0xFF1B1B1B
  // becomes FF1B1B1B.
  EXPECT_EQ(tile->ResName(), QStringLiteral("FF1B1B1B")) << "a nameless colour is titled by its value";
  QStringList applied;
  tile->OnAppRes = [&](TResDataBase* data, const QString& prop) {
    EXPECT_EQ(data, tile->Data());
    applied << prop;
  };
  // The strip holding the three buttons normally appears on hover. No enter event is sent in this
  // test, so it is shown by hand to make the buttons clickable.
  tile->Mask()->show();
  // Clicking the colour itself means Color, and Shift turns the same click into BorderColor. The
  // buttons name their property directly, whatever the colour area would have chosen.
  struct Case {
    QWidget* target;
    Qt::KeyboardModifiers mods;
    const char* prop;
  } cases[] = {
      {tile->Content(), Qt::NoModifier, "Color"},
      {tile->Content(), Qt::ShiftModifier, "BorderColor"},
      {tile->TextBtn(), Qt::NoModifier, "TextColor"},
      {tile->BorderBtn(), Qt::NoModifier, "BorderColor"},
      {tile->FillBtn(), Qt::NoModifier, "Color"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    // Clearing before each click lets the comparison with a one-element list prove both the
    // property name and that the callback ran exactly once.
    applied.clear();
    // Over the colour, away from the strip, for the colour area itself.
    const QPoint at = c.target == tile->Content() ? QPoint(10, 10) : c.target->rect().center();
    QTest::mouseClick(c.target, Qt::LeftButton, c.mods, at);
    EXPECT_EQ(applied, QStringList{QString::fromLatin1(c.prop)});
  }
}

// A leave event carries no position, so the tile has to consult the cursor to tell a move onto its
// own buttons from a real departure. The same event is sent to the content twice below, and only
// the cursor position differs.
TEST_F(DesignPanelTest, TheHoverStripStaysWhileTheMouseIsOnItsButtons) {
  TColorResource* tile = Show<TColorResource>(Color(0xFF336699, QStringLiteral("Sea")));
  ASSERT_NE(tile, nullptr);
  tile->Mask()->hide();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), tile->Content()->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(tile->Content(), &enter);
  EXPECT_TRUE(tile->Mask()->isVisible());
  // Entering a child button makes Qt send a leave to the widget underneath, so the strip would
  // flicker away under the mouse if that event alone hid it.
  QCursor::setPos(tile->TextBtn()->mapToGlobal(tile->TextBtn()->rect().center()));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(tile->TextBtn(), &leave);
  QApplication::sendEvent(tile->Content(), &leave);
  EXPECT_TRUE(tile->Mask()->isVisible()) << "on a button, still over the colour";
  // Forty pixels beyond the bottom right corner is outside the tile and its buttons alike, so the
  // next leave has to hide the strip.
  QCursor::setPos(tile->mapToGlobal(QPoint(tile->width() + 40, tile->height() + 40)));
  QApplication::sendEvent(tile->Content(), &leave);
  EXPECT_FALSE(tile->Mask()->isVisible());
}

TEST_F(DesignPanelTest, SvgTilesCentreSmallPicturesAndShowTheInvalidTextForBrokenFiles) {
  // The small case centres a 40 by 40 picture at offset 15, as 15 + 40 + 15 = 70. Its FSize is 40
  // by 60 while the file says 40 by 40, and the expected shape is the file's. Truncated markup and
  // an empty file both count as errors.
  struct Case {
    const char* name;
    QByteArray bytes;
    QSizeF size;
    bool error;
    QRect geometry;  // in the content area; empty: fills it
  } cases[] = {
      {"small", SvgText(40, 40).toUtf8(), QSizeF(40, 60), false, QRect(15, 15, 40, 40)},
      {"large", SvgText(80, 80).toUtf8(), QSizeF(80, 90), false, QRect()},
      {"broken", QByteArray("<svg><rect"), QSizeF(40, 40), true, QRect()},
      {"empty", QByteArray(), QSizeF(40, 40), true, QRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSVGResource* tile = Show<TSVGResource>(Picture<TSVGResData>(QString::fromLatin1(c.name), c.bytes, c.size));
    ASSERT_NE(tile, nullptr);
    tile->LoadSource();
    EXPECT_EQ(tile->ErrorLabel()->isVisible(), c.error);
    // Picture and error label exclude each other: exactly one of them is visible after loading.
    EXPECT_EQ(tile->Svg()->isVisible(), !c.error);
    if (c.error) {
      EXPECT_EQ(tile->ErrorLabel()->text(), Msg(TFeskMessageID::msgDesignSystemInvalidSVG));
      EXPECT_EQ(tile->GetDragBitmap().size(), tile->ErrorLabel()->size()) << "the drag shows the text";
    } else {
      // A default QRect has zero width and height, so isNull() marks the rows that expect the
      // picture to fill the padded content area.
      const QRect expected = c.geometry.isNull() ? tile->Content()->PaddedRect() : c.geometry;
      EXPECT_EQ(tile->Svg()->geometry(), expected);
    }
  }
}

TEST_F(DesignPanelTest, PicturesLargerThanTheTileAreFittedAndSmallerOnesCentred) {
  // One side being too long is enough to need fitting: 40 by 90 is fitted because of its height
  // alone, while 40 by 40 keeps its own size.
  struct Case {
    QSize size;
    bool fit;
  } cases[] = {{QSize(100, 50), true}, {QSize(40, 90), true}, {QSize(40, 40), false}};
  for (const Case& c : cases) {
    // Packs both sides into one readable number for the failure message, so 100 by 50 shows as
    // 100050.
    SCOPED_TRACE(c.size.width() * 1000 + c.size.height());
    const QString id = QStringLiteral("p%1x%2").arg(c.size.width()).arg(c.size.height());
    TBitmapResource* tile = Show<TBitmapResource>(Picture<TBitmapResData>(id, SolidPngBytes(Qt::red, c.size)));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->Img()->Image().isNull()) << "nothing decoded before it is asked for";
    tile->LoadSource();
    ASSERT_EQ(tile->Img()->Image().size(), c.size);
    EXPECT_EQ(tile->Img()->FitWrap(), c.fit);
    const QRectF drawn = tile->Img()->DrawRect();
    if (c.fit) {
      // The drawn rectangle is shrunk by a hundredth on each side first, so floating-point
      // rounding in the scaling cannot push an edge outside and fail the check.
      EXPECT_TRUE(QRectF(tile->Img()->rect()).contains(drawn.adjusted(0.01, 0.01, -0.01, -0.01)));
    } else {
      EXPECT_EQ(drawn.size(), QSizeF(c.size));
      EXPECT_EQ(drawn.center(), QRectF(tile->Img()->rect()).center());
    }
    // Releasing drops the decoded image and keeps the tile, the state in which it started. The
    // scrolling test relies on this to tell decoded tiles from released ones.
    tile->ReleaseBitmap();
    EXPECT_TRUE(tile->Img()->Image().isNull());
  }
}

TEST_F(DesignPanelTest, ATextStyleRowIsAsHighAsItsSampleAndWritesTheHeightBack) {
  TFontStyleResData* data = TextStyle(18, 6);
  TFontStyleResource* row = Show<TFontStyleResource>(data);
  ASSERT_NE(row, nullptr);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(18);
  // The row height is the single-line text height rounded up, plus the line height of 6, plus 20
  // of fixed space. A text height of 21.2, for instance, would give 22 + 6 + 20 = 48.
  const int expected = static_cast<int>(std::ceil(QFontMetricsF(font).size(Qt::TextSingleLine, QStringLiteral("Pj")).height())) + 6 + 20;
  EXPECT_EQ(row->height(), expected);
  // The measured height must also land in the data object, and Show has already triggered that
  // through MeasureSize, so no separate layout call is needed.
  EXPECT_EQ(data->FMeasureHeight, expected);
}

TEST_F(DesignPanelTest, SectionsLayTilesInRowsAndTextStylesWithoutGaps) {
  TResPanel panel(&host);
  panel.resize(300, 10);
  TSectionData empty(nullptr, TEntityType::rtColor, QStringLiteral("lib"));
  empty.FID = QStringLiteral("s0");
  TSectionData colours(nullptr, TEntityType::rtColor, QStringLiteral("lib"));
  colours.FID = QStringLiteral("s1");
  std::vector<TResDataBase*> four;
  for (int i = 0; i < 4; ++i) four.push_back(Color(0xFF000000u + i));
  TSectionData texts(nullptr, TEntityType::rtFontStyle, QStringLiteral("lib"));
  texts.FID = QStringLiteral("s2");
  std::vector<TResDataBase*> rows{TextStyle(14, 0), TextStyle(20, 4)};
  // Editing is switched off so that the add-section bar takes no height and the sections are the
  // only thing being laid out.
  panel.SetEditEnabled(false);
  panel.BuilderSections({{&empty, {}}, {&colours, four}, {&texts, rows}});
  panel.Measure();
  ASSERT_EQ(panel.Sections().size(), 3);
  // A section without resources shrinks to its 26 pixel header, with no margins for an empty tile
  // area.
  EXPECT_EQ(panel.Sections()[0]->height(), 26);
  const QList<TCustomResource*> tiles = panel.Sections()[1]->Tiles();
  ASSERT_EQ(tiles.size(), 4);
  // Columns are 94 apart, at 12, 106 and 200. A fourth would start at 294 and not fit into 300, so
  // it wraps to a new row at 12 + 100 + 12 = 124. Positions are relative to the section's content
  // area, not to its header.
  const QPoint expected[] = {{12, 12}, {106, 12}, {200, 12}, {12, 124}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tiles[i]->pos(), expected[i]) << i;
  // Header, top of the second row, tile height and bottom margin add up to 262.
  EXPECT_EQ(panel.Sections()[1]->height(), 26 + 124 + 100 + 12);
  const QList<TCustomResource*> textRows = panel.Sections()[2]->Tiles();
  ASSERT_EQ(textRows.size(), 2);
  EXPECT_EQ(textRows[0]->y(), 0);
  // Text rows touch each other and span the full panel width, unlike the grid tiles with their
  // gaps of 12.
  EXPECT_EQ(textRows[1]->y(), textRows[0]->height());
  EXPECT_EQ(textRows[0]->width(), 300);
  EXPECT_EQ(panel.Sections()[2]->height(), 26 + textRows[0]->height() + textRows[1]->height());
  EXPECT_EQ(panel.Sections()[2]->y(), panel.Sections()[1]->y() + panel.Sections()[1]->height());

  // Appending to a section nobody has changes nothing.
  const int before = panel.height();
  panel.AppendRes(QStringLiteral("nosuch"), Color(0xFFFF0000));
  EXPECT_EQ(panel.height(), before);
  EXPECT_EQ(panel.Sections()[1]->Tiles().size(), 4);
  // The same call with a known section id adds one tile, which shows that the unchanged counts
  // above come from the unknown id.
  panel.AppendRes(QStringLiteral("s1"), Color(0xFFFF0000));
  EXPECT_EQ(panel.Sections()[1]->Tiles().size(), 5);
}

TEST_F(DesignPanelTest, TheAddSectionBarShowsOnlyForEditableLibrariesOutsideTextStyles) {
  // The bar needs an editable library and a type other than text styles; failing either condition
  // hides it, as the logo and text style rows show.
  struct Case {
    bool editable;
    TEntityType type;
    bool shown;
  } cases[] = {{true, TEntityType::rtColor, true},
               {true, TEntityType::rtFontStyle, false},
               {false, TEntityType::rtColor, false},
               {false, TEntityType::rtLogo, false},
               {true, TEntityType::rtComponent, true}};
  TResPanel panel(&host);
  panel.resize(300, 10);
  panel.show();
  int adds = 0;
  panel.OnAddSection = [&](const QString& lib, TEntityType type) {
    // The callback receives the library id set through SetSelLibID, so that id must be set before
    // the button is used.
    EXPECT_EQ(lib, QStringLiteral("lib9"));
    ++adds;
  };
  panel.SetSelLibID(QStringLiteral("lib9"));
  for (const Case& c : cases) {
    panel.SetEditEnabled(c.editable);
    panel.SetSelEntityType(c.type);
    panel.Measure();
    EXPECT_EQ(panel.AddBar()->isVisible(), c.shown) << c.editable << static_cast<int>(c.type);
    // No sections are built in this test, so the panel height is the bar's 26 pixels alone, or 0
    // when the bar is hidden.
    EXPECT_EQ(panel.height(), c.shown ? 26 : 0);
  }
  panel.SetEditEnabled(true);
  panel.SetSelEntityType(TEntityType::rtColor);
  panel.Measure();
  TAddSectionButton* button = panel.AddBar()->Button();
  const int label = static_cast<int>(std::ceil(button->Label()->fontMetrics().horizontalAdvance(button->Label()->text())));
  // The button is 12 wider than its label but at least 80: a label of 60 gives 80, and one of 90
  // gives 102.
  EXPECT_EQ(button->width(), std::max(label + 12, 80));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(adds, 1);
}

TEST_F(DesignPanelTest, TheEntityBarHasSixItemsAndTintsTheSelectedIcon) {
  TEntityBar bar(&host);
  bar.resize(22, 400);
  bar.show();
  ASSERT_EQ(bar.Items().size(), 6);
  int changes = 0;
  bar.OnChanged = [&] { ++changes; };
  // Returns the first fully opaque pixel, row by row. Smoothed edge pixels with partial alpha are
  // skipped because their stored colour need not match the tint exactly. An icon without an opaque
  // pixel yields 0, which matches neither expected colour.
  const auto opaqueColour = [](const QPixmap& icon) {
    const QImage image = icon.toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) == 255) return image.pixel(x, y);
    return QRgb(0);
  };
  EXPECT_TRUE(bar.Items()[0]->IsSelected());
  EXPECT_EQ(opaqueColour(bar.Items()[0]->Icon()), 0xFF009CFFu);
  EXPECT_EQ(opaqueColour(bar.Items()[3]->Icon()), 0xFF000000u);
  // Items start at 25 and repeat every 40 pixels, so the six tops run from 25 to 225.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar.Items()[i]->geometry().top(), 25 + 40 * i);
  QTest::mouseClick(bar.Items()[3], Qt::LeftButton);
  EXPECT_EQ(bar.SelectedType(), TEntityType::rtImage);
  EXPECT_EQ(opaqueColour(bar.Items()[3]->Icon()), 0xFF009CFFu);
  EXPECT_FALSE(bar.Items()[0]->IsSelected());
  QTest::mouseClick(bar.Items()[3], Qt::LeftButton);
  EXPECT_EQ(changes, 1) << "selecting the selected type changes nothing";
}

TEST_F(DesignPanelTest, TheFirstShowHangsBelowATopRightTriggerAndAShrunkWindowPullsThePanelBack) {
  QWidget window;
  window.resize(1000, 700);
  window.show();
  QWidget trigger(&window);
  trigger.setGeometry(1000 - 26, 0, 26, 26);
  TDesignSystemPluginManager& manager = TDesignSystemPluginManager::I();
  manager.SetTriggerControl(&trigger);
  manager.ShowView(&window);
  TFrameDesign* frame = manager.View();
  ASSERT_NE(frame, nullptr);
  // QRect::right() is left + width - 1, so one is added to compare with the window width. The
  // panel's right edge lines up with the trigger's, and its top sits 5 below it.
  EXPECT_EQ(frame->geometry().right() + 1, 1000);
  EXPECT_EQ(frame->y(), 26 + 5);
  manager.HideView();
  // The frame is moved while hidden to a place that the smaller window no longer covers, so the
  // next ShowView has to correct the position itself.
  frame->move(900, 650);
  window.resize(600, 400);
  manager.ShowView(&window);
  // The corner is limited to the client size less 30 and one more pixel, giving 569 and 369. That
  // leaves a strip of the panel within reach of the mouse.
  EXPECT_EQ(frame->pos(), QPoint(600 - 30 - 1, 400 - 30 - 1)) << "back inside the client area less 30";
  // The manager is a singleton that outlives this test while the trigger is a local widget, so the
  // pointer has to be withdrawn before the trigger is destroyed.
  manager.SetTriggerControl(nullptr);
}

// The frame over the stand-in, signed in with no library, and given one by hand.
class DesignFrameTest : public DesignPanelTest {
 protected:
  // Creates the frame as a child of host and waits until the busy mask is gone, so start-up
  // loading has ended before the test's own library list is set. A timeout is recorded as a
  // failure, yet the frame is still returned.
  TFrameDesign* NewFrame() {
    frame = new TFrameDesign(&host);
    frame->show();
    EXPECT_TRUE(WaitUntil([&] { return !frame->Mask()->isVisible(); }));
    // The stand-in holds no library; the tests give the frame one.
    frame->SetLibs({TLibRec{QStringLiteral("libA"), QStringLiteral("A"), {}, true}});
    return frame;
  }
  // A library of pictures in one logo section and colours in two colour sections.
  std::unique_ptr<TLibData> Library(int pictures, bool canEdit = true) {
    // The colours are parsed from text and written back with ToJSON, then the logo section is
    // added to that JSON and everything is parsed into a fresh object. A count of 0 leaves a logo
    // section without items.
    auto lib = std::make_unique<TLibData>();
    TDesignJson logos = TDesignJson::array();
    for (int i = 0; i < pictures; ++i) {
      logos.push_back({{"_id", ToUtf8(QStringLiteral("p%1").arg(i))}, {"name", "pic"}, {"URL", "x.png"}, {"extension", ".png"}});
    }
    lib->Parse(TDesignJson::parse(R"J({"_id":"libA","name":"A","color":[
      {"_id":"s1","name":"Warm","items":[{"_id":"r1","name":"Red","value":"#FF0000"},{"_id":"r2","name":"Orange","value":"#FF8000"}]},
      {"_id":"s2","name":"Cold","items":[{"_id":"b1","name":"Blue","value":"#0000FF"}]}]})J"));
    TDesignJson obj = lib->ToJSON();
    obj["logo"] = TDesignJson::array({{{"_id", "ls"}, {"name", "Logos"}, {"items", logos}}});
    lib = std::make_unique<TLibData>();
    lib->Parse(obj);
    lib->FCanEdit = canEdit;
    const QByteArray png = SolidPngBytes(Qt::blue, QSize(20, 20));
    for (const auto& section : lib->GetEntity(TEntityType::rtLogo)->Sections()) {
      for (const auto& res : section->Resources()) {
        // The cast is unchecked and holds as long as the items of this logo section parse into
        // picture data.
        auto* image = static_cast<TImageResData*>(res.get());
        image->FFileName = folder + QStringLiteral("/%1.png").arg(image->FResID);
        // With the update flag cleared and a file in place, each picture can be loaded from disk
        // without a download.
        image->FNeedUpdate = false;
        WriteFileBytes(image->FFileName, png);
      }
    }
    return lib;
  }
  QStringList SectionNames() const {
    QStringList names;
    for (TSection* s : frame->ResPanel()->Sections()) names << s->SectionName();
    return names;
  }
  // Tiles that overlap the visible band of the scroll box, and the decoded ones.
  std::pair<int, int> BandAndDecoded() const {
    // Tile positions are added up through content area and section to panel coordinates, the same
    // scale as the scroll value. Touching an edge does not count: with top at 400, a tile from 300
    // to 400 is outside the band.
    const int top = frame->ScrollResource()->verticalScrollBar()->value();
    const int bottom = top + frame->ScrollResource()->viewport()->height();
    int band = 0;
    for (TSection* s : frame->ResPanel()->Sections()) {
      for (TCustomResource* tile : s->Tiles()) {
        const int y = tile->y() + s->ContentArea()->y() + s->y();
        if (y < bottom && y + tile->height() > top) ++band;
      }
    }
    return {band, frame->ResPanel()->DecodedCount()};
  }

  TFrameDesign* frame = nullptr;
};

TEST_F(DesignFrameTest, OnlyTheVisibleBandDecodesAndScrollingReleasesWhatLeavesIt) {
  NewFrame();
  // The frame needs 86 pixels of height around the viewport, so this leaves exactly 400, which the
  // next line confirms before any tile is counted.
  frame->resize(320, 400 + 86);
  ASSERT_EQ(frame->ScrollResource()->viewport()->height(), 400);
  auto lib = Library(300);
  frame->SetCurrentLib(lib.get());
  ASSERT_EQ(frame->ResPanel()->Sections().size(), 1);
  ASSERT_EQ(frame->ResPanel()->Sections()[0]->Tiles().size(), 300);
  // Read straight after the library was set, without waiting: the first band is decoded as part of
  // showing the library, whereas decoding after a scroll is deferred.
  auto [band, decoded] = BandAndDecoded();
  EXPECT_GT(band, 0);
  EXPECT_EQ(decoded, band) << "exactly the tiles in the band";
  QScrollBar* bar = frame->ScrollResource()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // A step of 37 does not divide the row pitch, so the band's edges cut through rows at many
  // different offsets on the way down.
  for (int value = 0; value <= bar->maximum(); value += 37) {
    bar->setValue(value);
    auto [b, d] = BandAndDecoded();
    // During the scroll fewer tiles than the band may be decoded, since decoding waits for the
    // scroll to stop. The upper limit is what keeps memory bounded, and the 3 allows for one row.
    EXPECT_LE(d, b + 3) << "never more than the band and one row, at " << value;
  }
  bar->setValue(bar->maximum());
  auto* first = qobject_cast<TBitmapResource*>(frame->ResPanel()->Sections()[0]->Tiles().front());
  EXPECT_TRUE(first->Img()->Image().isNull()) << "released at once";
  auto* last = qobject_cast<TBitmapResource*>(frame->ResPanel()->Sections()[0]->Tiles().back());
  EXPECT_TRUE(WaitUntil([&] { return !last->Img()->Image().isNull(); })) << "decoded after the scroll stops";
  auto [b2, d2] = BandAndDecoded();
  EXPECT_EQ(d2, b2);
}

TEST_F(DesignFrameTest, SearchDropsSectionsWithoutMatchesAndRebuildsOnceAfterTyping) {
  NewFrame();
  auto lib = Library(0);
  frame->SetCurrentLib(lib.get());
  frame->SelectEntityType(TEntityType::rtColor);
  ASSERT_EQ(SectionNames(), (QStringList{QStringLiteral("Warm"), QStringLiteral("Cold")}));
  // Blank text filters nothing, lower-case blue finds the resource named Blue, and a word without
  // a match removes both sections.
  struct Case {
    const char* text;
    QStringList sections;
  } cases[] = {{"   ", {QStringLiteral("Warm"), QStringLiteral("Cold")}},
               {"blue", {QStringLiteral("Cold")}},
               {"zzzzz", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The count is taken before the field is cleared, because clearing is an edit as well. The
    // clear and the keys that follow have to share one typing pause: blue is four key presses but
    // a single rebuild.
    const int before = frame->RebuildCount();
    frame->SearchEdit()->clear();
    QTest::keyClicks(frame->SearchEdit(), QString::fromLatin1(c.text));
    ASSERT_TRUE(WaitUntil([&] { return frame->RebuildCount() > before; }));
    EXPECT_EQ(frame->RebuildCount(), before + 1) << "one rebuild after the typing pause";
    EXPECT_EQ(SectionNames(), c.sections);
  }
  EXPECT_TRUE(frame->ResPanel()->AddBar()->isVisibleTo(frame->ResPanel()));
  EXPECT_EQ(frame->ResPanel()->height(), 26) << "nothing matched: the add-section bar remains";
}

TEST_F(DesignFrameTest, TheMenuTheStatusTheMaskAndTheTitleBar) {
  NewFrame();
  // With an empty library list, the About entry is the sole visible menu action, without
  // separators, and a label replaces the scroll area.
  frame->SetLibs({});
  const QList<QAction*> actions = frame->LibMenu()->actions();
  QStringList visible;
  for (QAction* a : actions)
    if (a->isVisible()) visible << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(visible, QStringList{Msg(TFeskMessageID::msgDesignSystemAbout)});
  EXPECT_TRUE(frame->NoResLabel()->isVisibleTo(frame));
  EXPECT_FALSE(frame->ScrollResource()->isVisibleTo(frame));

  frame->ShowStatus(QStringLiteral("failed"), true);
  EXPECT_TRUE(frame->StatusLabel()->styleSheet().contains(QStringLiteral("#ffff9555"), Qt::CaseInsensitive));
  frame->ShowStatus(QStringLiteral("fine"), false);
  EXPECT_TRUE(frame->StatusLabel()->styleSheet().contains(QStringLiteral("#ffa0a0a0"), Qt::CaseInsensitive));

  frame->SetLoaded(false);
  int gone = 0;
  TDesignSystemPluginManager::I().OnVisibleChanged = [&](bool) { ++gone; };
  // The close button's centre is translated into frame coordinates, so childAt can report which
  // widget a real click at that spot would reach.
  const QPoint closeAt = frame->CloseButton()->mapTo(frame, frame->CloseButton()->rect().center());
  QWidget* under = frame->childAt(closeAt);
  EXPECT_EQ(under, frame->Mask()) << "the mask lies over everything";
  QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, closeAt);
  EXPECT_EQ(gone, 0) << "the busy mask swallows clicks";
  frame->SetLoaded(true);

  // The title bar drags the frame; far left keeps 20 plus the close button visible, above stops at 0.
  frame->move(100, 100);
  QWidget* title = frame->TitleBar();
  QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
  // The move is built by hand because the left button has to be reported as held during the drag.
  // The target lies 2000 pixels to the left and above, far past both limits, so the clamping
  // decides where the frame ends up.
  QMouseEvent move(QEvent::MouseMove, QPointF(50 - 2000, 10 - 2000), title->mapToGlobal(QPointF(50 - 2000, 10 - 2000)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(title, &move);
  EXPECT_EQ(frame->x() + frame->width(), 20 + frame->CloseButton()->width());
  EXPECT_EQ(frame->y(), 0);
  QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
  // The position is stored in the options on release, and it is the clamped one, not the raw mouse
  // target.
  EXPECT_EQ(GetAppOption().Design().LastPosition, QPointF(frame->pos()));
}

TEST_F(DesignFrameTest, SwitchingTheEntityScrollsToTheTop) {
  NewFrame();
  auto lib = Library(60);
  frame->SetCurrentLib(lib.get());
  QScrollBar* bar = frame->ScrollResource()->verticalScrollBar();
  bar->setValue(bar->maximum());
  ASSERT_GT(bar->value(), 0);
  // Item 1 is the colour entry. The scroll bar has to be back at 0 right after the click,
  // otherwise the shorter colour list would open at the old offset.
  QTest::mouseClick(frame->EntityBar()->Items()[1], Qt::LeftButton);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(SectionNames(), (QStringList{QStringLiteral("Warm"), QStringLiteral("Cold")}));
}

}  // namespace
}  // namespace tavlo::test

namespace tavlo::test {
namespace {

// Scans the shipped tables for untranslated text. Whole lines are checked, key included. Kana
// belongs to other Unicode scripts than Han, so Japanese entries written in kana pass while any
// kanji fails.
TEST(DesignPanelTexts, NoEnglishOrJapaneseEntryOfTheDesignSystemHoldsAHanCharacter) {
  const QString root = QDir::cleanPath(FixturePath(QStringLiteral("../..")));
  for (const char* lang : {"en_US", "ja_JP"}) {
    QFile table(root + QStringLiteral("/resources/language/language_%1.property").arg(QString::fromLatin1(lang)));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly)) << lang;
    int entries = 0;
    for (const QString& line : QString::fromUtf8(table.readAll()).split(u'\n')) {
      if (!line.startsWith(QStringLiteral("DesignSystem"))) continue;
      ++entries;
      for (QChar c : line) EXPECT_FALSE(c.script() == QChar::Script_Han) << lang << " " << line.toStdString();
    }
    // Guards against an empty pass: if the key prefix changed, the loop would skip each line and
    // report nothing wrong.
    EXPECT_GT(entries, 30) << lang;
  }
}

}  // namespace
}  // namespace tavlo::test
