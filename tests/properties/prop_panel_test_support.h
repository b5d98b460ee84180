#pragma once

// The component fixture with the property-name table, the display texts of
// the published enumerations, a registered editor stand-in and a recorder of
// the builder's change reports.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "components/component_test_support.h"
#include "core/enum_display_texts.h"
#include "core/prop_map.h"
#include "fake_prop_components.h"
#include "foundation/enum_str_manager.h"
#include "properties/prop_layout.h"
#include "properties/property_value_builder.h"
#include "support/fake_property_editor_host.h"
#include "toolkit/dialog_form.h"

namespace tavlo::test {

struct PropReport {
  QString name;
  QVariant value;
  IUndoValuePtr undo;
  bool isUpdateSelection = false;
};

class PropPanelTest : public ComponentTest {
 protected:
  static void SetUpTestSuite() {
    ComponentTest::SetUpTestSuite();
    RegisterCoreEnumTexts(EnumStrManager());
    RegisterFakePropEnums();
    EnumStrManager().RegisterEnumStrings();
    TPropMap::Rebuild();
  }
  static void TearDownTestSuite() {
    TPropMap::Finalise();
    ComponentTest::TearDownTestSuite();
  }

  // A component of the kind, kept by the fixture, at the given bounds.
  template <typename T = TFeskComponent>
  T* Add(const QString& typeID, QRectF bounds = QRectF(10, 10, 20, 20)) {
    auto com = Make<T>(typeID);
    com->SetPoisition(static_cast<float>(bounds.x()), static_cast<float>(bounds.y()));
    com->SetSize(bounds.size());
    T* raw = com.get();
    coms_.push_back(std::move(com));
    return raw;
  }

  void Record() {
    builder.OnPropertyValueChange = [this](QObject*, const QString& name, const QVariant& value, TFeskComState*,
                                           IUndoValuePtr undo, bool isUpdateSelection) {
      reports << PropReport{name, value, std::move(undo), isUpdateSelection};
    };
  }

  // Builds the properties of the components and makes and fills the editor of
  // one of them in a row of its own.
  QWidget* FillEditor(const QList<TFeskComponent*>& list, const QString& name) {
    for (const auto& row : rows_) row->SetPropObject(nullptr);  // as a panel's load does
    builder.ClearPropObjects();
    builder.SetCurrentComList(list);
    builder.BuildComPropjects();
    rows_.push_back(std::make_unique<TPropLayout>());
    TPropLayout* row = rows_.back().get();
    row->resize(300, 22);
    QWidget* editor = builder.CreatePropControl(row, name);
    TFeskPropObject* obj = builder.FindPropObject(name);
    if (editor == nullptr || obj == nullptr) return nullptr;
    builder.AssignValueToPropControl(editor, obj);
    row->show();
    return editor;
  }

  // Runs call; the modal alert it opens is read and closed.
  static QString RunWithAlert(const std::function<void()>& call) {
    QString text;
    QObject scope;  // a timer that never fired goes with it, not into a later test
    QTimer::singleShot(0, &scope, [&text] {
      auto* dialog = qobject_cast<TFrm_Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1Char('\n'))) text = label->text();
      }
      dialog->SetFormCanClose(true);
      dialog->done(1);
    });
    call();
    return text;
  }

  FakePropertyEditorHost host;
  QList<PropReport> reports;
  TPropertyValueBuidler builder;

 private:
  // Rows and components go before the builder whose objects they show.
  std::vector<std::unique_ptr<TFeskComponent>> coms_;
  std::vector<std::unique_ptr<TPropLayout>> rows_;
};

}  // namespace tavlo::test
