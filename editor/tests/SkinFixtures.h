// Skins written by the tests: a 48 x 40 frame image whose slice areas each have their own colour (so a
// drawn pixel tells which slice it came from), 11 x 11 close-button pictures in three colours, and a
// style file whose elements the test chooses.
#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <QFile>

namespace editor_testing {

// Slice areas of the test image (x1, y1, x2, y2) and their colours.
struct TestSlice {
    const char *name;
    int x1, y1, x2, y2;
    QRgb colour;
};
inline const TestSlice kTestSlices[] = {
    {"TopBar_Left", 0, 0, 8, 16, qRgb(200, 0, 0)},          {"TopBar_Fill", 8, 0, 40, 16, qRgb(0, 0, 200)},
    {"TopBar_Right", 40, 0, 48, 16, qRgb(0, 200, 0)},       {"VerticalBar_Left", 0, 16, 3, 24, qRgb(200, 200, 0)},
    {"VerticalBar_right", 45, 16, 48, 24, qRgb(0, 200, 200)}, {"BottomBar_Left", 0, 36, 8, 40, qRgb(200, 0, 200)},
    {"BottomBar_Fill", 8, 36, 40, 40, qRgb(100, 100, 100)}, {"BottomBar_Right", 40, 36, 48, 40, qRgb(50, 150, 250)},
};
inline const QRgb kCloseNormal = qRgb(10, 20, 30), kCloseOver = qRgb(40, 50, 60), kClosePressed = qRgb(70, 80, 90);

class SkinFolder {
public:
    SkinFolder()
    {
        QImage frame(48, 40, QImage::Format_RGB32);
        frame.fill(Qt::white);
        for (const TestSlice &s : kTestSlices)
            for (int y = s.y1; y < s.y2; ++y)
                for (int x = s.x1; x < s.x2; ++x)
                    frame.setPixel(x, y, s.colour);
        frame.save(path(QStringLiteral("frame.png")));
        for (const auto &[name, colour] : {std::pair{"close.png", kCloseNormal}, std::pair{"over.png", kCloseOver},
                                           std::pair{"pressed.png", kClosePressed}}) {
            QImage button(11, 11, QImage::Format_RGB32);
            button.fill(colour);
            button.save(path(QString::fromLatin1(name)));
        }
    }

    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    static QString closeButton(const QString &x = QStringLiteral("-20"), const QString &y = QStringLiteral("2"))
    {
        return QStringLiteral("<Close_Button><x>%1</x><y>%2</y><MouseOver_ImageFile>over.png</MouseOver_ImageFile>"
                              "<Clicked_ImageFile>pressed.png</Clicked_ImageFile>"
                              "<Normal_ImageFile>close.png</Normal_ImageFile></Close_Button>")
            .arg(x, y);
    }
    static QString font(const QString &bold = QStringLiteral("true"))
    {
        return QStringLiteral("<Font><Bold>%1</Bold><Name>Palatino Linotype</Name><Size>9</Size><X>5</X><Y>1</Y>"
                              "<Color>65535</Color></Font>")
            .arg(bold);
    }
    // Every slice as in kTestSlices, except those `overrides` replaces (its value is the element's
    // whole content) or drops (an empty value).
    static QString slices(const QMap<QString, QString> &overrides = {})
    {
        QString text;
        for (const TestSlice &s : kTestSlices) {
            const QString name = QLatin1String(s.name);
            QString inner = QStringLiteral("<X1>%1</X1><Y1>%2</Y1><X2>%3</X2><Y2>%4</Y2>").arg(s.x1).arg(s.y1).arg(s.x2).arg(s.y2);
            if (overrides.contains(name)) {
                inner = overrides.value(name);
                if (inner.isEmpty())
                    continue;
            }
            text += QLatin1Char('<') + name + QLatin1Char('>') + inner + QStringLiteral("</") + name + QLatin1Char('>');
        }
        return text;
    }

    // Writes a style file; returns its path.
    QString write(const QString &fileName, const QString &body, const QString &image = QStringLiteral("frame.png")) const
    {
        QFile file(path(fileName));
        if (file.open(QIODevice::WriteOnly))
            file.write((QStringLiteral("<?xml version=\"1.0\"?>\r\n<style>\r\n<imagefile>") + image +
                        QStringLiteral("</imagefile>\r\n") + body + QStringLiteral("\r\n</style>\r\n"))
                           .toUtf8());
        return path(fileName);
    }
    QString writeDefault(const QString &fileName = QStringLiteral("waveEvent.xml")) const
    {
        return write(fileName, closeButton() + font() + slices());
    }

    QTemporaryDir dir;
};

} // namespace editor_testing
