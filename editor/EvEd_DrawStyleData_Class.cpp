// Reading a skin from its style file.
#include "EvEd_DrawStyleData_Class.h"

#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"
#include "vb/NumberText.h"
#include "vb/Rounding.h"
#include "xml/UTIL_XMLRead.h"

#include <QFile>
#include <QImageReader>

#include <utility>

namespace {

// The drawing surface's limit: its picture copy cannot hold wider pictures.
constexpr int kWidestPicture = 8192;

const QString kMessageHead = QStringLiteral("EvEd_DrayStyleData_Class::LoadStyle\r\n");

void showLoadMessage(const QString &text)
{
    corvanta::MsgBox(kMessageHead + text);
}

// A nested element as a reader of its own; empty text when the element is absent or empty.
QString nestedText(UTIL_XMLRead &reader, const QString &name)
{
    QString text;
    reader.ReadElement(name, text, QString(), true);
    return text;
}

void startReader(UTIL_XMLRead &reader, const QString &document)
{
    reader.ReadElementType = false;
    reader.SetXMLString(document);
}

QString plainText(UTIL_XMLRead &reader, const QString &name, const QString &fallback = QString())
{
    QString text;
    reader.ReadElement(name, text, fallback);
    return text;
}

// A whole number of Close_Button or Font: the text must be a number as a whole (7px is not).
int32_t wholeNumber(UTIL_XMLRead &reader, const QString &name, int32_t fallback)
{
    QString text;
    if (!reader.ReadElement(name, text, QString()))
        return fallback;
    const std::optional<double> value = vb::TryCDbl(text);
    if (!value)
        return fallback;
    return vb::CLng(*value).value_or(fallback);
}

// A slice edge: the number the text begins with (7px gives 7, abc gives 0).
int32_t sliceEdge(UTIL_XMLRead &reader, const QString &name)
{
    const QString text = plainText(reader, name, QStringLiteral("0")).trimmed();
    return vb::CLng(vb::LeadingNumber(text)).value_or(0);
}

bool readsTrue(const QString &text)
{
    return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The picture file decoded into a surface of its size; false for a file that cannot be read or decoded
// and for a picture the surface cannot hold (8192 pixels wide or more).
bool EvEd_DrawStyleData_Class::loadPicture(const QString &folder, const QString &file, UTIL_VirtualDC &into)
{
    if (file.isEmpty())
        return false;
    QImageReader reader(corvanta::resolvePathIgnoringCase(Util_JoinPath(folder, file)));
    // A too-wide picture is refused before it is decoded whole.
    const QSize size = reader.size();
    if (size.isValid() && size.width() >= kWidestPicture)
        return false;
    const QImage image = reader.read();
    if (image.isNull() || image.width() >= kWidestPicture)
        return false;
    if (!into.Create(nullptr, image.width(), image.height()))
        return false;
    return into.LoadPicture(image);
}

bool EvEd_DrawStyleData_Class::LoadStyle(const QString &XMLFile)
{
    const QString folder = Util_GetFolderPath(XMLFile);
    QFile file(XMLFile);
    if (!file.open(QIODevice::ReadOnly)) {
        showLoadMessage(QStringLiteral("Can't read the style file ") + XMLFile);
        return false;
    }
    // The style files are 8-bit text; file names in them are taken as UTF-8, as Linux names are.
    UTIL_XMLRead reader;
    startReader(reader, QString::fromUtf8(file.readAll()));
    reader.MasterTag();

    UTIL_VirtualDC image;
    if (!loadPicture(folder, plainText(reader, QStringLiteral("imagefile")), image)) {
        showLoadMessage(QStringLiteral("Invalid image file"));
        return false;
    }
    if (!loadCloseButton(reader, folder))
        return false;
    loadFont(reader);

    const std::pair<const char *, UTIL_VirtualDC *> slices[] = {
        {"TopBar_Left", &vDC_TopBar_Left},           {"TopBar_Fill", &vDC_TopBar_Fill},
        {"TopBar_Right", &vDC_TopBar_Right},         {"VerticalBar_Left", &vDC_VerticalBar_Left},
        {"VerticalBar_right", &vDC_VerticalBar_right}, {"BottomBar_Left", &vDC_BottomBar_Left},
        {"BottomBar_Fill", &vDC_BottomBar_Fill},     {"BottomBar_Right", &vDC_BottomBar_Right},
    };
    for (const auto &[name, slice] : slices) {
        const QString text = nestedText(reader, QLatin1String(name));
        if (text.isEmpty()) {
            showLoadMessage(QStringLiteral("Element not found: ") + QLatin1String(name));
            return false;
        }
        UTIL_XMLRead rect;
        startReader(rect, text);
        int32_t x1 = sliceEdge(rect, QStringLiteral("X1"));
        int32_t x2 = sliceEdge(rect, QStringLiteral("X2"));
        int32_t y1 = sliceEdge(rect, QStringLiteral("Y1"));
        int32_t y2 = sliceEdge(rect, QStringLiteral("Y2"));
        if (x2 < x1)
            std::swap(x1, x2);
        if (y2 < y1)
            std::swap(y1, y2);
        if (!slice->Create(nullptr, x2 - x1, y2 - y1)) {
            corvanta::MsgBox(QStringLiteral("EvEd_DrayStyleData_Class::LoadStyle - Can't create DC"));
            return false;
        }
        // Beyond the image a slice keeps the new surface's black.
        slice->CopyAreaFromHDC(image.hdc(), x1, y1, 0, 0, x2 - x1, y2 - y1);
    }
    styleName_ = Util_GetFileName(XMLFile);
    return true;
}

bool EvEd_DrawStyleData_Class::loadCloseButton(UTIL_XMLRead &reader, const QString &folder)
{
    const QString text = nestedText(reader, QStringLiteral("Close_Button"));
    if (text.isEmpty()) {
        hasCloseButton = false;
        return true;
    }
    UTIL_XMLRead button;
    startReader(button, text);
    CloseButton_X = wholeNumber(button, QStringLiteral("x"), 0);
    CloseButton_Y = wholeNumber(button, QStringLiteral("y"), 0);
    const std::pair<const char *, UTIL_VirtualDC *> pictures[] = {
        {"MouseOver_ImageFile", &vDC_CloseButton_MouseOver},
        {"Clicked_ImageFile", &vDC_CloseButton_Clicked},
        {"Normal_ImageFile", &vDC_CloseButton_Normal},
    };
    for (const auto &[name, picture] : pictures) {
        if (!loadPicture(folder, plainText(button, QLatin1String(name)), *picture)) {
            showLoadMessage(QStringLiteral("Invalid image file: ") + QLatin1String(name));
            return false;
        }
    }
    hasCloseButton = true;
    return true;
}

void EvEd_DrawStyleData_Class::loadFont(UTIL_XMLRead &reader)
{
    QString text = nestedText(reader, QStringLiteral("Font"));
    if (text.isEmpty())
        showLoadMessage(QStringLiteral("Font Element not found"));
    UTIL_XMLRead font;
    startReader(font, text);
    wFont.Bold = readsTrue(plainText(font, QStringLiteral("Bold")));
    wFont.Italic = readsTrue(plainText(font, QStringLiteral("Italic")));
    wFont.Name = plainText(font, QStringLiteral("Name"), QStringLiteral("Palatino Linotype"));
    wFont.Size = wholeNumber(font, QStringLiteral("Size"), 8);
    TitleX = wholeNumber(font, QStringLiteral("X"), 0);
    TitleY = wholeNumber(font, QStringLiteral("Y"), 0);
    FontColor = wholeNumber(font, QStringLiteral("Color"), 0xFFFFFF);
}
