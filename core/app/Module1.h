// The start-up module: the program's entry procedure, the start-up steps the main window runs behind
// its splash window, the opening of the audio output with its fall-backs, the buffer rule, the purge of
// leftover temporary projects, the event skins, the settings files and the shut-down. Everything runs
// on the UI thread. The identifier counter of the same module lives beside the bus
// (bus/ClassIDCounter.h).
//
// A failed start ends the program at once through ProgramSeam::endProgram, without the shut-down
// sequence, so the settings are not written. Where a procedure below can end the program it returns
// false after the end; that return is only reached when the end returns (tests).
#pragma once

#include "app/DrawStyleSeam.h"

#include <QStringList>

#include <memory>
#include <vector>

// Entry procedure: once per process, reads the folder table from the program folder's paths.cfg and
// creates the named mutex "CorvantaMUTEX" (a second instance starts all the same); then shows the main
// window.
void Module1_StartUp();

// The start-up steps: program folder current, engine version, settings and recent list, folders,
// purge (with one message naming the folders where it kept recordings of never saved projects),
// engine player thread, audio output, skins, effect parameter table. True when all went well.
bool Module1_InitApplication();

// Opens the audio output: the configured device, the default one when that device does not exist, the
// same device at 44100 Hz without flags after any other error; then the device actually opened, the
// buffer length, the linear volume curve and the output latency are taken.
bool Module1_InitBASS();

// Applies BassBuffer_LengthMS (raised to at least 6) and an update period of half of it, rounded half
// to even, at least 5 ms. The setup window calls it after the user changed the buffer.
void Module1_ApplyBufferLength();

// The configured folders and the presets' subfolders, each created when missing; failures ignored.
void Module1_CreateFolders();
// The temporary project folders of earlier runs whose lock file nobody holds: one with nothing but its
// lock and cache is removed, one whose recordings all have copies in a recent project's audio folder
// (left behind by Save as) goes to the trash, and any other is kept, renamed "Unsaved recordings" and
// its date, out of the purge's way. Returns the folders kept, for the start to tell the user.
QStringList Module1_PurgeTempProjects();
// Loads every styles/*.xml of the program folder into the skin collection; skins that fail are left out.
void Module1_LoadDrawStyles();
// The skins that loaded, in the order the folder lists them.
const std::vector<std::shared_ptr<corvanta::DrawStyleSeam>> &Module1_DrawStyles();

// Reads config.xml and lru.xml from the configuration folder into the settings and the recent list.
void Module1_LoadConfig();
// Writes both files; a failure to write is not reported.
void Module1_SaveConfig();

// Settings and recent list written, project released, engine stopped, audio layer freed.
void Module1_ShutDown();

// True when the program folder holds debug.txt: the main window then shows its developer button.
bool Module1_DebugFileExists();
void Module1_NoOp();
