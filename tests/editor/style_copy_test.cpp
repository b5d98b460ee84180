// Style copying and icons onto the selection in the real page editor: one
// undo step each, the written controls back byte for byte after undo.

#include <gtest/gtest.h>

#include <QImage>

#include "app/modal_recorder.h"
#include "components/basic/icon_kind.h"
#include "core/asset_data.h"
#include "core/prop_map.h"
#include "core/published_props.h"
#include "core/undo_manager.h"
#include "document/page_upgrade_environment.h"
#include "foundation/message_strs.h"
#include "page_load_test_support.h"
#include "support/control_xml.h"

namespace tavlo::test {
namespace {

// Takes the id before the type, the other way round from ControlXml, so the calls below read by
// id.
inline QString StyleControl(const char* id, const char* type, int z, int x, int y, int w = 100, int h = 60) {
  return ControlXml(type, id, z, x, y, w, h);
}

// The style values the source is given, by property name.
const QList<QPair<QString, QVariant>>& SourceStyle() {
  // Built once and shared by all callers. The tests use the table for its names and compare
  // targets with what the source reports, so a setter may store a value in another form.
  static const QList<QPair<QString, QVariant>> style{
      {QStringLiteral("Color"), QVariant::fromValue<quint32>(0xFF336699u)},
      {QStringLiteral("BorderColor"), QVariant::fromValue<quint32>(0xFF112233u)},
      {QStringLiteral("Radius"), QStringLiteral("12")},
      {QStringLiteral("TextSize"), 21},
      {QStringLiteral("TextColor"), QVariant::fromValue<quint32>(0xFFAA0000u)},
      {QStringLiteral("TextFontFamily"), QStringLiteral("Serif")},
  };
  return style;
}

// Loads a page of six controls in the page editor, with src carrying the style and the others
// serving as targets. Every test starts with an empty undo history, so Steps() counts only what
// the test itself did.
class StyleCopyTest : public PageEditorTest {
 protected:
  void SetUp() override {
    PageEditorTest::SetUp();
    TPropMap::Initialise();
    TPropMap::Rebuild();
    // The shape is deliberately smaller than src, 40 x 30 against 100 x 60, so a pasted style that
    // also carried the size over would show.
    page = AddPage(QStringLiteral("P1"), StyleControl("src", "Shape", 0, 10, 10) + StyleControl("shape", "Shape", 1, 200, 10, 40, 30) +
                                             StyleControl("button", "Button", 2, 10, 200) +
                                             StyleControl("label", "Label", 3, 200, 200) +
                                             StyleControl("icon", "Icon", 4, 400, 10, 40, 40) +
                                             StyleControl("old", "IconButton", 5, 400, 200));
    // A fatal failure here ends SetUp and googletest skips the test body, so no test runs on a
    // page that did not load. TearDown still runs.
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    for (const auto& [name, value] : SourceStyle()) Com("src")->SetComponentPropValue(name, value);
    // A label of fixed size: an auto-sized one follows its font (see README).
    Com("label")->SetComponentPropValue(QStringLiteral("IsAutoSize"), false);
    // Drops anything the property writes above may have recorded.
    worker.GetUndoManager()->CurrentPage()->Clear();
  }

  void TearDown() override {
    // Undone in reverse order of SetUp: the property map goes before the editor it was built on
    // top of.
    TPropMap::Finalise();
    PageEditorTest::TearDown();
  }

  // Searches anew on each call, so it keeps working after an undo or a delete; it gives null once
  // the control is gone.
  TFeskComponent* Com(const char* id) { return Root()->GetComByID(QString::fromLatin1(id), false); }
  // Replaces the selection instead of adding to it. The ids must exist, since the lookup result is
  // passed on unchecked.
  void Select(std::initializer_list<const char*> ids) {
    TFeskGroup* group = worker.GetActiveGroup();
    group->SelNone(false);
    for (const char* id : ids) group->AddComToSelItems(Com(id));
  }
  // The controls are written to the page first; reading the stored text alone would miss edits
  // made since the last save.
  std::string Saved() {
    worker.SavePageComsData(false);
    return StoredControls(page);
  }
  int Steps() { return worker.GetUndoManager()->CurrentPage()->Header(); }
  // An invalid QVariant stands for a property the control does not publish. The lists built from
  // it thus keep the same length and order for every control, and absent compares equal to absent.
  static QVariant Value(TFeskComponent* com, const QString& name) {
    return FindPublishedProperty(*com->metaObject(), name).isValid() ? com->GetComponentPropValue(name) : QVariant();
  }

  TFeskPage* page = nullptr;
};

TEST_F(StyleCopyTest, APastedStyleGoesToEachTargetAsItPublishesItKeepingPlacesAndTextsInOneUndoStep) {
  Select({"src"});
  ASSERT_TRUE(worker.CopyComToClipboard());
  const char* targets[] = {"shape", "button", "label"};
  QMap<QString, QList<QVariant>> kept;
  for (const char* id : targets) {
    for (const char* name : {"X", "Y", "Width", "Height", "Text", "Caption", "MultilineText"})
      kept[QString::fromLatin1(id)] << Value(Com(id), QString::fromLatin1(name));
  }
  const std::string before = Saved();
  // The source is part of the selection too, so the paste has to cope with meeting its own source
  // among the targets.
  Select({"shape", "button", "label", "src"});
  worker.PasteComStyleFromCurrent();
  EXPECT_EQ(Steps(), 1);
  int taken = 0;
  for (const char* id : targets) {
    SCOPED_TRACE(id);
    TFeskComponent* target = Com(id);
    for (const auto& [name, value] : SourceStyle()) {
      // A target takes only what it publishes and what the property map allows for style copying;
      // other names are no failure.
      if (!FindPublishedProperty(*target->metaObject(), name).isValid() || !TPropMap::GetIsSupportStyleCopy(name))
        continue;
      EXPECT_EQ(target->GetComponentPropValue(name), Com("src")->GetComponentPropValue(name)) << name.toStdString();
      ++taken;
    }
    QList<QVariant> now;
    for (const char* name : {"X", "Y", "Width", "Height", "Text", "Caption", "MultilineText"})
      now << Value(target, QString::fromLatin1(name));
    EXPECT_EQ(now, kept[QString::fromLatin1(id)]);
  }
  // Guards against a loop that skipped everything. Three targets with six names give at most 18
  // comparisons, of which at least 6 must have taken place.
  EXPECT_GE(taken, 6);
  // The rounded source's radius lands on the smaller shape after its size.
  EXPECT_EQ(Com("shape")->GetComponentPropValue(QStringLiteral("Radius")),
            Com("src")->GetComponentPropValue(QStringLiteral("Radius")));
  worker.GetUndoManager()->Undo();
  EXPECT_EQ(Saved(), before);
}

TEST_F(StyleCopyTest, NoSourceOrAFreedSourceOrOnlyTheSourceChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  // The cases share one page and run in this order. The deletion comes last because src does not
  // exist afterwards.
  const Case cases[] = {
      {"two copied", [&] { Select({"src", "shape"}); worker.CopyComToClipboard(); }},
      {"the source alone", [&] { Select({"src"}); worker.CopyComToClipboard(); }},
      {"source deleted",
       [&] {
         Select({"src"});
         worker.CopyComToClipboard();
         Root()->DeleteCom2(Com("src"), false, false, false);
         // Without this a step recorded by the deletion would be counted as if the paste had made
         // it.
         worker.GetUndoManager()->CurrentPage()->Clear();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    // Taken after prepare, so the comparison covers the paste alone and not the deletion.
    const std::string before = Saved();
    Select({"src"});
    // Applies to the last case only, where shape becomes the target because src is gone.
    if (Com("src") == nullptr) Select({"shape"});
    worker.PasteComStyleFromCurrent();
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Saved(), before);
  }
}

// Fixed answers with no font file behind them. The font name is what the test looks for in
// SvgData.
class GlyphAsset : public ISvgAssetData {
 public:
  QString GetURL() const override { return QStringLiteral("fonts/awesome.ttf"); }
  QString GetFontName() const override { return QStringLiteral("Awesome"); }
  qint32 GetFontCode() const override { return 0xF001; }
};

// The id is what ends up in IconData and is searched for there. The picture is made in memory on
// each call and filled completely, since a new QImage has undefined pixels.
class BitmapAsset : public IIconAssetData {
 public:
  QString GetURL() const override { return QStringLiteral("icons/star.png"); }
  QString GetID() const override { return QStringLiteral("star"); }
  QImage GetBitmap() override {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    return image;
  }
};

TEST_F(StyleCopyTest, AGlyphReplacesABitmapIconAndAlertsOnceForAnOldIconKindAndUndoBringsTheBitmapBack) {
  // The value of an icon without a bitmap, read before one is applied. Setting the glyph must
  // bring IconData back to exactly this.
  const QString noBitmap = Com("icon")->GetComponentPropValue(QStringLiteral("IconData")).toString();
  BitmapAsset bitmap;
  worker.ApplyBitmapIconAsset(bitmap, {Com("icon")});
  worker.GetUndoManager()->CurrentPage()->Clear();
  const std::string before = Saved();
  const QString bitmapIcon = Com("icon")->GetComponentPropValue(QStringLiteral("IconData")).toString();
  // If the bitmap had left IconData unchanged, the later check that the glyph clears it would
  // prove nothing.
  ASSERT_NE(bitmapIcon, noBitmap);

  // Has to exist before the asset is applied, so that the alert is recorded in shown.
  ModalRecorder modals;
  GlyphAsset glyph;
  worker.SetComsIconAsset(glyph, {Com("icon"), Com("old")});
  // Fatal on purpose: front() on an empty list is undefined.
  ASSERT_EQ(modals.shown.size(), 1);
  EXPECT_TRUE(modals.shown.front().contains(Com("old")->DisplayName()));
  EXPECT_TRUE(modals.shown.front().contains(Msg(TFeskMessageID::msgOldVersionIcon)));
  EXPECT_TRUE(Com("icon")->GetComponentPropValue(QStringLiteral("SvgData")).toString().contains(QStringLiteral("Awesome")));
  EXPECT_EQ(Com("icon")->GetComponentPropValue(QStringLiteral("IconData")).toString(), noBitmap);
  EXPECT_EQ(Steps(), 1);
  worker.GetUndoManager()->Undo();
  EXPECT_EQ(Com("icon")->GetComponentPropValue(QStringLiteral("IconData")).toString(), bitmapIcon);
  EXPECT_EQ(Saved(), before);
}

TEST_F(StyleCopyTest, ABitmapIconGoesOnlyToIconKindsAndWithoutOneRecordsNothing) {
  BitmapAsset bitmap;
  const std::string before = Saved();
  // Neither control is an icon kind, so not even an empty undo step may appear. As nothing
  // changes, before stays valid for the second half.
  worker.SetComsIconAsset(bitmap, {Com("shape"), Com("label")});
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(Saved(), before);

  // A mixed selection still makes one step: the icon takes the bitmap, and undoing that step
  // restores the whole page.
  worker.SetComsIconAsset(bitmap, {Com("icon"), Com("shape")});
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(Com("icon")->GetComponentPropValue(QStringLiteral("IconData")).toString().contains(QStringLiteral("star")));
  worker.GetUndoManager()->Undo();
  EXPECT_EQ(Saved(), before);
}

}  // namespace
}  // namespace tavlo::test
