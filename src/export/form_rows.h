#pragma once

// Named rows of named controls, as the export and print dialogs lay them out.

#include <QHBoxLayout>
#include <QString>
#include <QWidget>

namespace tavlo::form_rows {

// A borderless horizontal row, named so tests and styles can find it.
inline QWidget* Row(QWidget* AParent, const char* AName) {
  auto* row = new QWidget(AParent);
  row->setObjectName(QString::fromLatin1(AName));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  return row;
}

// Names AWidget and appends it to ARow's layout.
template <typename T>
T* Add(QWidget* ARow, T* AWidget, const char* AName) {
  AWidget->setObjectName(QString::fromLatin1(AName));
  ARow->layout()->addWidget(AWidget);
  return AWidget;
}

}  // namespace tavlo::form_rows
