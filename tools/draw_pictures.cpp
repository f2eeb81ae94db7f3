// SPDX-License-Identifier: MIT
// Draws the panel's pictures into a folder: the lamps (off, on, and no reading), the program icon
// (16 and 32 pixels for the windows, larger ones for the desktop's icon theme) and the About
// window's icon, as PNG, each window picture also at 2x (name@2x.png), and the two icons
// as .ico for Windows builds (the program's with the 48 and 256 pixel pictures of Explorer's
// larger views too).
//
//   draw_pictures OUTPUT_DIR

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

QImage canvas(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A round lamp lit from the upper left, filling the square but for its transparent corners.
void paintLamp(QPainter& p, const QRectF& area, const QColor& face, const QColor& rim) {
    QRadialGradient glow(area.left() + area.width() * 0.35, area.top() + area.height() * 0.35,
                         area.width() * 0.7);
    glow.setColorAt(0.0, face.lighter(170));
    glow.setColorAt(0.45, face);
    glow.setColorAt(1.0, face.darker(160));
    p.setPen(QPen(rim, 1.0));
    p.setBrush(glow);
    p.drawEllipse(area.adjusted(0.5, 0.5, -0.5, -0.5));
}

// A 13-pixel lamp, drawn `scale` times as large for screens that scale by it.
QImage lamp(const QColor& face, const QColor& rim, int scale = 1) {
    QImage image = canvas(13 * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    paintLamp(p, QRectF(0, 0, 13, 13), face, rim);
    return image;
}

// No reading: a hollow ring, which no one takes for a lamp that is off or on.
QImage noReadingLamp(const QColor& rim, int scale = 1) {
    QImage image = canvas(13 * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(QPen(rim, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.25, 1.25, 10.5, 10.5));
    return image;
}

const QColor kOff(150, 150, 150);
const QColor kOffRim(90, 90, 90);
const QColor kOn(230, 20, 20);
const QColor kOnRim(120, 0, 0);

// The program: a dark panel with one lit and one dark lamp.
QImage programIcon(int size) {
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(QColor(20, 30, 50), s / 32.0));
    p.setBrush(QColor(45, 65, 100));
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.18, s * 0.18);
    paintLamp(p, QRectF(s * 0.12, s * 0.30, s * 0.36, s * 0.36), kOn, kOnRim);
    paintLamp(p, QRectF(s * 0.52, s * 0.30, s * 0.36, s * 0.36), kOff, kOffRim);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 210, 225));
    p.drawRoundedRect(QRectF(s * 0.16, s * 0.76, s * 0.68, s * 0.08), s * 0.03, s * 0.03);
    return image;
}

// The About window: a blue disc with a white "i".
QImage aboutIcon(int size) {
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(QColor(10, 50, 120), s / 32.0));
    p.setBrush(QColor(40, 110, 200));
    p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * 0.42, s * 0.18, s * 0.16, s * 0.16));
    p.drawRoundedRect(QRectF(s * 0.43, s * 0.40, s * 0.14, s * 0.42), s * 0.04, s * 0.04);
    return image;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v) {
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

// An .ico file that carries its images as PNG, which Windows has read since Vista.
QByteArray ico(const QList<QImage>& images) {
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint16(images.size()));
    QList<QByteArray> pngs;
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const QImage& image : images) {
        pngs << png(image);
        out.append(char(image.width())).append(char(image.height())).append('\0').append('\0');
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(pngs.last().size()));
        put32(out, offset);
        offset += quint32(pngs.last().size());
    }
    for (const QByteArray& bytes : pngs) {
        out += bytes;
    }
    return out;
}

bool write(const QDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures OUTPUT_DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const bool ok =
        write(dir, "lamp_off.png", png(lamp(kOff, kOffRim))) &&
        write(dir, "lamp_on.png", png(lamp(kOn, kOnRim))) &&
        write(dir, "lamp_none.png", png(noReadingLamp(kOffRim))) &&
        write(dir, "program16.png", png(programIcon(16))) &&
        write(dir, "program32.png", png(programIcon(32))) &&
        write(dir, "about16.png", png(aboutIcon(16))) &&
        write(dir, "about32.png", png(aboutIcon(32))) &&
        write(dir, "program.ico",
              ico({programIcon(256), programIcon(48), programIcon(32), programIcon(16)})) &&
        write(dir, "about.ico", ico({aboutIcon(32), aboutIcon(16)}));
    if (!ok) {
        return 1;
    }
    // The same pictures twice as large, which Qt takes instead on a screen scaled by 2.
    const bool sharp = write(dir, "lamp_off@2x.png", png(lamp(kOff, kOffRim, 2))) &&
                       write(dir, "lamp_on@2x.png", png(lamp(kOn, kOnRim, 2))) &&
                       write(dir, "lamp_none@2x.png", png(noReadingLamp(kOffRim, 2))) &&
                       write(dir, "program16@2x.png", png(programIcon(32))) &&
                       write(dir, "program32@2x.png", png(programIcon(64))) &&
                       write(dir, "about16@2x.png", png(aboutIcon(32))) &&
                       write(dir, "about32@2x.png", png(aboutIcon(64)));
    if (!sharp) {
        return 1;
    }
    // The program icon in the larger sizes of the desktop's icon theme.
    for (const int size : {48, 64, 128, 256}) {
        if (!write(dir, QStringLiteral("program%1.png").arg(size), png(programIcon(size)))) {
            return 1;
        }
    }
    return 0;
}
