/*
 * Makes the test clips once, in the constructor, by running ffmpeg for each and then cutting a
 * damaged copy from the finished MP4. The steps are chained, so the first failure skips the rest
 * and leaves ok() false with the reason in error(). A test should check ok() before it uses a
 * path. The files live as long as the object, whose temporary folder removes them.
 */
#include "testing/ClipFixtures.h"

#include <QFile>
#include <QProcess>

namespace {

// W/5 by H/4 is the 64 x 60 patch. Chroma 128 keeps it grey, and the last frame, 49, has luma 212,
// still inside the limited range.
const char PatternFilter[] =
    "testsrc=size=320x240:rate=25:duration=2,format=yuv420p,"
    "geq=lum='if(lt(X,W/5)*lt(Y,H/4),16+N*4,lum(X,Y))'"
    ":cb='if(lt(X,W/5)*lt(Y,H/4),128,cb(X,Y))'"
    ":cr='if(lt(X,W/5)*lt(Y,H/4),128,cr(X,Y))'";

} // namespace

ClipFixtures::ClipFixtures()
{
    if (!dir_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    const QStringList picture = {"-f", "lavfi", "-i", PatternFilter};
    const QStringList input = picture + QStringList{"-f", "lavfi", "-i", "sine=frequency=440:duration=2"};
    // The WMV has no sound: ASF starts a video stream that has a sound beside it at 46 ms, which would
    // shift every frame's time.
    ok_ = ffmpeg(picture + QStringList{"-c:v", "wmv2", "-q:v", "2", path("clip.wmv")}) &&
           ffmpeg(input + QStringList{"-c:v", "libx264", "-crf", "10", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                      path("clip.mp4")}) &&
           ffmpeg(input + QStringList{"-c:v", "mpeg4", "-q:v", "2", "-c:a", "pcm_s16le", path("clip.avi")}) &&
           ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", path("tone.wav")});
    if (!ok_)
        return;
    QFile whole(path("clip.mp4"));
    QFile damaged(path("damaged.mp4"));
    QFile text(path("text.wmv"));
    ok_ = whole.open(QIODevice::ReadOnly) && damaged.open(QIODevice::WriteOnly) &&
           damaged.write(whole.read(2048)) == 2048 && text.open(QIODevice::WriteOnly) &&
           text.write("this is not a video\n") > 0;
    if (!ok_)
        error_ = "cannot write the damaged files";
}

bool ClipFixtures::ffmpeg(const QStringList &arguments)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-v", "error", "-nostdin", "-y"} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error_ = "ffmpeg failed: " + arguments.join(' ') + "\n" + process.readAllStandardError();
        return false;
    }
    return true;
}

double ClipFixtures::patchGrey(int frame)
{
    // The luma offset of 16 is already taken off: frame 10 gives 40 * 255 / 219, about 46.6.
    return (4.0 * frame) * 255.0 / 219.0;
}
