// Writes the example demonstration's script, example.videodemo, beside its video example.wmv (made
// by the ffmpeg tool at build time): usage make_plivet_example <target folder>.
#include "model/ScriptDocument.h"
#include "model/VideoDemoFile.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace plivet;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_plivet_example <target folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    struct Step {
        double time;
        EventKind kind;
        double value;
        const char *text;
    };
    // A 20 s video: texts while it plays, a held pause with a text, a paged text that waits for Next,
    // a skip over a stretch of the video, and the closing text.
    const Step steps[] = {
        {0.5, EventKind_Text, 3.5, "Welcome to Plivet.\r\nThis demonstration plays a short test video."},
        {4, EventKind_PauseVideo, 3, ""},
        {-1, EventKind_Text, 3, "The video holds here for three seconds while this text is read."},
        {6, EventKind_TextButton, 0, "A text can have pages.>>Click Next for each page.>>The video goes on after the last one."},
        {9, EventKind_Text, 2.5, "Next comes a skip of four seconds."},
        {11.5, EventKind_SkipSeconds, 4, ""},
        {16, EventKind_Text, 4, "That is the end of the example."},
    };
    ScriptDocument script;
    for (const Step &step : steps) {
        const int slot = script.Events_Insert(InsertAtEnd);
        ScriptEventRecord &event = script.at(slot);
        event.Time = step.time;
        event.Kind = step.kind;
        event.Payload.Value = step.value;
        event.Payload.Text = QString::fromUtf8(step.text);
    }
    const VideoDemoSaveResult saved =
        Module1_VideoDemo_Save(folder.filePath("example.videodemo"), script, folder.filePath("example.wmv"), true, QString());
    if (!saved.ok) {
        std::fprintf(stderr, "make_plivet_example: %s\n", qPrintable(saved.message));
        return 1;
    }
    return 0;
}
