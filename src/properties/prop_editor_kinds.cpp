/*
 * Makes the editor widgets of a property panel and shows component values in them. Create picks a
 * widget from the class name mapped to the property and wires its changes to ReportValue; Fill
 * later takes the value from the last selected component or the property's state, picks a branch
 * by type and binds the row to its property object. Handlers stay silent until that binding exists
 * and while FIsAssginValueDoing is set. Both halves share dynamic properties on the widgets, such
 * as tavloListMode and tavloRange, which tell a handler how to turn the widget's state back into a
 * value.
 */
#include "properties/prop_editor_kinds.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <cmath>

#include "components/base/fesk_component.h"
#include "components/basic/legacy_text_kinds.h"
#include "core/component_state.h"
#include "core/document_params.h"
#include "core/editor_records.h"
#include "core/prop_map.h"
#include "core/property_editor_host.h"
#include "core/published_props.h"
#include "core/page_worker_interfaces.h"
#include "core/range.h"
#include "document/abstract_document.h"
#include "document/page_tree.h"
#include "foundation/assertions.h"
#include "foundation/enum_str_manager.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "properties/colors_manager.h"
#include "properties/combo_box_tag_object.h"
#include "properties/combo_color_box.h"
#include "properties/font_selector.h"
#include "properties/icon_enum_group.h"
#include "properties/prop_layout.h"
#include "properties/prop_panel_base.h"
#include "properties/prop_spin_box.h"
#include "properties/property_value_builder.h"
#include "properties/rectangle_border_mode_selector.h"
#include "properties/set_prop_panel.h"
#include "toolkit/alert.h"
#include "toolkit/number_edits.h"
#include "toolkit/small_controls.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

const char kTextSizeItems[] = "8,9,10,11,12,13,14,16,18,20,24,28,32,40,60,72";
// The full text a text button holds; its caption shows the first line.
const char kFullText[] = "tavloFullText";
// The colour a colour box reported last.
const char kLastColor[] = "tavloLastColor";

void ShowTypeMismatch(const QObject& ACom, const QString& APropName, const QWidget& AControl) {
  TAlert::Ok(QStringLiteral("Property type and control do not match！\n\nCom classname: ") + ShortClassName(ACom) +
             QStringLiteral("\nPropname: ") + APropName + QStringLiteral("\nLControl classname: ") +
             ShortClassName(AControl));
}

[[noreturn]] void RaiseTypeMismatch(const QObject& ACom, const QString& APropName, const QWidget& AControl) {
  ShowTypeMismatch(ACom, APropName, AControl);
  throw Exception(QStringLiteral("Invalid class typecast"));
}

// The editor of the kind T, or the mismatch message and the error.
template <typename T>
T* Expect(const QObject& ACom, const QString& APropName, QWidget* AControl) {
  // qobject_cast also accepts derived classes. AControl must not be null, since the failure path
  // dereferences it; Fill checks that before any branch.
  T* control = qobject_cast<T*>(AControl);
  if (control == nullptr) RaiseTypeMismatch(ACom, APropName, *AControl);
  return control;
}

bool AsBoolean(const QVariant& AValue) {
  // QVariant::toBool would take any text but "", "0" and "false" as true; here only "True", in any
  // case, counts.
  if (AValue.typeId() == QMetaType::QString) return AValue.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
  return AValue.toBool();
}

QString FirstLineOrDots(const QString& AText) {
  return AText.isEmpty() ? QStringLiteral("...") : AText.section(QLatin1Char('\n'), 0, 0);
}

// Keeps an enumeration list's drop-down at least as wide as the box, and at
// least 140, whenever the box is resized outside a fill.
class TDropDownWidthKeeper : public QObject {
 public:
  // The box owns the keeper as its child, while the QPointer covers a builder deleted before the
  // box.
  TDropDownWidthKeeper(QComboBox* ABox, TPropertyValueBuidler* ABuilder) : QObject(ABox), FBuilder(ABuilder) {
    ABox->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && FBuilder != nullptr && !FBuilder->IsAssginValueDoing()) {
      auto* box = static_cast<QComboBox*>(watched);
      box->view()->setMinimumWidth(qMax(140, box->width()));
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<TPropertyValueBuidler> FBuilder;
};

}  // namespace

QString ShortClassName(const QObject& AObject) {
  const QString name = QString::fromLatin1(AObject.metaObject()->className());
  const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
  return scope < 0 ? name : name.mid(scope + 2);
}

bool IsBorderPicker(const QWidget* AControl) {
  return qobject_cast<const TRectangleBorderModeSelector*>(AControl) != nullptr;
}

// Enumerations and bool are not in the list, but a colour stored as a number can pass, so Fill has
// to test for colours before it asks this.
bool IsNumberProperty(const QMetaProperty& AProp) {
  switch (AProp.metaType().id()) {
    case QMetaType::Float: case QMetaType::Double: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::UChar: case QMetaType::SChar: case QMetaType::Char:
      return true;
    default:
      return false;
  }
}

// The project whose page the component is on.
TFeskAbstractDocument* ProjectOf(TFeskComponent& ACom) {
  // A component without a layer, or a layer without a page, has no project, and null is returned.
  IPageWorkerLayer* layer = ACom.PageLayer();
  TFeskPage* page = layer != nullptr ? layer->GetCurrentPage() : nullptr;
  return page != nullptr ? page->GetDocument() : nullptr;
}

TColorValueList* ProjectFavoriteColors(TFeskComponent& ACom) {
  TFeskAbstractDocument* document = ProjectOf(ACom);
  return document != nullptr ? &document->ColorParams().FavoriteColors() : nullptr;
}

// ---- making ----

QWidget* TPropEditorFill::Create(TPropertyValueBuidler& B, TPropLayout* L, const QString& APropName) {
  // Names are matched without regard to case; a class name that none of the branches knows ends in
  // a null result.
  const QString cls = TPropMap::FindPropControlClassName(APropName);
  const auto is = [&cls](const char* name) { return cls.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  // Handlers outlive this call, so they copy a pointer. They can hold L as well, since the editor
  // is a child of the row.
  TPropertyValueBuidler* b = &B;
  // The row's property object at the time of an edit; null until a fill, and
  // while the builder fills editors (showing a value is no edit).
  const auto objOf = [L, b]() -> TFeskPropObject* { return b->FIsAssginValueDoing ? nullptr : L->PropObject(); };

  if (is("TButton")) {
    auto* button = new QPushButton(L);
    // With b as the context object, Qt drops the connection when the builder is destroyed.
    QObject::connect(button, &QPushButton::clicked, b, [b, button, objOf] {
      TFeskPropObject* obj = objOf();
      if (obj == nullptr) return;
      const QString text = TAlert::InputText(true, button->property(kFullText).toString(), QString(),
                                             MessageStrs()[TFeskMessageID::msgPleaseInput]);
      if (TAlert::ModalResult != modal::mrOk) return;
      // Stored in full, so the next click offers the whole text and not just the first line.
      button->setProperty(kFullText, text);
      button->setText(FirstLineOrDots(text));
      b->ReportValue(obj, text, nullptr);
    });
    L->SetEditor(button, TPropEditorAlign::paClient);
    return button;
  }
  if (is("TEdit")) {
    auto* edit = new QLineEdit(L);
    if (APropName == QLatin1String("ExternalURL")) edit->setMaxLength(256);
    // editingFinished also comes when the field merely loses focus, so an unchanged text is
    // dropped below. An invalid row value still counts as a change, because it would read as an
    // empty text too.
    QObject::connect(edit, &QLineEdit::editingFinished, b, [b, edit, objOf] {
      TFeskPropObject* obj = objOf();
      // One text report at a time; panels do not reload under it.
      if (obj == nullptr || b->FIsPropNotifyPageWorker) return;
      if (obj->Value().toString() == edit->text() && obj->Value().isValid()) return;
      b->FIsPropNotifyPageWorker = true;
      // The flag has to fall on the error path too, or later text edits would stop at the check
      // above.
      try {
        b->ReportValue(obj, edit->text(), nullptr);
      } catch (...) {
        b->FIsPropNotifyPageWorker = false;
        throw;
      }
      b->FIsPropNotifyPageWorker = false;
    });
    L->SetEditor(edit, TPropEditorAlign::paClient);
    return edit;
  }
  if (is("TCheckBox")) {
    auto* check = new QCheckBox(L);
    check->setChecked(false);
    check->resize(16, 16);
    // toggled also fires when Fill calls setChecked; objOf returns null while the builder fills,
    // which keeps that from being reported.
    QObject::connect(check, &QCheckBox::toggled, b, [b, objOf](bool checked) {
      TFeskPropObject* obj = objOf();
      if (obj != nullptr) b->ReportValue(obj, checked, nullptr);
    });
    L->SetEditor(check, TPropEditorAlign::paLeft);
    return check;
  }
  if (is("TLsComboBox")) {
    auto* box = new TLsComboBox(L);
    box->setObjectName(QStringLiteral("comboboxstyle"));
    new TDropDownWidthKeeper(box, b);
    QObject::connect(box, &QComboBox::currentIndexChanged, b, [b, box, objOf](int index) {
      TFeskPropObject* obj = objOf();
      if (obj == nullptr || index < 0) return;
      const QString name = obj->GetPropName();
      const QString mode = box->property("tavloListMode").toString();
      // The modes undo the shifts made by the fills: with SelectedIndex row 0 is the "none" entry
      // and gives -1, row 3 gives 2; with LegacySelectedIndex row 0 gives 1. Enumeration rows go
      // by their tag, because hidden values make row and ordinal differ.
      if (mode == QLatin1String("SelectedIndex")) {
        b->ReportValue(obj, index - 1, nullptr);
      } else if (mode == QLatin1String("LegacySelectedIndex")) {
        b->ReportValue(obj, index + 1, nullptr);
      } else if (mode == QLatin1String("FontWeightStyle")) {
        b->ReportValue(obj, box->itemText(index), nullptr);
      } else {
        b->ReportValue(obj, TaggedOrdinal(*box, index), nullptr);
      }
    });
    L->SetEditor(box, TPropEditorAlign::paClient);
    return box;
  }
  if (is("TLsComboColorBox")) {
    auto* box = new TLsComboColorBox(L);
    box->SetShowPicker(true);
    box->SetShowRecentColors(true);
    box->SetShowFavoriteolors(true);
    box->SetShowArrow(false);
    box->SetIsUseGradient(false);
    box->resize(44, 22);
    const auto report = [b, box, objOf](QObject*) {
      TFeskPropObject* obj = objOf();
      if (obj == nullptr) return;
      const TAlphaColor color = box->Color();
      // Both OnChanging and OnChanged end here, so a colour already reported while picking is not
      // sent again at the end. isValid() keeps a first colour of 0 from looking like a repeat.
      if (box->property(kLastColor).isValid() && box->property(kLastColor).toUInt() == color) return;
      // The components already hold the colours reported while picking, so
      // the previous ones travel with every report.
      auto undo = std::make_shared<TUndoValueImpl>(obj->GetPropName());
      for (const auto& prev : box->PrevColors()) undo->AddValue(static_cast<qint64>(prev->Color));
      box->setProperty(kLastColor, color);
      b->ReportValue(obj, static_cast<qint64>(color), undo);
    };
    box->OnChanging = report;
    box->OnChanged = report;
    box->OnExpandModeChange = [box](QObject*) { GlobalExpandModes() = box->ExpandModes(); };
    L->SetEditor(box, TPropEditorAlign::paLeft);
    return box;
  }
  if (is("TLsSpinBox")) {
    auto* spin = new TPropSpinBox(L);
    spin->setObjectName(QStringLiteral("spinbox1style"));
    spin->setDecimals(0);
    // Without keyboard tracking valueChanged waits for Enter, a step or the loss of focus, so
    // typing 120 does not report 1 and 12 on the way.
    spin->setKeyboardTracking(false);
    if (auto* edit = spin->findChild<QLineEdit*>()) edit->setMaxLength(7);
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, b, [b, spin, objOf](double value) {
      TFeskPropObject* obj = objOf();
      if (obj == nullptr) return;
      // PreValue is stored from a float, so the comparison is made in float; a double such as 0.1
      // would not equal its float copy.
      if (static_cast<float>(value) == spin->PreValue()) return;
      spin->SetPreValue(static_cast<float>(value));
      if (spin->property("tavloRange").toBool()) {
        TFeskComponent* last = b->LastCom();
        const QMetaProperty prop = FindPublishedProperty(*last->metaObject(), obj->GetPropName());
        auto* range = new TRange(last);  // lives with the component the editor reads it from
        // The component's range is copied first and Value is set last, so the old value cannot
        // overwrite the new one.
        range->CopyFrom(qobject_cast<TRange*>(PropertyObject(prop.read(last))));
        range->Value = static_cast<float>(value);
        b->ReportValue(obj, QVariant::fromValue(static_cast<QObject*>(range)), nullptr);
      } else {
        b->ReportValue(obj, static_cast<double>(static_cast<float>(value)), nullptr);
      }
    });
    L->SetEditor(spin, TPropEditorAlign::paClient);
    return spin;
  }
  if (is("TSetPropPanel")) {
    auto* panel = new TSetPropPanel(L);
    panel->OnValueChange = [b, panel, objOf](QObject*) {
      TFeskPropObject* obj = objOf();
      if (obj != nullptr) b->ReportValue(obj, panel->GetValue(), nullptr);
    };
    L->SetEditor(panel, TPropEditorAlign::paClient);
    return panel;
  }
  if (is("TNumberComboEdit")) {
    // TextSize is the one property this control is set up for; any other name gets no editor.
    if (APropName != QLatin1String("TextSize")) return nullptr;
    auto* combo = new TNumberComboEdit(L);
    combo->setObjectName(QStringLiteral("combobox1style"));
    const QStringList items = QString::fromLatin1(kTextSizeItems).split(QLatin1Char(','));
    combo->addItems(items);
    combo->setMaxVisibleItems(static_cast<int>(items.size()) + 1);
    combo->SetMinValue(8);
    combo->SetMaxValue(300);
    combo->SetNumberType(TNumValueType::Integer);
    combo->OnChange = [b, combo, objOf](QObject*) {
      TFeskPropObject* obj = objOf();
      if (obj == nullptr) return;
      combo->SetOldValue(combo->Value());
      b->ReportValue(obj, combo->Value(), nullptr);
    };
    L->SetEditor(combo, TPropEditorAlign::paClient);
    return combo;
  }
  if (is("TFontSelector")) {
    auto* selector = new TFontSelector(L);
    selector->SetData(SelectableFontFamilies());
    selector->OnChanged = [b, selector, objOf](QObject*) {
      TFeskPropObject* obj = objOf();
      if (obj == nullptr || selector->FontName().isEmpty()) return;
      b->ReportValue(obj, selector->FontName(), nullptr);
    };
    L->SetEditor(selector, TPropEditorAlign::paClient);
    return selector;
  }
  if (is("TIconEnumGroup")) {
    auto* group = new TIconEnumGroup(L);
    group->SetButtonSize(20);
    group->SetHoriGap(0);
    group->SetButtonBitmapSize(16);
    group->resize(400, 20);
    group->OnChange = [b, group, objOf](QObject*) {
      TFeskPropObject* obj = objOf();
      if (obj == nullptr) return;
      // The undo value starts without a name: WriteIconGroupSelection names it and adds each
      // component's old value before writing the new one. The components are therefore already
      // changed when ReportValue runs.
      auto undo = std::make_shared<TUndoValueImpl>();
      b->ReportValue(obj, WriteIconGroupSelection(*b, *group, obj->GetPropName(), undo.get()), undo);
    };
    L->SetEditor(group, TPropEditorAlign::paLeft);
    return group;
  }
  if (is("TRectangleBorderModeSelector")) {
    auto* picker = new TRectangleBorderModeSelector(L);
    picker->OnChange = [b, picker, objOf](QObject*) {
      TFeskPropObject* obj = objOf();
      if (obj == nullptr) return;
      // The enumeration is looked up at each edit, from the component that is last at that time.
      // The picker's bits become a set text in brackets, the reverse of what Fill does for
      // BorderMode.
      const TPublishedEnumInfo* info = FindPublishedEnum(
          FindPublishedProperty(*b->LastCom()->metaObject(), obj->GetPropName()).metaType());
      if (info == nullptr) return;
      const QString text = QLatin1Char('[') + PublishedEnumText(*info, info->FromOrdinalOrBits(picker->GetBorder())) +
                           QLatin1Char(']');
      // An empty undo value: the editor reads the previous values itself.
      b->ReportValue(obj, text, std::make_shared<TUndoValueImpl>());
    };
    L->SetEditor(picker, TPropEditorAlign::paLeft);
    return picker;
  }
  return nullptr;
}

// Writes the group's selection into the TIconEnum object of each selected component that has one,
// and returns the object held by the last component as a QObject pointer, null when no component
// is selected. AUndo may be null, in which case no old values are kept.
QVariant TPropEditorFill::WriteIconGroupSelection(TPropertyValueBuidler& B, const TIconEnumGroup& AGroup,
                                                  const QString& APropName, IUndoValue* AUndo) {
  QString setText;
  if (AGroup.DataTypeKind() == TIconEnumDataKind::tkSet) {
    QStringList pressed;
    for (const auto& [name, button] : AGroup.PropObjectList()) {
      if (button->IsChecked()) pressed << name;
    }
    setText = QLatin1Char('[') + pressed.join(QLatin1Char(',')) + QLatin1Char(']');
  }
  QObject* holder = nullptr;
  for (TFeskComponent* com : std::as_const(B.FComList)) {
    const QMetaProperty prop = FindPublishedProperty(*com->metaObject(), APropName);
    holder = PropertyObject(prop.read(com));
    auto* icon = qobject_cast<TIconEnum*>(holder);
    if (icon == nullptr) continue;
    // Read before the write below, since the undo value needs what the write replaces.
    const TIconEnumData data = IconEnumDataOf(*icon);
    if (AUndo != nullptr) {
      AUndo->SetPropName(data.PropName);
      AUndo->AddValue(data.Value);
    }
    if (data.Kind == TIconEnumDataKind::tkSet) {
      WritePublishedProperty(*icon, data.PropName, setText);
    } else if (AGroup.SelectedIndex() >= 0) {
      WritePublishedProperty(*icon, data.PropName, AGroup.SelectedIndex());
    }
  }
  return QVariant::fromValue(holder);
}

// ---- filling ----

void TPropEditorFill::Fill(TPropertyValueBuidler& B, QWidget* AControl, TFeskPropObject* AObj) {
  // The last selected component decides the property's type and editor. The setters below fire
  // signals wired in Create, so the builder must have FIsAssginValueDoing set around this call;
  // Fill does not set it itself.
  TFeskComponent* com = B.LastCom();
  if (com == nullptr || AControl == nullptr || AObj == nullptr) return;
  const QString name = AObj->GetPropName();
  const QMetaProperty prop = FindPublishedProperty(*com->metaObject(), name);
  const TFeskComState* state = AObj->State();
  // A valid value in the property's state wins over the component's own. Object properties are
  // left out here because their branch reads the held object directly.
  const QVariant value = state != nullptr && state->Value().isValid() && !IsObjectProperty(prop)
                             ? state->Value()
                             : com->GetComponentPropValue(name);

  AControl->setVisible(true);
  AControl->setEnabled(true);
  AObj->SetPropControl(AControl);
  // From here on the row's handlers can find the property object; before the first fill objOf
  // returns null.
  if (auto* row = qobject_cast<TPropLayout*>(AControl->parentWidget())) row->SetPropObject(AObj);
  if (B.FMasterPanel != nullptr) B.FMasterPanel->SetPropEnable(name, true);

  // The first matching type decides, in the order enumeration, object, colour, number, text. A
  // property of another type leaves the editor enabled but unfilled.
  if (const TPublishedEnumInfo* info = FindPublishedEnum(prop.metaType())) {
    if (info->IsSet) {
      const QString text = value.toString();
      if (name == QLatin1String("BorderMode")) {
        auto* picker = Expect<TRectangleBorderModeSelector>(*com, name, AControl);
        const std::optional<QVariant> typed = PublishedEnumValue(*info, text);
        picker->SetBorder(typed ? info->ToOrdinalOrBits(*typed) : 0);
      } else {
        auto* panel = Expect<TSetPropPanel>(*com, name, AControl);
        panel->SetTypeInfo(info->TypeName, info->Names);
        panel->SetValue(text);
      }
      AObj->SetValue(text);
    } else if (info->TypeName == QLatin1String("Boolean")) {
      auto* check = Expect<QCheckBox>(*com, name, AControl);
      check->setChecked(AsBoolean(value));
      AObj->SetValue(AsBoolean(value));
    } else {
      FillEnumList(B, *Expect<TLsComboBox>(*com, name, AControl), *info, value, AObj);
    }
    return;
  }
  if (IsObjectProperty(prop)) {
    QObject* held = PropertyObject(prop.read(com));
    if (auto* icon = qobject_cast<TIconEnum*>(held)) {
      auto* group = Expect<TIconEnumGroup>(*com, name, AControl);
      group->SetIconEnum(icon);
      // Filling also writes: the group's selection goes into all selected components holding a
      // TIconEnum, and with a null undo value no old values are kept.
      AObj->SetValue(WriteIconGroupSelection(B, *group, name, nullptr));
    } else if (auto* range = qobject_cast<TRange*>(held)) {
      auto* spin = Expect<TLsSpinBox>(*com, name, AControl);
      // A step of 0.5 needs decimals and gets two; a whole step such as 5 gets none.
      const bool decimal = range->Frequency != std::trunc(range->Frequency);
      const QSignalBlocker quiet(spin);
      spin->setProperty("tavloRange", true);
      // Decimals come first because setRange rounds its bounds to them; the range precedes the
      // value so that the value is not cut to the old bounds.
      spin->setDecimals(decimal ? 2 : 0);
      spin->setRange(range->Min, range->Max);
      spin->setSingleStep(range->Frequency);
      // The state holds a plain number here, while the component holds a whole TRange.
      const float shown =
          state != nullptr && state->Value().isValid() ? state->Value().toFloat() : range->Value;
      spin->PrevList().fill(shown, B.FComList.size());
      spin->SetValue(shown);
      AObj->SetValue(QVariant::fromValue(static_cast<QObject*>(range)));
    }
    return;
  }
  if (IsColorProperty(*com->metaObject(), prop.name())) {
    auto* box = Expect<TLsComboColorBox>(*com, name, AControl);
    box->resize(name == QLatin1String("TextColor") ? 22 : 44, box->height());
    if (auto* row = qobject_cast<TPropLayout*>(AControl->parentWidget())) row->LayoutChildren();
    // Keeps the low 32 bits, so a colour stored as a negative number fits: -16777216 becomes
    // 0xFF000000.
    const auto color = static_cast<TAlphaColor>(value.toLongLong() & 0xFFFFFFFF);
    box->SetProjectFavoriteColors(ProjectFavoriteColors(*com));
    // The favourites are the project's own: an edit is a change a save must keep.
    box->OnProjectFavoritesEdited = [owner = QPointer<TFeskComponent>(com)](QObject*) {
      // Looked up at the time of the edit: the component may have been deleted since the fill,
      // which leaves the QPointer null.
      TFeskAbstractDocument* document = owner != nullptr ? ProjectOf(*owner) : nullptr;
      if (document != nullptr && document->GetMainModule() != nullptr) document->GetMainModule()->SetIsModified(true);
    };
    box->SetLocalFavoriteColors(&GlobalFavoriteColors());
    box->SetLocalRecentColors(&GlobalRecentColors());
    box->SetExpandModes(GlobalExpandModes());
    TColorValueList prevs;
    for (TFeskComponent* c : std::as_const(B.FComList)) {
      auto prev = std::make_unique<TColorValue>();
      prev->Color = static_cast<TAlphaColor>(c->GetComponentPropValue(name).toLongLong() & 0xFFFFFFFF);
      prevs.push_back(std::move(prev));
    }
    box->SetColor(color);
    // After the colour: a change hands the new colour to every previous one.
    box->SetPrevColors(&prevs);
    // Matches what the box shows, so the handler takes a first callback with this same colour for
    // a repeat.
    box->setProperty(kLastColor, color);
    AObj->SetValue(static_cast<qint64>(color));
    return;
  }
  if (IsNumberProperty(prop)) {
    if (name == QLatin1String("TextSize")) {
      auto* combo = Expect<TNumberComboEdit>(*com, name, AControl);
      const QString text = QString::number(static_cast<int>(std::trunc(value.toDouble())));
      const int index = combo->findText(text);
      // Picks the matching row when there is one; SetText then covers sizes missing from the list,
      // such as 15.
      if (index >= 0) combo->setCurrentIndex(index);
      combo->SetText(text);
      combo->SetOldValue(combo->Value());
      AObj->SetValue(combo->Value());
    } else if (name == QLatin1String("SelectedIndex")) {
      FillSelectedIndex(B, *Expect<TLsComboBox>(*com, name, AControl), value.toInt(), AObj);
    } else {
      auto* spin = Expect<TLsSpinBox>(*com, name, AControl);
      // Cleared explicitly, as the property stays on the widget and a leftover true would make the
      // handler report a TRange.
      spin->setProperty("tavloRange", false);
      spin->setDecimals(0);
      spin->PrevList().fill(value.toFloat(), B.FComList.size());
      B.ValidateBoundValue(spin, name, value);
      // What is shown is the value the next edit is compared with.
      spin->SetPreValue(static_cast<float>(spin->value()));
      spin->update();
      AObj->SetValue(value.toFloat());
    }
    return;
  }
  if (prop.metaType().id() == QMetaType::QString) {
    const QString text = value.toString();
    if (name == QLatin1String("TextFontFamily")) {
      Expect<TFontSelector>(*com, name, AControl)->SetFontName(text);
    } else if (name == QLatin1String("FontWeightStyle")) {
      auto* box = Expect<TLsComboBox>(*com, name, AControl);
      box->setProperty("tavloListMode", QStringLiteral("FontWeightStyle"));
      box->clear();
      auto* textCom = dynamic_cast<IFontWeightStyleCom*>(com);
      // Unlike Expect this does not throw: the message is shown and the property object keeps its
      // former value.
      if (textCom == nullptr) {
        ShowTypeMismatch(*com, name, *AControl);
        return;
      }
      box->addItems(textCom->GetFontWeightStyleList());
      box->setCurrentIndex(box->findText(textCom->GetFontWeightStyle()));
    } else if (name == QLatin1String("MultilineText") || name == QLatin1String("RemarkText")) {
      auto* button = Expect<QPushButton>(*com, name, AControl);
      button->setProperty(kFullText, text);
      button->setText(FirstLineOrDots(text));
    } else {
      Expect<QLineEdit>(*com, name, AControl)->setText(text);
    }
    AObj->SetValue(text);
  }
}

void TPropEditorFill::FillEnumList(TPropertyValueBuidler& B, TLsComboBox& ABox, const TPublishedEnumInfo& AInfo,
                                   const QVariant& AValue, TFeskPropObject* AObj) {
  const TFeskComponent& com = *B.LastCom();
  const QString name = AObj->GetPropName();
  const TPropHiddenEnumRecord& hidden = AObj->PropHiddenEnumRecord();
  const bool isYesNo = AInfo.TypeName == QLatin1String("TFeskYesAndNo");
  // Used both to add the rows and to find the current one, so the two captions agree. Yes/no
  // captions can come from the component itself and fall back to the translated name.
  const auto displayText = [&](int ordinal) {
    if (isYesNo) {
      if (std::optional<QString> caption = AlertButtonSelectionText(com, ordinal)) return *caption;
    }
    return GetEnumNameTranslationString(AInfo.TypeName, ordinal);
  };
  // An invalid QVariant removes the dynamic property, so the handler falls through to the ordinal
  // branch.
  ABox.setProperty("tavloListMode", QVariant());
  ClearTaggedItems(ABox);
  for (int ordinal = 0; ordinal < AInfo.Names.size(); ++ordinal) {
    // A skipped value moves later rows up: with ordinal 1 hidden, ordinal 2 sits in row 1, and its
    // tag still says 2.
    if (hidden.PropName == name && hidden.Ids.contains(ordinal)) continue;
    AddTaggedItem(ABox, displayText(ordinal), ordinal);
  }
  // The value is matched as the name of an enumeration member. An unknown name, or one whose
  // caption is not listed, leaves the box with no selection.
  const qsizetype current = AInfo.Names.indexOf(AValue.toString());
  ABox.setCurrentIndex(current >= 0 ? ABox.findText(displayText(static_cast<int>(current)), Qt::MatchExactly) : -1);
  if (name == QLatin1String("AniType_Mobile")) ABox.setMaxVisibleItems(ABox.count());
  AObj->SetValue(TaggedOrdinal(ABox, ABox.currentIndex()));
}

// Shows an index property as a list of the component's own Items; a component without a string
// list of that name raises an error.
void TPropEditorFill::FillSelectedIndex(TPropertyValueBuidler& B, TLsComboBox& ABox, int AValue,
                                        TFeskPropObject* AObj) {
  TFeskComponent* com = B.LastCom();
  const QMetaProperty itemsProp = FindPublishedProperty(*com->metaObject(), QStringLiteral("Items"));
  if (!itemsProp.isValid() || itemsProp.metaType().id() != QMetaType::QStringList) {
    RaiseErrorText(QStringLiteral(
        "Text Component must have a ''Items'' property, and ''Items'' must be TStringList type."));
  }
  // A copy, so that removing the caption below leaves the component's list intact.
  QStringList items = itemsProp.read(com).toStringList();
  ClearTaggedItems(ABox);
  if (qobject_cast<TFeskComboBox*>(com) != nullptr) {
    // The legacy combo box keeps its caption as the first line.
    ABox.setProperty("tavloListMode", QStringLiteral("LegacySelectedIndex"));
    if (!items.isEmpty()) items.removeFirst();
    ABox.addItems(items);
    // The stored index counts the caption as 0, so value 1 is row 0 and value 0 selects nothing;
    // the handler adds the 1 back.
    ABox.setCurrentIndex(AValue - 1);
  } else {
    ABox.setProperty("tavloListMode", QStringLiteral("SelectedIndex"));
    // Row 0 stands for no selection, which shifts the items by one: value -1 shows row 0 and value
    // 2 shows row 3.
    ABox.addItem(MessageStrs()[TFeskMessageID::msgNone]);
    ABox.addItems(items);
    ABox.setCurrentIndex(AValue + 1);
  }
  AObj->SetValue(AValue);
}

}  // namespace tavlo
