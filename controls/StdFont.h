// A control's font as the forms describe it (name, size in points with four decimals, the four style
// flags, weight, character set), and how it becomes a Qt font. The forms name Windows faces; each is
// drawn with its metric-compatible stand-in, resolved by family name: Liberation Sans for the sans-serif
// faces (the VB default "MS Sans Serif" among them), Liberation Serif for Times, Liberation Mono for
// Courier, URW P052 for Palatino. The character set is kept but not used on Linux.
#pragma once

#include <QFont>
#include <QMetaType>
#include <QString>

#include <cstdint>

struct StdFont {
    QString Name = QStringLiteral("MS Sans Serif");
    double Size = 8.25;  // points, four decimals
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    int32_t Weight = 400;
    int32_t Charset = 0;

    bool operator==(const StdFont &other) const = default;
};

// Stored in property bags as a QVariant.
Q_DECLARE_METATYPE(StdFont)

// The installed family that draws a Windows face name; unknown names pass through to fontconfig.
QString standInFamily(const QString &windowsFace);

// A Qt font whose character (em) height is emHeightPx pixels, as a font property of a control is
// realised (negative LOGFONT height).
QFont qtFontForEmHeight(const QString &windowsFace, int emHeightPx, int32_t weight, bool italic,
                        bool underline, bool strikeOut);

// A Qt font whose cell height (ascent + descent) is cellHeightPx pixels, as a positive LOGFONT height
// asks; the em size is found from the family's own ascent and descent.
QFont qtFontForCellHeight(const QString &windowsFace, int cellHeightPx, int32_t weight, bool italic,
                          bool underline, bool strikeOut);

// A control's font property at dpi dots per inch: em height = points * dpi / 72, halves away from 0.
QFont qtFontForStdFont(const StdFont &font, int32_t dpi);
