// Audio files through the audio layer: opening as a playing or a decoding stream, and lengths in ms
// rounded half to even from the file's exact byte length.
#include "audio_fixtures.h"
#include "aul.h"
#include "util/UtilAudio.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Starts the audio layer and makes a temporary directory for each test. TearDown shuts the layer
// down before it deletes the files.
class UtilAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
        dir_ = QString::fromStdString(testing_fixtures::makeTempDir("corvanta-util-audio"));
    }
    void TearDown() override
    {
        aul_free();
        testing_fixtures::removeTree(dir_.toStdString());
    }
    // Uses EXPECT because an ASSERT cannot return from a function that has a result; the path
    // comes back even if writing failed.
    QString wav(const QString &name, uint32_t rate, uint32_t channels, uint64_t frames)
    {
        const QString path = dir_ + QLatin1Char('/') + name;
        EXPECT_TRUE(testing_fixtures::writeWav(path.toStdString(), testing_fixtures::ramp(rate, channels, frames)));
        return path;
    }
    QString dir_;
};

TEST_F(UtilAudioTest, LengthsRoundHalfToEven)
{
    struct Case {
        uint32_t rate, channels;
        uint64_t frames;
        int32_t ms;
    };
    // The stereo row needs the byte length divided by the whole frame size: 8003 frames at 8000 Hz
    // are 1000.375 ms, whatever the channel count.
    const Case cases[] = {
        {44100, 2, 66150, 1500}, // exact
        {8000, 1, 8004, 1000},   // 1000.5 ms: to the even neighbour
        {8000, 1, 8012, 1002},   // 1001.5 ms
        {8000, 2, 8003, 1000},   // 1000.375 ms
        {22050, 1, 0, 0},        // an empty file opens and lasts 0 ms
    };
    int n = 0;
    for (const Case &c : cases)
        EXPECT_EQ(Util_GetAudioFileLengthMS(wav(QStringLiteral("f%1.wav").arg(n++), c.rate, c.channels, c.frames)), c.ms) << c.frames;
}

TEST_F(UtilAudioTest, FilesThatDoNotOpen)
{
    // The name ends in .wav but the content is no audio, so the extension alone must not be
    // enough.
    QFile text(dir_ + QStringLiteral("/notes.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not audio");
    text.close();

    // Failure is -1, which keeps it apart from the 0 ms of an empty but valid file.
    EXPECT_EQ(Util_GetAudioFileLengthMS(text.fileName()), -1);
    EXPECT_EQ(Util_GetAudioFileLengthMS(dir_ + QStringLiteral("/missing.wav")), -1);
    EXPECT_EQ(Util_OpenAudioStream(dir_ + QStringLiteral("/missing.wav"), 0), 0u);
    EXPECT_EQ(Util_OpenAudioStream(QStringLiteral("C:\\Music\\x.wav"), 0), 0u);
}

TEST_F(UtilAudioTest, OpensPlayingAndDecodingStreams)
{
    const QString path = wav(QStringLiteral("click.wav"), 44100, 2, 4410);
    for (uint32_t flags : {0u, AUL_STREAM_DECODE | AUL_STREAM_PRESCAN}) {
        const aul_handle stream = Util_OpenAudioStream(path, flags);
        ASSERT_NE(stream, 0u) << flags;
        aul_channel_info info{};
        ASSERT_TRUE(aul_channel_get_info(stream, &info));
        // 4410 frames of 4 bytes, 2 channels with 2 bytes each, make 17640 bytes with either set
        // of flags.
        EXPECT_EQ(aul_channel_get_length(stream, AUL_POS_BYTE), 4410u * 4);
        EXPECT_TRUE(aul_stream_free(stream));
    }
}

} // namespace
