/*
 * Checks how preview settings, favourite colours and link sources travel between objects and XML
 * byte streams. The round trips fill a parameter object or an in-memory document, let its wrapper
 * write a stream and read that stream into a fresh object for comparison; other streams are
 * written by hand to pin down defaults, repeats and errors. For link sources the document itself
 * is the parameter object: the records hang on its pages, and when the stream cannot be used they
 * are rebuilt from the page XML in the document's store. That store must therefore be filled
 * before ReadParams is called.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/color_value.h"
#include "core/document_params.h"
#include "core/stored_values.h"
#include "document/com_link_sources.h"
#include "document/config_files.h"
#include "document/page_document.h"
#include "foundation/errors.h"
#include "foundation/xml_utils.h"
#include "container_test_support.h"
#include "memory_document.h"

namespace tavlo::test {
namespace {

// Flattens a page's records to text as source page/component/link type, such as S/C/cltComLink.
// Sorting makes two pages compare equal whatever order their records were created in.
QStringList SourceRecords(TFeskAbstractPage* page) {
  QStringList records;
  for (const auto& s : page->LinkSources().ComLinkSources())
    records.append(s->SourcePageID() + "/" + s->ComID() + "/" + EnumToStored(s->ComLinkType()));
  records.sort();
  return records;
}

// A page with a given ID that is not loaded, under any parent (also the trash).
TFeskPage* AddStoredPage(TFeskAbstractNode* parent, const QString& id, const QString& title) {
  auto* page = new TFeskPage(parent, id);
  page->SetTitle(title);
  parent->AddNode(page, false, false);
  return page;
}

// The component ID is the page's own ID plus a running number, so the records of one page all
// differ and none can be dropped as a repeat: 59 records end in 0 to 58.
void AddSources(TFeskAbstractPage* page, int count) {
  for (int i = 0; i < count; ++i) {
    TFeskComLinkSource* s = page->LinkSources().CreateComLinkSource();
    s->SetSourcePageID(QStringLiteral("SRC"));
    s->SetComID(page->ID() + QString::number(i));
  }
}

// Puts page XML with one linking component per target into the data store,
// where an opened project keeps the pages that are not loaded.
void StorePageWithLinks(MemoryDocument& doc, TFeskPage* page, const QStringList& targets) {
  // Component IDs follow the order of the targets, page ID plus -C0, -C1 and so on, and the
  // rebuild test expects exactly these IDs back.
  pugi::xml_document xml;
  pugi::xml_node controls = xml.append_child("zodido").append_child("controls");
  for (int i = 0; i < targets.size(); ++i) {
    pugi::xml_node c = controls.append_child("control");
    SetAttrStr(c, QStringLiteral("controlID"), page->ID() + "-C" + QString::number(i));
    SetAttrStr(c.append_child("links").append_child("link"), QStringLiteral("targetPageID"), targets[i]);
  }
  // The key is the page's path and not its ID, so the rebuild can find the XML of a page that is
  // not loaded.
  doc.store.AddResource(page->GetPath(), WritePageXml(xml));
}

TEST(ConfigFilesTest, PreviewRoundTripDefaultsAndChangeReports) {
  TFeskPreviewParam param;
  param.SetVersion("1.0");
  param.SetIsDisplayLink(true);
  param.SetIsDisplayComment(true);
  // Written as an unsigned decimal: 0xFF102030 is 4278190080 + 1056816 = 4279246896, the text
  // looked for below.
  param.SetBackgroundColor(0xFF102030);
  param.SetIsShowControllerPanel(false);
  param.SetIsShowPreviewTools(true);
  param.SetShellDrawMode(TShellDrawMode::SmWireframe);
  // The stream starts non-empty so that the startsWith check also shows that WriteParams replaces
  // the content instead of appending to it.
  QByteArray stream("old content that is replaced");
  TFeskPreviewParamWrapper(&param).WriteParams(stream);
  EXPECT_TRUE(stream.startsWith("\xEF\xBB\xBF<previews version=\"1.0\">\n  <isDisplayLink>True</isDisplayLink>\n"))
      << stream.toStdString();
  EXPECT_TRUE(stream.contains("<backgroundColor>4279246896</backgroundColor>"));

  TFeskPreviewParam back;
  int changes = 0;
  back.OnChange = [&](TFeskPreviewParam*) { ++changes; };
  TFeskPreviewParamWrapper(&back).ReadParams(&stream);
  EXPECT_TRUE(back.IsEqual(param));
  EXPECT_GT(changes, 0);

  // Missing elements read as their defaults: both panels shown.
  const QByteArray empty("<previews version=\"9.9\"/>");
  TFeskPreviewParamWrapper(&back).ReadParams(&empty);
  // The object still holds the values of the first read, with links displayed and the controller
  // panel hidden, so these checks show that a missing element resets its field rather than leaving
  // it alone. Version 9.9 is no error here.
  EXPECT_FALSE(back.IsDisplayLink());
  EXPECT_TRUE(back.IsShowControllerPanel());
  EXPECT_TRUE(back.IsShowPreviewTools());
  EXPECT_EQ(back.ShellDrawMode(), TShellDrawMode::SmNormal);

  // The closing tag does not match the open element, so the parse fails and surfaces as
  // EOlvarError instead of reading as default settings.
  const QByteArray broken("<previews><isDisplayLink>True</previews>");
  EXPECT_THROW(TFeskPreviewParamWrapper(&back).ReadParams(&broken), EOlvarError);
}

TEST(ConfigFilesTest, ColorsRoundTripAndRefuseNonIntegerColours) {
  TFeskColorParams params;
  params.SetVersion("1.0");
  auto solid = std::make_unique<TColorValue>();
  solid->Color = 0xFFFFFFFF;
  params.AddFavoriteColor(std::move(solid));
  auto gradient = std::make_unique<TColorValue>();
  gradient->Color = 0x80FF0000;
  gradient->FillKind = TColorFillKind::ftGradient;
  // 0.25 and 0.75 are exact in binary, so they print short and read back as equal floats.
  gradient->Gradient = {0xFF000000, 0xFF00FF00, 0.25f, 0.75f, 90};
  params.AddFavoriteColor(std::move(gradient));
  QByteArray stream;
  TFeskColorParamWrapper(&params).WriteParams(stream);
  EXPECT_TRUE(stream.contains("<favoriteColor color=\"4294967295\" fillKind=\"ftSolid\">")) << stream.toStdString();
  EXPECT_TRUE(stream.contains("startRatio=\"0.25\" endRatio=\"0.75\" angle=\"90\""));

  TFeskColorParams back;
  TFeskColorParamWrapper(&back).ReadParams(&stream);
  EXPECT_EQ(back.Version(), "1.0");
  EXPECT_TRUE(back.IsEqual(params)) << stream.toStdString();

  // Any child counts; a missing gradient keeps the default one; a missing colour is 0.
  const QByteArray loose("<colors><other fillKind=\"ftGradient\"/><favoriteColor color=\"-1\"/></colors>");
  TFeskColorParamWrapper(&back).ReadParams(&loose);
  EXPECT_EQ(back.Version(), "");
  // The object already held two colours from the earlier read. Two here, not four, means that
  // reading replaces the list.
  ASSERT_EQ(back.FavoriteColors().size(), 2u);
  EXPECT_EQ(back.FavoriteColors()[0]->Color, 0u);
  EXPECT_EQ(back.FavoriteColors()[0]->FillKind, TColorFillKind::ftGradient);
  // A negative number is accepted and wraps: -1 gives the same 0xFFFFFFFF as 4294967295 does.
  EXPECT_EQ(back.FavoriteColors()[1]->Color, 0xFFFFFFFFu);

  const QByteArray bad("<colors version=\"1.0\"><favoriteColor color=\"red\"/></colors>");
  EXPECT_THROW(TFeskColorParamWrapper(&back).ReadParams(&bad), EConvertError);
}

TEST(ConfigFilesTest, LinkSourcesAreNotStoredAboveThirtyPerPage) {
  // The limit counts over the whole document: two pages allow 2 x 30 = 60 records. They are spread
  // 59 to 1, so at 60 page A alone is far above thirty and the write still succeeds, while one
  // record more is refused.
  for (const int total : {60, 61}) {
    SCOPED_TRACE(total);
    MemoryDocument doc;
    TFeskPage* a = doc.AddPage(doc.GetMainModule(), "A");
    TFeskPage* b = doc.AddPage(doc.GetMainModule(), "B");
    AddSources(a, total - 1);
    AddSources(b, 1);
    QByteArray stream("before");
    if (total == 60) {
      TFeskComLinkSourceWrapper(&doc).WriteParams(stream);
      EXPECT_TRUE(stream.startsWith("\xEF\xBB\xBF<LinkSources version=\"1.02\">"));
      MemoryDocument back;
      // The file names pages by ID, so the receiving document needs pages with the same IDs before
      // the read; records of an unknown page would be skipped.
      TFeskPage* a2 = AddStoredPage(back.GetMainModule(), a->ID(), "A");
      TFeskPage* b2 = AddStoredPage(back.GetMainModule(), b->ID(), "B");
      TFeskComLinkSourceWrapper(&back).ReadParams(&stream);
      EXPECT_EQ(SourceRecords(a2), SourceRecords(a));
      EXPECT_EQ(SourceRecords(b2), SourceRecords(b));
      EXPECT_EQ(SourceRecords(a2).size(), 59);
    } else {
      EXPECT_EQ(RaisedMessage<EIngoreInfoError>([&] { TFeskComLinkSourceWrapper(&doc).WriteParams(stream); }),
                "trigger raise exception not save com link source.");
      // The refusal leaves the stream untouched, so the earlier content survives whole.
      EXPECT_EQ(stream, "before");
    }
  }
}

TEST(ConfigFilesTest, OldMissingOrBrokenLinkFilesAreRebuiltFromPages) {
  const QByteArray old("<LinkSources version=\"1.0\"><page ID=\"X\"/></LinkSources>");
  const QByteArray broken("<LinkSources version=\"1.02\"><page");
  // Null stands for no file at all, the second stream has version 1.0 instead of 1.02, and the
  // third breaks off within a tag. All three must lead to the same rebuilt records.
  for (const QByteArray* stream : {static_cast<const QByteArray*>(nullptr), &old, &broken}) {
    MemoryDocument doc;
    TFeskPage* home = AddStoredPage(doc.GetMainModule(), "HOME", "Home");
    TFeskPage* detail = AddStoredPage(doc.GetMainModule(), "DETAIL", "Detail");
    TFeskPage* binned = AddStoredPage(doc.GetTrashModule(), "BINNED", "Binned");
    // Two links to one page count twice because they sit in different components, C0 and C1. The
    // third target exists nowhere and gives neither a record nor an error.
    StorePageWithLinks(doc, home, {detail->ID(), detail->ID(), "NOT-A-PAGE"});
    StorePageWithLinks(doc, detail, {home->ID()});
    StorePageWithLinks(doc, binned, {home->ID()});
    TFeskComLinkSourceWrapper(&doc).ReadParams(stream);
    EXPECT_EQ(SourceRecords(detail), (QStringList{home->ID() + "/" + home->ID() + "-C0/cltPageLink",
                                                  home->ID() + "/" + home->ID() + "-C1/cltPageLink"}));
    // A page in the trash counts as a source too. The expected list is in sorted order, BINNED
    // before DETAIL, to match SourceRecords.
    EXPECT_EQ(SourceRecords(home), (QStringList{binned->ID() + "/" + binned->ID() + "-C0/cltPageLink",
                                                detail->ID() + "/" + detail->ID() + "-C0/cltPageLink"}));
  }

  // A current file is taken as it is: unknown IDs skipped, repeats cleaned.
  MemoryDocument doc;
  TFeskPage* home = AddStoredPage(doc.GetMainModule(), "HOME", "Home");
  TFeskMasterPage* master = doc.AddMaster("M");
  const QByteArray current = QStringLiteral(R"x(<LinkSources version="1.02">
  <page ID="%1"><linkSource sourcePageID="S" comID="C" comLinkType="cltComLink"/>
    <linkSource sourcePageID="S" comID="C"/></page>
  <page ID="%2"><any sourcePageID="T" comID="D"/></page>
  <page ID="NOWHERE"><linkSource sourcePageID="U" comID="E"/></page>
</LinkSources>)x")
                                 .arg(home->ID(), master->ID())
                                 .toUtf8();
  TFeskComLinkSourceWrapper(&doc).ReadParams(&current);
  // The two entries for S and C differ in type, since a missing comLinkType reads as cltPageLink,
  // yet only the first remains. A repeat is thus told by source page and component, not by type.
  EXPECT_EQ(SourceRecords(home), QStringList{"S/C/cltComLink"});
  // The child is called any, so the element name does not matter, and a master page takes records
  // like an ordinary page.
  EXPECT_EQ(SourceRecords(master), QStringList{"T/D/cltPageLink"});
  EXPECT_FALSE(home->IsLoaded()) << "a current file needs no page loaded";
}

}  // namespace
}  // namespace tavlo::test
