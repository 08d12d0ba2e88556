// Draws Vendrix's images with QPainter: the maker's logo, the application logo, the login
// background and the program icon (the Windows icon file and the Linux desktop icons).
// Usage: make_images <source folder>.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>
#include <cstdio>

namespace {

const QColor kOrange(0xF8, 0x55, 0x20);
const QColor kOrangeLight(0xFF, 0x8A, 0x4C);
const QColor kNavy(0x1F, 0x2D, 0x3D);
const QColor kTeal(0x17, 0x9C, 0x8C);

QString gFamily;

QFont wordmarkFont(int pixelSize, int weight) {
  QFont font(gFamily);
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setLetterSpacing(QFont::PercentageSpacing, 98);
  return font;
}

QImage transparentImage(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// The application's mark: an orange rounded badge with a white "V" whose right arm rises into an
// arrow, the sales going up. Drawn into `box`.
void drawVendrixMark(QPainter& p, const QRectF& box) {
  const qreal s = box.width();
  QLinearGradient fill(box.topLeft(), box.bottomRight());
  fill.setColorAt(0, kOrangeLight);
  fill.setColorAt(1, kOrange);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(box, s * 0.24, s * 0.24);

  auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * s, box.top() + y * s); };
  QPen stroke(Qt::white, s * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(stroke);
  p.setBrush(Qt::NoBrush);
  QPainterPath v;
  v.moveTo(at(0.24, 0.34));
  v.lineTo(at(0.45, 0.72));
  v.lineTo(at(0.70, 0.30));
  p.drawPath(v);
  // Arrow head at the end of the rising arm.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  QPolygonF head;
  head << at(0.80, 0.16) << at(0.81, 0.42) << at(0.58, 0.28);
  QPainterPath headPath;
  headPath.addPolygon(head);
  headPath.closeSubpath();
  p.setPen(QPen(Qt::white, s * 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(headPath);
}

QImage vendrixLogo() {
  QImage image = transparentImage(360, 280);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawVendrixMark(p, QRectF(120, 22, 120, 120));
  p.setPen(kOrange);
  p.setFont(wordmarkFont(66, QFont::Bold));
  p.drawText(QRectF(0, 150, 360, 100), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Vendrix"));
  return image;
}

// The maker's mark: a navy circle cut by a white "V", with a teal leaf resting on its left arm.
void drawMakerMark(QPainter& p, const QRectF& box) {
  const qreal s = box.width();
  auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * s, box.top() + y * s); };
  p.setPen(Qt::NoPen);
  p.setBrush(kNavy);
  p.drawEllipse(box);
  QPainterPath vee;
  vee.moveTo(at(0.24, 0.28));
  vee.lineTo(at(0.38, 0.28));
  vee.lineTo(at(0.50, 0.60));
  vee.lineTo(at(0.62, 0.28));
  vee.lineTo(at(0.76, 0.28));
  vee.lineTo(at(0.56, 0.78));
  vee.lineTo(at(0.44, 0.78));
  vee.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(vee);
  QPainterPath leaf;
  leaf.moveTo(at(0.30, 0.26));
  leaf.cubicTo(at(0.26, 0.12), at(0.14, 0.10), at(0.08, 0.16));
  leaf.cubicTo(at(0.14, 0.26), at(0.22, 0.30), at(0.30, 0.26));
  p.setBrush(kTeal);
  p.drawPath(leaf);
}

QImage makerLogo() {
  QImage image = transparentImage(320, 200);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawMakerMark(p, QRectF(116, 18, 88, 88));
  p.setPen(kNavy);
  p.setFont(wordmarkFont(50, QFont::DemiBold));
  p.drawText(QRectF(0, 112, 320, 70), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Vendrix"));
  return image;
}

// A calm, warm backdrop: a diagonal gradient with soft light shapes drifting across it.
QImage background() {
  const int w = 1600;
  const int h = 1000;
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient base(0, 0, w, h);
  base.setColorAt(0.0, QColor(0xFF, 0xE9, 0xD6));
  base.setColorAt(0.45, QColor(0xFB, 0xA8, 0x78));
  base.setColorAt(1.0, QColor(0xE8, 0x5A, 0x2E));
  p.fillRect(image.rect(), base);

  // A glow in the upper left, where the light comes from.
  QRadialGradient glow(QPointF(320, 220), 700);
  glow.setColorAt(0, QColor(255, 255, 255, 120));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillRect(image.rect(), glow);

  p.setPen(Qt::NoPen);
  struct Circle {
    qreal x, y, r;
    int alpha;
  };
  const Circle circles[] = {{1250, 180, 260, 34}, {1420, 760, 340, 28}, {180, 860, 220, 30},
                            {760, 520, 120, 22},  {980, 90, 70, 30},    {560, 900, 90, 26}};
  for (const Circle& c : circles) {
    QRadialGradient soft(QPointF(c.x, c.y), c.r);
    soft.setColorAt(0, QColor(255, 255, 255, c.alpha + 18));
    soft.setColorAt(0.85, QColor(255, 255, 255, c.alpha));
    soft.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(soft);
    p.drawEllipse(QPointF(c.x, c.y), c.r, c.r);
  }

  // Rounded bands at a gentle angle.
  p.save();
  p.translate(w / 2.0, h / 2.0);
  p.rotate(-24);
  const struct {
    qreal x, y, w, h;
    QColor color;
  } bands[] = {{-900, -260, 1200, 120, QColor(255, 255, 255, 26)},
               {-300, 40, 1300, 90, QColor(255, 240, 225, 30)},
               {-700, 260, 900, 60, QColor(255, 255, 255, 22)},
               {100, -420, 700, 50, QColor(200, 60, 20, 26)}};
  for (const auto& b : bands) {
    p.setBrush(b.color);
    p.drawRoundedRect(QRectF(b.x, b.y, b.w, b.h), b.h / 2, b.h / 2);
  }
  p.restore();

  // Thin arcs, like contour lines.
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 5; ++i) {
    p.setPen(QPen(QColor(255, 255, 255, 40 - i * 6), 2));
    const qreal r = 380 + i * 70;
    p.drawEllipse(QPointF(1500, 1020), r, r);
  }
  return image;
}

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The program's icon at each size, as PNG: the Linux desktop icons and the parts of the Windows
// icon file.
QList<QByteArray> iconPngs() {
  QList<QByteArray> pngs;
  for (int size : kIconSizes) {
    QImage image = transparentImage(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal inset = size <= 24 ? 0 : size * 0.04;
    drawVendrixMark(p, QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    pngs << png;
  }
  return pngs;
}

// A Windows icon file holding the mark at several sizes, each stored as PNG (valid since
// Windows Vista).
QByteArray iconFile(const QList<QByteArray>& pngs) {
  const auto& sizes = kIconSizes;
  QByteArray out;
  auto u8 = [&](quint8 v) { out.append(char(v)); };
  auto u16 = [&](quint16 v) {
    u8(v & 0xFF);
    u8(v >> 8);
  };
  auto u32 = [&](quint32 v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const int count = int(std::size(sizes));
  u16(0);      // reserved
  u16(1);      // type: icon
  u16(count);  // images
  quint32 offset = 6 + 16 * count;
  for (int i = 0; i < count; ++i) {
    u8(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 means 256
    u8(sizes[i] >= 256 ? 0 : sizes[i]);
    u8(0);    // palette
    u8(0);    // reserved
    u16(1);   // planes
    u16(32);  // bits per pixel
    u32(pngs[i].size());
    u32(offset);
    offset += pngs[i].size();
  }
  for (const QByteArray& png : pngs) out.append(png);
  return out;
}

bool save(const QImage& image, const QString& path, const char* format, int quality = -1) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const bool ok = image.save(path, format, quality);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  for (const char* file : {"Mplus1-Bold.otf", "Mplus1-SemiBold.otf", "Mplus1-Medium.otf"}) {
    const int id = QFontDatabase::addApplicationFont(
        root.filePath(QStringLiteral("assets/fonts/mplus1/") + QLatin1String(file)));
    if (id >= 0 && gFamily.isEmpty()) gFamily = QFontDatabase::applicationFontFamilies(id).value(0);
  }
  if (gFamily.isEmpty()) {
    std::fprintf(stderr, "M PLUS 1 font not found under %s\n", qPrintable(root.absolutePath()));
    return 1;
  }
  bool ok = save(makerLogo(), root.filePath("assets/images/marca.png"), "PNG");
  ok &= save(vendrixLogo(), root.filePath("assets/images/vendrix.png"), "PNG");
  ok &= save(background(), root.filePath("assets/images/bg.jpg"), "JPG", 88);
  const QList<QByteArray> pngs = iconPngs();
  QFile ico(root.filePath("runner/platform/win32/vendrix.ico"));
  ok &= ico.open(QIODevice::WriteOnly) && ico.write(iconFile(pngs)) > 0;
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(ico.fileName()));
  for (qsizetype i = 0; i < pngs.size(); ++i) {
    QFile png(
        root.filePath(QStringLiteral("packaging/linux/icons/vendrix-%1.png").arg(kIconSizes[i])));
    const bool wrote = QDir().mkpath(QFileInfo(png.fileName()).absolutePath()) &&
                       png.open(QIODevice::WriteOnly) && png.write(pngs.at(i)) == pngs.at(i).size();
    std::printf("%s %s\n", wrote ? "wrote" : "FAILED", qPrintable(png.fileName()));
    ok &= wrote;
  }
  return ok ? 0 : 1;
}
