// Whether a project file names a take, asked of the file's raw bytes rather than of what a reader made
// of them: any encoding, any form of character reference, any letter case. What the sweep of unused
// takes asks before a take leaves its folder.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace corvanta {

// Which of `names` (file names, as the folder lists them) the file holds anywhere, in the order given,
// read in one pass however large the file. Nothing when the file cannot be read whole (missing, empty,
// changed or failed half-way): the caller then knows nothing and must keep every take. A name that
// ends in no ASCII character counts as present.
std::optional<std::vector<bool>> namesInProjectFile(const QString &projectPath, const QStringList &names);

} // namespace corvanta
