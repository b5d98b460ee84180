// Hand-written pages of every built kind, loaded into a page's root group and
// written back: the bytes equal the ones the program wrote before its load
// path was made faster (recorded in tests/fixtures/components/written/), and
// loading what was written writes the same bytes again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUuid>
#include <sstream>

#include "page_kinds_test_support.h"
#include "components/base/fesk_group.h"
#include "components/basic/basic_kinds.h"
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
    RegisterBasicKinds(FeskFactory());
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
  const QString name = QString::fromLatin1(GetParam());
  pugi::xml_document stored;
  const QByteArray bytes = ReadFileBytes(FixturePath(QStringLiteral("components/") + name));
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
                         ::testing::Values("base_controls.xml", "basic_kinds_page.xml", "round_trip_page.xml",
                                           "shape_picture_page.xml"));

}  // namespace
}  // namespace tavlo::test
