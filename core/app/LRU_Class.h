// The eight most recently used project files, most recent first, as the main window's recent-files
// menu shows them and lru.xml keeps them. Each entry carries an identifier that the menu uses to name
// the entry; identifiers come from a counter that starts at 9 after a load (loaded entries are
// numbered by their position) and at 0 otherwise.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class LRU_Class {
public:
    int32_t TotalItems() const { return 8; }

    // Puts the path (trimmed) at the top; an entry equal to it ignoring case leaves its old place;
    // entries whose files are gone drop out.
    void AddFile(const QString &FilePath);
    // Removes entries whose path is empty or names no existing file; the rest move up in order.
    void CheckRemovedItems();
    // Entry 1..8; an index outside that range gives an empty path and identifier 0.
    void GetFile_ByIndex(int32_t Index, QString &FilePath, int32_t &ID) const;
    // The path of the first entry with that identifier; empty when none has it.
    QString GetFile_ByID(int32_t ID) const;
    // The paths of the entries in use, most recent first.
    QStringList Files() const;

    // Untyped document, master tag "LRU", elements File1..File8 (empty for a free entry).
    QString GetXMLData() const;
    // Replaces the list from such a document (only when its master tag is "LRU"). Always false:
    // nobody reads the result.
    bool LoadXMLData(const QString &xmlString);

private:
    struct Entry {
        int32_t id = 0;
        QString path;
    };
    std::array<Entry, 8> entries_{};
    int32_t nextId_ = 0;
};

// The program's one recent list. Tests may assign a fresh one.
LRU_Class &LRU();
