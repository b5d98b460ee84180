/*
 * Runs pdfinfo and pdftoppm as child processes and turns their output into values a test can
 * compare. Each call waits up to 60 seconds, and a failure shows as a default value, not as an
 * error, so a test has to check the result before it relies on it.
 */
#pragma once

// Reading a printed PDF back with poppler-utils: its page count and size, and
// one sheet as a picture.

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>

#include "support/test_environment.h"

namespace tavlo::test {

// Stays at 0 pages and an invalid size when pdfinfo gives no answer.
struct PdfFacts {
  int pages = 0;
  QSizeF pointSize;
};

inline PdfFacts ReadPdfFacts(const QString& APath) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {APath});
  PdfFacts facts;
  if (!info.waitForFinished(60000)) return facts;
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  const auto pages = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(text);
  if (pages.hasMatch()) facts.pages = pages.captured(1).toInt();
  // "Page size: 612 x 792 pts" gives 612 by 792; text after "pts" is ignored.
  const auto size = QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")).match(text);
  if (size.hasMatch()) facts.pointSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
  return facts;
}

// Sheet ASheet (from 1) rendered at ADpi.
inline QImage PdfSheet(const QString& APath, int ASheet, int ADpi) {
  // With -singlefile the picture is written to the prefix plus ".png", without a sheet number,
  // which is the name read below.
  const QString prefix = MakeTempFolder(QStringLiteral("sheet")) + QStringLiteral("/s");
  QProcess render;
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(ADpi), QStringLiteral("-f"),
                                            QString::number(ASheet), QStringLiteral("-l"), QString::number(ASheet),
                                            QStringLiteral("-singlefile"), QStringLiteral("-png"), APath, prefix});
  if (!render.waitForFinished(60000)) return {};
  return QImage(prefix + QStringLiteral(".png"));
}

}  // namespace tavlo::test
