// Hand-written pages of every built kind, loaded into a page's root group and
// written back: the bytes equal the ones the program wrote before its load
// path was made faster (recorded in tests/fixtures/components/written/ under
// the page's file name), and loading what was written writes the same bytes
// again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUuid>
#include <sstream>

#include "page_kinds_test_support.h"
#include "components/base/fesk_group.h"
#include "components/basic/basic_kinds.h"
#include "components/data/data_kinds.h"
#include "components/layout/layout_kinds.h"
#include "components/mobile/mobile_kinds.h"
#include "components/web/web_kinds.h"
#include "document/page_document.h"
#include "foundation/sys_utils.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

const QString kFixtureMasterID = QStringLiteral("5E0C1F2A-7B3D-4C8E-9A61-0D2F3B4C5D6E");

// The controls element of a stored page, master or bare list.
pugi::xml_node ControlsOf(const pugi::xml_document& stored) {
  const pugi::xml_node top = stored.document_element();
  if (const pugi::xml_node controls = top.child("controls")) return controls;
  return top;
}

std::string Text(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

class PageBytesTest : public PageKindsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  PageBytesTest() {
    // Every family the program registers.
    RegisterBasicKinds(FeskFactory());
    RegisterDataKinds(FeskFactory());
    RegisterWebKinds(FeskFactory());
    RegisterLayoutKinds(FeskFactory());
    RegisterMobileKinds(FeskFactory());
    // The master the stored page refers to, under its stored ID.
    SetGUIDSource([] { return QUuid(kFixtureMasterID); });
    TFeskMasterPage* master = document->AddMaster(QStringLiteral("Header"));
    // New identities (of a master instance's children) in a fixed sequence.
    SetGUIDSource([this] { return QUuid(QStringLiteral("00000000-0000-4000-9000-%1").arg(++guids, 12, 10, QChar('0'))); });
    master->GetMasterDocument()->LoadFromStream(
        ReadFileBytes(FixturePath(QStringLiteral("components/round_trip_master.xml"))));
  }
  ~PageBytesTest() override { SetGUIDSource({}); }

  // The page written after loading the controls into a new root group.
  std::string LoadAndWrite(const pugi::xml_node& controls) {
    guids = 0;
    root = std::make_unique<TFeskRootGroup>(nullptr, &worker);
    root->AfterConstruction();
    root->SetSize(QSizeF(1200, 1000));
    worker.rootGroup = root.get();
    worker.activeGroup = root.get();
    pugi::xml_document copy;
    const pugi::xml_node list = copy.append_copy(controls);
    root->SetIsStopZOrdeChangedNotify(true);
    root->CreateComItemsByXMLNode(list, nullptr, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
    root->SetIsStopZOrdeChangedNotify(false);
    pugi::xml_document out;
    root->PropertyToXML(out.append_child("control"));
    return Text(out.document_element());
  }

  int guids = 0;
};

TEST_P(PageBytesTest, WrittenBackByteForByte) {
  const QString path = QString::fromLatin1(GetParam());
  const QString name = path.section(QLatin1Char('/'), -1);
  pugi::xml_document stored;
  const QByteArray bytes = ReadFileBytes(FixturePath(path));
  ASSERT_TRUE(stored.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  const std::string written = LoadAndWrite(ControlsOf(stored));

  const QByteArray expected = ReadFileBytes(FixturePath(QStringLiteral("components/written/") + name));
  if (written != expected.toStdString()) {
    // Kept for a look at the difference.
    QFile actual(test::OutputFolder() + QStringLiteral("/written-") + name);
    if (actual.open(QIODevice::WriteOnly)) actual.write(written.data(), static_cast<qint64>(written.size()));
    ADD_FAILURE() << name.toStdString() << " written differently; see " << actual.fileName().toStdString();
  }

  // What was written loads and writes itself again unchanged.
  pugi::xml_document again;
  ASSERT_TRUE(again.load_buffer(written.data(), written.size()));
  EXPECT_EQ(LoadAndWrite(again.document_element().child("groupChildrenDescriptors")), written) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PageBytesTest,
                         ::testing::Values("components/base_controls.xml", "components/basic_kinds_page.xml",
                                           "components/round_trip_page.xml", "components/shape_picture_page.xml",
                                           "components/data_kinds_page.xml", "components/drawing_kinds_page.xml",
                                           "components/faded_shapes_page.xml", "components/icon_kinds_page.xml",
                                           "components/mobile_bar_kinds_page.xml",
                                           "components/mobile_control_kinds_page.xml",
                                           "components/more_kinds_page.xml", "components/web_item_kinds_page.xml",
                                           "components/web_picture_kinds_page.xml",
                                           "containers/all_containers_page.xml"));

}  // namespace
}  // namespace tavlo::test
