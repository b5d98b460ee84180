/*
 * Arranges one property row, with the title and state button in a left area of set width and the
 * editor beside it. LayoutChildren does the placing and runs on a new editor, a new left width or
 * a resize. Showing or hiding the state button does not trigger it, so a caller that does so must
 * lay the row out afterwards.
 */
#include "properties/prop_layout.h"

#include <QLabel>

#include "properties/state_button.h"

namespace tavlo {

TPropLayout::TPropLayout(QWidget* parent)
    : QWidget(parent),
      FLeftLayout(new QWidget(this)),
      FStateButton(new TStateButton(FLeftLayout)),
      FTextControl(new QLabel(FLeftLayout)) {
  FTextControl->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  FTextControl->setWordWrap(false);
  QFont font = FTextControl->font();
  font.setPixelSize(11);
  FTextControl->setFont(font);
  resize(width(), 22);
}

// The editor is not reparented here; it must already be a child of the row, because its geometry
// is set in row coordinates.
void TPropLayout::SetEditor(QWidget* AEditor, TPropEditorAlign AAlign) {
  FEditor = AEditor;
  FEditorAlign = AAlign;
  LayoutChildren();
}

void TPropLayout::SetLeftWidth(int Value) {
  FLeftWidth = Value;
  LayoutChildren();
}

void TPropLayout::LayoutChildren() {
  FLeftLayout->setGeometry(0, 0, FLeftWidth, height());
  // isVisibleTo also gives the right answer while the row itself is hidden, when isVisible would
  // be false.
  const int buttonWidth = FStateButton->isVisibleTo(this) ? FStateButton->width() : 0;
  FStateButton->move(FLeftWidth - FStateButton->width(), (height() - FStateButton->height()) / 2);
  FTextControl->setGeometry(0, 0, qMax(0, FLeftWidth - buttonWidth), height());
  if (FEditor == nullptr) return;
  const int room = qMax(0, width() - FLeftWidth);
  // A paLeft editor 16 high in a row of 22 keeps its height and sits at y 3; one without a height
  // yet fills the row.
  const int editorHeight = FEditor->height() > 0 && FEditorAlign == TPropEditorAlign::paLeft
                               ? qMin(FEditor->height(), height())
                               : height();
  const int editorWidth = FEditorAlign == TPropEditorAlign::paClient ? room : FEditor->width();
  FEditor->setGeometry(FLeftWidth, (height() - editorHeight) / 2, editorWidth, editorHeight);
}

void TPropLayout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutChildren();
}

}  // namespace tavlo
