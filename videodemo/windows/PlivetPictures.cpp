/*
 * Paints the button glyphs with QPainter instead of loading image files. pictureIcon makes a
 * transparent pixmap at each of two pixel densities and passes a painter for it to paint, which
 * draws one glyph in 20 x 20 logical units. The device pixel ratio does the scaling, so the
 * coordinates are written once and serve both densities. Each pixmap gets a fresh painter, so a
 * pen, brush or font set for one glyph cannot leak into another.
 */
#include "windows/PlivetPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace plivet {

namespace {

const QColor Ink(45, 55, 72);
const QColor Accent(40, 110, 200);

// Drawn on a 20 x 20 grid.
void paint(QPainter &p, Picture picture)
{
    // Fills through fillPath, which uses neither the current pen nor the current brush, so a
    // triangle comes out the same whatever state the glyph has set before.
    auto tri = [&p](QPointF a, QPointF b, QPointF c, QColor colour) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
        p.fillPath(path, colour);
    };
    auto letter = [&p](const QString &text, QRectF box, QColor colour) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(box, Qt::AlignCenter, text);
    };
    QPen line(Ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (picture) {
    case Picture::Open:
        p.setPen(line);
        p.setBrush(QColor(230, 200, 110));
        p.drawPolygon(QPolygonF({{2, 6}, {8, 6}, {10, 8}, {18, 8}, {18, 16}, {2, 16}}));
        break;
    case Picture::Play:
    case Picture::AddResume:
        // The playback button and the matching add button share one shape and differ only in
        // colour; the pause bars below follow the same rule.
        tri({5, 3}, {17, 10}, {5, 17}, picture == Picture::Play ? Accent : Ink);
        break;
    case Picture::Pause:
    case Picture::AddPause:
        p.fillRect(QRectF(4, 3, 4.5, 14), picture == Picture::Pause ? Accent : Ink);
        p.fillRect(QRectF(11.5, 3, 4.5, 14), picture == Picture::Pause ? Accent : Ink);
        break;
    case Picture::Rewind:
        p.fillRect(QRectF(3, 4, 3, 12), Ink);
        tri({17, 4}, {7, 10}, {17, 16}, Ink);
        break;
    case Picture::Back:
        tri({10, 4}, {2, 10}, {10, 16}, Ink);
        tri({18, 4}, {10, 10}, {18, 16}, Ink);
        break;
    case Picture::Forward:
        tri({2, 4}, {10, 10}, {2, 16}, Ink);
        tri({10, 4}, {18, 10}, {10, 16}, Ink);
        break;
    case Picture::AddSkip:
        tri({2, 4}, {9, 10}, {2, 16}, Ink);
        tri({9, 4}, {16, 10}, {9, 16}, Ink);
        p.fillRect(QRectF(16, 4, 2.5, 12), Accent);
        break;
    case Picture::New:
    case Picture::Save:
    case Picture::SaveAs:
        if (picture == Picture::New) {
            p.setPen(line);
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({{4, 2}, {12, 2}, {16, 6}, {16, 18}, {4, 18}}));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(Ink);
            p.drawRoundedRect(QRectF(2, 2, 16, 16), 2, 2);
            p.fillRect(QRectF(5, 3, 10, 5), QColor(220, 225, 235));
            p.fillRect(QRectF(5, 11, 10, 6), Qt::white);
            // The arrow is painted last, over the lower right corner of the disk, and reaches x =
            // 19 where the disk ends at 18.
            if (picture == Picture::SaveAs)
                tri({12, 12}, {19, 15.5}, {12, 19}, Accent);
        }
        break;
    case Picture::AddText:
        letter(QStringLiteral("T"), QRectF(0, 0, 20, 20), Ink);
        break;
    case Picture::AddTextButton:
        p.setPen(QPen(Accent, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 2.5, 17, 15), 3, 3);
        letter(QStringLiteral("T"), QRectF(0, 0, 20, 20), Ink);
        break;
    case Picture::AddBookmark:
        p.fillRect(QRectF(4, 2, 2, 16), Ink);
        tri({6, 3}, {17, 7}, {6, 11}, Accent);
        break;
    case Picture::Undo:
    case Picture::Redo: {
        // Redo is Undo mirrored. A point is scaled first and then translated, so x becomes 20 - x:
        // the arrow tip at x = 2 lands at 18. save and restore keep the mirroring inside this
        // case.
        p.save();
        if (picture == Picture::Redo) {
            p.translate(20, 0);
            p.scale(-1, 1);
        }
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.moveTo(6, 8);
        arc.cubicTo(12, 3, 19, 8, 15, 15);
        p.drawPath(arc);
        tri({2, 8}, {9, 3}, {9, 13}, Ink);
        p.restore();
        break;
    }
    case Picture::MoveUp:
        tri({10, 3}, {17, 11}, {3, 11}, Ink);
        p.fillRect(QRectF(7.5, 11, 5, 6), Ink);
        break;
    case Picture::MoveDown:
        tri({10, 17}, {17, 9}, {3, 9}, Ink);
        p.fillRect(QRectF(7.5, 3, 5, 6), Ink);
        break;
    case Picture::Delete:
        p.setPen(QPen(QColor(190, 40, 40), 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    }
}

} // namespace

QIcon pictureIcon(Picture picture)
{
    QIcon icon;
    // Gives pixmaps of 20 and 40 pixels, both 20 units wide to the painter, so a high-density
    // screen gets a sharp picture instead of an enlarged one.
    for (int scale : {1, 2}) {
        QPixmap pixmap(20 * scale, 20 * scale);
        // Must be set before the painter opens on the pixmap, since the painter takes its scaling
        // from it.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p, picture);
        // Painting has to be finished before the icon takes its copy of the pixmap.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace plivet
