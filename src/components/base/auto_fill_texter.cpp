/*
 * Hands out random sample paragraphs from one list shared by the whole process. The list starts
 * unset, and the first reader that finds it so loads the default file; a load made beforehand
 * takes its place.
 */
#include "components/base/auto_fill_texter.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <optional>

namespace tavlo {

namespace {

std::optional<QStringList>& ParagraphList() {
  static std::optional<QStringList> list;
  return list;
}

}  // namespace

void TFeskAutoFillTexter::LoadParagraphs(const QString& fileName) {
  QStringList lines;
  QFile file(fileName);
  if (file.open(QIODevice::ReadOnly)) {
    QString text = QString::fromUtf8(file.readAll());
    if (file.error() == QFileDevice::NoError) {
      text.remove(u'\r');
      lines = text.split(u'\n');
      // A final line break ends the last paragraph; it starts no new one.
      if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    }
  }
  // Stored even when the file could not be read, so that the list counts as loaded and Paragraphs
  // does not retry the file at each call.
  ParagraphList() = std::move(lines);
}

const QStringList& TFeskAutoFillTexter::Paragraphs() {
  if (!ParagraphList()) LoadParagraphs(DefaultParagraphFile());
  return *ParagraphList();
}

QString TFeskAutoFillTexter::DefaultParagraphFile() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/dat/paraDemo.dat");
}

QString TFeskAutoFillTexter::MakeText() {
  const QStringList& list = Paragraphs();
  if (list.isEmpty()) return {};
  const auto index = QRandomGenerator::global()->bounded(static_cast<quint32>(list.size()));
  return list.at(static_cast<qsizetype>(index)) + QStringLiteral("\r\n");
}

}  // namespace tavlo
