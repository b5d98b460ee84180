/*
 * Gives the table tests a fixture that builds one set of services on first use and lets them be
 * filled, merged and inspected in a few calls. T() makes the services over the fixture's recording
 * table, and Sized, SetTexts, Merge, Bounds and CellCount work through it, so they share one grid
 * until TearDown. SetUp installs the font families before any service is made, and TearDown drops
 * the services before it clears the fonts. LoadControl parses a stored control element for the
 * tests that read one.
 */
#pragma once

// One table as the component will hold it (property, selector and command
// services over one facade) with a recording table, two installed font
// families and the English texts.

#include <QFile>
#include <pugixml.hpp>

#include "components/component_test_support.h"
#include "components/data/table/matrix_cells_map.h"
#include "components/data/table/table_commands.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_services.h"
#include "components/data/table/table_utils.h"
#include "foundation/font_manager.h"
#include "foundation/ui_services.h"
#include "support/fake_table.h"
#include "support/test_environment.h"

namespace tavlo::test {

// "Sans" (the system's default family, whatever its name) and "Serif".
class TableFontFamilies : public TFamilyLoader {
 public:
  QString GetDefaultFamily() override { return GetSysDefaultFontFamily(); }
  void GetAvailableFontFamilies(QStringList& AList) override {
    AList << GetSysDefaultFontFamily() << QStringLiteral("Serif");
  }
  void GetAvailableFamilyMembers(const QString& AFamily, std::vector<std::unique_ptr<TFontInfo>>& AList) override {
    // A regular face at 400 and a bold one at 700, so a stored weight of "Bold" has a face in both
    // families.
    AddFace(AList, AFamily, AFamily, QStringLiteral("Regular"), 400, false);
    AddFace(AList, AFamily, AFamily + QStringLiteral(" Bold"), QStringLiteral("Bold"), 700, false);
  }
};

// The services of one table, made in the component's order.
struct TableServices {
  explicit TableServices(ITable* table)
      : property(std::make_unique<TPropertyService>()),
        selector(std::make_unique<TSelectorService>(property.get())),
        commands(std::make_unique<TCommandService>(property.get(), table)) {
    // The selector and the commands are built from the property service, so it can be told of them
    // only once all three exist.
    property->SetService(selector.get(), commands.get());
  }
  // Members are initialised in the order declared here. The property service must stay first,
  // because the other two take its pointer.
  std::unique_ptr<TPropertyService> property;
  std::unique_ptr<TSelectorService> selector;
  std::unique_ptr<TCommandService> commands;

  TDataDaoFacade& facade() const { return *property->DataDaoFacade(); }
  TCellWrapper* cell(int r, int c) const { return facade().GetCell(r, c); }
  TTableData& table() const { return *facade().GetTableData(); }
};

class TableTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    GetFontManager().SetLoaderFactory([] { return std::make_unique<TableFontFamilies>(); });
    GetFontManager().Load();
    ResetEditService();
  }
  void TearDown() override {
    ResetEditService();
    services.reset();
    GetFontManager().SetLoaderFactory({});
    GetFontManager().Clear();
    ComponentTest::TearDown();
  }

  TableServices& T() {
    if (!services) services = std::make_unique<TableServices>(&table);
    return *services;
  }
  // A fresh table of rows x cols slots (rows of 30, columns of 100), no merges.
  TableServices& Sized(int rows, int cols) {
    pugi::xml_document doc;
    pugi::xml_node control = doc.append_child("control");
    pugi::xml_node r = control.append_child("rows");
    for (int i = 0; i < rows; ++i) r.append_child("row").append_attribute("height").set_value("30");
    pugi::xml_node c = control.append_child("cols");
    for (int i = 0; i < cols; ++i) c.append_child("col").append_attribute("width").set_value("100");
    // The element holds sizes but no cells, so the read gives each slot a default cell.
    T().property->ReadFromXML(control);
    return T();
  }
  // The texts of the slots, row by row.
  void SetTexts(const QStringList& texts) {
    // Counts slots, not cells: a cell merged over two slots is set twice and the later text is the
    // last one given. Slots beyond the list are left alone.
    int i = 0;
    for (int r = 0; r < T().table().FRowCount; ++r) {
      for (int c = 0; c < T().table().FColCount; ++c) {
        TCellWrapper* cell = T().cell(r, c);
        if (cell != nullptr && i < texts.size()) cell->SetText(texts[i]);
        ++i;
      }
    }
  }
  // Merges the slots of rows r0..r1 and columns c0..c1.
  bool Merge(int r0, int c0, int r1, int c1, bool joinTexts = true) {
    TComboCellCommand* cmd = T().commands->ComboCellCommand();
    // IndexRect takes the column before the row, the other way round from Merge's own parameters.
    T().facade().GetCellsByIndexBounds(IndexRect(c0, r0, c1, r1), cmd->MultiCellList);
    cmd->IsComboText = joinTexts;
    return cmd->Execute();
  }
  QRect Bounds(int r, int c) { return T().cell(r, c)->GetIndexBounds(); }
  int CellCount() {
    T().facade().GetTableCells(all);
    return static_cast<int>(all.size());
  }

  FakeTable table;
  std::unique_ptr<TableServices> services;
  QList<TCellWrapper*> all;
};

// The returned node is a handle into doc, so doc must outlive it. A file that can't be opened or
// parsed is reported as a failure, but the call still returns.
inline pugi::xml_node LoadControl(pugi::xml_document& doc, const QString& fixture) {
  QFile file(FixturePath(fixture));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fixture.toStdString();
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  return doc.child("control");
}

}  // namespace tavlo::test
