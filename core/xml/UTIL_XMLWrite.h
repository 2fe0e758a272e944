// The writer of the program's XML dialect: one element per line, indented with blanks, each value
// prefixed with its type ("str: ", "int: ", "float: ", "bool: "), whole documents nested as element
// content, every line ending in CR LF. Every persistent document (projects, settings, undo snapshots,
// clipboard items, presets) is written through it, so its output is byte-exact by design: files
// written by the Windows program and by this one must read back alike.
#pragma once

#include "xml/UTIL_XMLValue.h"

#include <QString>

#include <cstdint>

class UTIL_XMLWrite {
public:
    // Writes the type prefixes; false for untyped documents.
    bool declareElementType = true;
    // Blanks in front of each element line; setting a master tag adds 2.
    int32_t TabSpaces = 0;

    // Appends one element line. `ElementName` may carry attribute text after its first blank (a list
    // item's `item="3"`); the closing tag uses the first word alone. With IsXMLString the value is a
    // whole document, nested with its lines indented by 2 x TabSpaces more blanks. With EmptyElement
    // the element is written without content.
    void Add_Element(const QString &ElementName, const UTIL_XMLValue &Value, bool IsXMLString = false, bool EmptyElement = false);

    // The whole document, wrapped in the master tag when one is set.
    QString GetXMLString() const;

    QString MasterTag() const { return masterTag_; }
    // Refused (with a message) once an element was added; an empty text is ignored.
    void SetMasterTag(const QString &tag);
    QString Attributes() const { return attributes_; }
    // Refused (with a message) once an element was added.
    void SetAttributes(const QString &attributes);

private:
    QString masterTag_;
    QString attributes_;
    QString lines_;
    bool elementAdded_ = false;
};
