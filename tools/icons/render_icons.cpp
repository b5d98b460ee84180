// Renders SVG icons to square PNG pictures in one colour, for the PNG icon
// libraries. Usage: render_icons <jobs file> <size> <colour>; each line of the
// jobs file is "<svg path>\t<png path>".
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icons <jobs> <size> <colour>\n");
    return 2;
  }
  QFile jobs(QString::fromLocal8Bit(argv[1]));
  if (!jobs.open(QIODevice::ReadOnly | QIODevice::Text)) return 1;
  const int size = QByteArray(argv[2]).toInt();
  const QByteArray colour(argv[3]);
  while (!jobs.atEnd()) {
    const QList<QByteArray> fields = jobs.readLine().trimmed().split('\t');
    if (fields.size() != 2) continue;
    QFile source(QString::fromLocal8Bit(fields[0]));
    if (!source.open(QIODevice::ReadOnly)) return 1;
    QSvgRenderer renderer(source.readAll().replace("currentColor", colour));
    if (!renderer.isValid()) return 1;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(fields[1]), "PNG")) return 1;
  }
  return 0;
}
