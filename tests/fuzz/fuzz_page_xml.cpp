// Page and master XML as the editor reads them: every accessor, the valid
// rectangle and the traversals, then the font rules that rewrite every control.
#include "document/page_document.h"
#include "foundation/errors.h"
#include "fuzz_driver.h"

using namespace tavlo;

void FuzzSetUp() {}

void FuzzOne(const QByteArray& AData) {
  TFeskPageDocument page;
  page.LoadFromStream(AData);
  (void)page.GetPageVersion();
  (void)page.GetFeskPlatform();
  (void)page.GetScreenOrientation();
  (void)page.GetDefaultPageSize();
  (void)page.GetPageSize();
  (void)page.GetMobilePageRatio();
  (void)page.GetClipArea();
  (void)page.GetComponentCount();
  (void)page.GetComsCoumt();
  (void)page.GetFontFamily();
  (void)page.GetRemark();
  (void)page.GetGuideLineValueList();
  (void)page.GetValidRectWithXML();
  (void)page.GetAllRefMasterID();
  (void)page.GetMasterReference();
  (void)page.GetAllComIds();
  page.TraversalAllLink([](const QString&, pugi::xml_node) {});
  try {
    (void)page.GetBackgroundColor();  // a colour that is not a number raises
    (void)page.GetFontSize();
  } catch (const Exception&) {
  }
  page.SetFontSize(0);
  page.SetFontFamily(QStringLiteral("Arial"));
  QByteArray out;
  page.SaveToStream(out);

  TFeskMasterDocument master;
  master.LoadFromStream(AData);
  (void)master.GetMasterCtrlData();
  master.TraversalAllLink([](const QString&, pugi::xml_node) {});
  master.LoadFromXml(QString::fromUtf8(AData));
}
