/*
 * Turns Windows font descriptions into QFonts sized in pixels. Cell heights and point sizes are
 * first converted to an em height, and both then go through qtFontForEmHeight. baseFont sets face,
 * weight and style for the measuring probe as well as for the result, so the measured ratio
 * belongs to the font that is returned.
 */
#include "StdFont.h"

#include "vb/MulDiv.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>

QString standInFamily(const QString &windowsFace)
{
    static const QHash<QString, QString> kStandIns = {
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial black"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("verdana"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("segoe ui"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("trebuchet ms"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("system"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("ms serif"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("palatino linotype"), QStringLiteral("P052")},
        {QStringLiteral("palatino"), QStringLiteral("P052")},
        {QStringLiteral("book antiqua"), QStringLiteral("P052")},
    };
    // The lookup ignores case and outer spaces. A face not in the table is passed on trimmed but
    // in its own case, and a blank name gives Liberation Sans.
    const QString key = windowsFace.trimmed().toLower();
    return kStandIns.value(key, windowsFace.trimmed().isEmpty() ? QStringLiteral("Liberation Sans")
                                                                : windowsFace.trimmed());
}

namespace {

// A weight of 0 or less counts as 400, and one above 1000 is cut to 1000.
QFont baseFont(const QString &windowsFace, int32_t weight, bool italic, bool underline, bool strikeOut)
{
    QFont font(standInFamily(windowsFace));
    // Windows weights 1..1000 map onto Qt's scale of the same numbers.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? 400 : weight, 1, 1000)));
    if (windowsFace.trimmed().compare(QLatin1String("arial black"), Qt::CaseInsensitive) == 0)
        font.setWeight(QFont::Black);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

QFont qtFontForEmHeight(const QString &windowsFace, int emHeightPx, int32_t weight, bool italic, bool underline,
                        bool strikeOut)
{
    QFont font = baseFont(windowsFace, weight, italic, underline, strikeOut);
    // Qt accepts only pixel sizes above zero, so an em of 0 or less becomes 1.
    font.setPixelSize(std::max(1, emHeightPx));
    return font;
}

QFont qtFontForCellHeight(const QString &windowsFace, int cellHeightPx, int32_t weight, bool italic,
                          bool underline, bool strikeOut)
{
    QFont probe = baseFont(windowsFace, weight, italic, underline, strikeOut);
    // A large probe keeps rounding in the metrics small against the ratio taken from them.
    probe.setPixelSize(1000);
    const QFontMetricsF metrics(probe);
    const double cellPerEm = (metrics.ascent() + metrics.descent()) / 1000.0;
    // With a ratio of 1.15, a cell of 13 gives 13 / 1.15 = 11.3, an em of 11. As the em is a whole
    // number, the real cell can differ slightly from the one asked for. A ratio of zero would
    // divide by zero, so the cell height then serves as the em.
    const int em = cellPerEm > 0 ? static_cast<int>(std::lround(cellHeightPx / cellPerEm)) : cellHeightPx;
    return qtFontForEmHeight(windowsFace, em, weight, italic, underline, strikeOut);
}

QFont qtFontForStdFont(const StdFont &font, int32_t dpi)
{
    // Points become pixels at 72 to the inch: 8.25 at 96 dpi is 11. The sign of the size is
    // ignored.
    const int em = static_cast<int>(std::lround(std::fabs(font.Size) * dpi / 72.0));
    // Bold raises the weight to at least 700 but leaves a heavier one, such as 900, alone. Without
    // Bold the stored weight is used as it is, so 700 still comes out bold.
    return qtFontForEmHeight(font.Name, em, font.Bold ? std::max(font.Weight, 700) : font.Weight, font.Italic,
                             font.Underline, font.Strikethrough);
}
