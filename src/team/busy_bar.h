#pragma once

// The thin running bar the team dialogs show while a request is out.

#include <QProgressBar>

namespace tavlo {

inline QProgressBar* NewBusyBar(QWidget* AParent) {
  auto* bar = new QProgressBar(AParent);
  bar->setObjectName(QStringLiteral("AniIndicator_Progress"));
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedHeight(4);
  bar->hide();
  return bar;
}

}  // namespace tavlo
