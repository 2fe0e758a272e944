// What a document of the program's XML dialect holds, for tests that must see every stored attribute:
// the paths of the elements under the master tag ("TotalN", "List/Title"), each named by the first
// word of its tag (a list item `List item="3"` is "List"). Elements named in `opaque` hold a nested
// document that a test of its own covers: the element counts, its content is not entered.
#pragma once

#include <QString>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace testing_core {

std::set<std::string> elementPaths(const QString &document, const std::set<std::string> &opaque = {});

// One stored attribute of a document: the path of its element, how a test gives it a value other than
// its default, and how it checks that a fresh object read that value back (with gtest assertions; a
// check may use the object, as adding an event shows which ID the store gives next).
template <class T>
struct StoredAttribute {
    std::string path;
    std::function<void(T &)> set;
    std::function<void(T &)> check;
};

template <class T>
std::set<std::string> pathsOf(const std::vector<StoredAttribute<T>> &table)
{
    std::set<std::string> paths;
    for (const StoredAttribute<T> &row : table)
        paths.insert(row.path);
    return paths;
}

} // namespace testing_core
