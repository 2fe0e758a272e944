// The placeholders of the folder table: names of the user's special folders that paths.cfg writes in
// place of real paths, so one file serves every user. On Linux they map to the XDG folders: documents
// to the documents folder, the roaming application data to ~/.config, the local one to ~/.local/share,
// the all-users one to the first system data folder (usually read-only), and {AppEXE} to the program
// folder.
#pragma once

#include <QString>

enum class PathsModule_SpecialFolder { MyDocuments, ApplicationData, LocalApplicationData, CommonApplicationData };

// The folder's path, empty when the system has none.
QString PathsModule_GetSpecialFolder(PathsModule_SpecialFolder folder);

// Every placeholder ({AppEXE}, {MyDocuments}, {ApplicationData}, {CommonApplicationData},
// {LocalApplicationData}, in any letter case) replaced by its folder.
QString PathsModule_ReplacePlaceholders(const QString &text);
