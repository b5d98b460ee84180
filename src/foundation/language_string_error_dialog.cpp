/*
 * Builds a fixed-size white dialog with a title, a read-only text field and one button that
 * accepts it. The constructor only lays out the widgets; the error text enters the field when the
 * dialog is shown. SetErrorText therefore has to come before showing, and a later call takes
 * effect at the next show event.
 */
#include "foundation/language_string_error_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/language_error_strs.h"

namespace tavlo {

TFrmLanguageStringError::TFrmLanguageStringError(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(500, 300);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setWindowTitle(LanguageErrorStr(TLanguageErrorStr::ResourceMissing));

  auto* client = new QVBoxLayout;
  client->setContentsMargins(20, 30, 20, 10);
  client->setSpacing(0);
  Lab_Title = new QLabel(LanguageErrorStr(TLanguageErrorStr::ResourceMissingList), this);
  Lab_Title->setWordWrap(false);
  Memo_Error = new QPlainTextEdit(this);
  Memo_Error->setReadOnly(true);
  client->addWidget(Lab_Title);
  client->addSpacing(10);
  auto* memoRow = new QHBoxLayout;
  memoRow->setContentsMargins(2, 0, 2, 0);
  memoRow->addWidget(Memo_Error);
  client->addLayout(memoRow, 1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 6, 20, 16);
  bottom->addStretch(1);
  // Fixed caption: the table it would come from may be the broken one.
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("Btn_Ok"));
  ok->setFixedSize(80, 28);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(ok);

  // Created with the dialog as parent, this becomes its layout and takes over the two nested ones.
  // The stretch of 1 gives spare height to the text area, not the button row.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addLayout(client, 1);
  outer->addLayout(bottom);
}

void TFrmLanguageStringError::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TFrmLanguageStringError::FormShow() {
  // Works on a copy, so FErrorText keeps its carriage returns. A line break of carriage return and
  // line feed becomes a single line feed.
  QString text = FErrorText;
  text.remove(QLatin1Char('\r'));
  // One memo line per piece between line feeds, the empty piece after a final
  // line break included.
  Memo_Error->setPlainText(text);
}

}  // namespace tavlo
