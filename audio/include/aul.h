/*
 * aul.h — the audio layer's public C API.
 *
 * One process-wide instance, shared by the program and the engine library (both link libaul.so, so
 * handles cross between them). Everything is 16-bit signed interleaved PCM: file streams at their own
 * rate and channel count, mixers at the rate and channel count they were created with.
 *
 * Model
 * - A "channel" is anything with a handle that produces audio: a file stream, a user stream (procedure),
 *   a mixer, or a recording. Decoding channels (AUL_STREAM_DECODE) produce data only when pulled, by the
 *   mixer they were added to or by aul_channel_get_data. Playing channels (created without DECODE) are
 *   pulled by the layer's update thread into a playback buffer of AUL_CONFIG_BUFFER_MS that it keeps
 *   full, and the output device plays that buffer.
 * - Each channel has one chain of DSP callbacks and effects, run in descending priority; equal
 *   priorities run in the order they were set. After the chain come the channel's encoders, then its
 *   consumer (a mixer or the output device) applies its VOL and PAN. VOL/PAN never appear in the data
 *   returned by aul_channel_get_data.
 * - Mixers sum in float, round and clip to int16 at every stage.
 * - Handles (channels, DSPs, effects, encoders) come from one 32-bit counter: non-zero, unique for the
 *   life of the process, never reused. A stale handle is refused with AUL_ERROR_HANDLE.
 *
 * Errors: every call sets a thread-local last error (AUL_OK on success), read with aul_get_last_error.
 *
 * Threads: every function is thread-safe. Structural calls (free, mixer add/remove, DSP/effect set and
 * remove, encoder stop) wait for a block of that channel being processed on another thread to finish,
 * and once they return no callback of the removed object runs again.
 * Safe inside a DSP callback or a stream procedure (never block on the pulling thread):
 *   aul_get_last_error, aul_channel_get_info (lock-free), aul_channel_get_data on a recording,
 *   aul_wma_write, aul_get_counters, and the aul_attr_* calls (they take a spin lock held for a few
 *   instructions only).
 * Structural calls (free, stop, mixer add/remove, DSP/effect set/remove) from inside a callback on a
 * channel of the tree being pulled would wait for the block that is running them: not supported.
 * The layer's own real-time threads (the update thread and the device thread) never decode, allocate,
 * touch files or wait on a lock held across file access: the device thread waits on nothing but spin
 * locks held for a few instructions; the update thread waits at most for one block of one channel, or a
 * structural change's swap. File streams in a mixer or playing are decoded ahead by a separate disk
 * thread; should the update thread find a stream's read-ahead short, that block of it is silence (and
 * counted, see aul_get_counters). Seeks and restarts decode on the calling thread without holding up
 * the update thread. Only an ordinary thread that overtakes the read-ahead (an offline export) decodes
 * on its own thread. Both threads ask for real-time scheduling and run on without it where the system
 * does not allow it.
 *
 * Paths are UTF-8. The flag AUL_UNICODE is accepted and ignored.
 */
#ifndef AUL_H
#define AUL_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define AUL_API __attribute__((visibility("default")))
#else
#define AUL_API
#endif

typedef uint32_t aul_handle; /* streams, mixers, recordings */
typedef uint32_t aul_fxh;    /* DSPs and effects */
typedef uint32_t aul_enc;    /* WAV and WMA encoders */

/* ---- Version ---------------------------------------------------------------------------------- */
/* Compatibility level 2.4 in the high 16 bits; our own build number in the low 16 bits. */
#define AUL_VERSION_LEVEL 0x0204u

/* ---- Error numbers ---------------------------------------------------------------------------- */
#define AUL_OK 0
#define AUL_ERROR_MEM 1          /* out of memory */
#define AUL_ERROR_FILEOPEN 2     /* file could not be opened */
#define AUL_ERROR_DRIVER 3       /* no available device driver / device cannot be opened */
#define AUL_ERROR_HANDLE 5       /* invalid or freed handle */
#define AUL_ERROR_FORMAT 6       /* format not supported */
#define AUL_ERROR_POSITION 7     /* position out of range */
#define AUL_ERROR_INIT 8         /* not initialised */
#define AUL_ERROR_ALREADY 14     /* already initialised / already recording / already in a mixer */
#define AUL_ERROR_ILLPARAM 20    /* a parameter is not valid */
#define AUL_ERROR_DEVICE 23      /* no such device */
#define AUL_ERROR_FILEFORM 41    /* unknown or unsupported file format */
#define AUL_ERROR_CREATE 33      /* file cannot be created */
#define AUL_ERROR_NOTAVAIL 37    /* not available (device busy, format refused by an encoder) */
#define AUL_ERROR_DECODE 38      /* not valid on a decoding channel (play) / needs a decoding channel (add) */
#define AUL_ERROR_DX 39          /* kept for the number only */
#define AUL_ERROR_ENDED 45       /* the channel has ended */
#define AUL_ERROR_WMA 1001       /* WMA encoder or container not available in this FFmpeg build */
#define AUL_ERROR_UNKNOWN (-1)

/* ---- Flags ------------------------------------------------------------------------------------ */
#define AUL_SAMPLE_SOFTWARE 0x10u      /* accepted, ignored */
#define AUL_STREAM_PRESCAN 0x20000u    /* exact length and seeking (file streams) */
#define AUL_MIXER_NONSTOP 0x20000u     /* mixer produces silence instead of stalling (mixers) */
#define AUL_STREAM_DECODE 0x200000u    /* pulled by its consumer, not played by the layer */
#define AUL_UNICODE 0x80000000u        /* accepted, ignored: paths are UTF-8 */
#define AUL_INIT_LATENCY 256u          /* measure the output latency at init */
#define AUL_POS_BYTE 0u
#define AUL_STREAMPROC_END 0x80000000u /* a stream procedure's return with this bit ends the stream */

/* ---- Configuration ---------------------------------------------------------------------------- */
#define AUL_CONFIG_BUFFER_MS 0u        /* playback buffer of playing channels created afterwards */
#define AUL_CONFIG_UPDATE_PERIOD_MS 1u /* how often the update thread tops buffers up; effective at once */
#define AUL_CONFIG_VOLUME_CURVE 7u     /* 0 = linear (the only curve implemented) */

/* ---- Attributes ------------------------------------------------------------------------------- */
#define AUL_ATTR_FREQ 1u /* stored and returned only */
#define AUL_ATTR_VOL 2u  /* linear, 0..1 */
#define AUL_ATTR_PAN 3u  /* -1 (left) .. +1 (right) */

/* ---- Devices ---------------------------------------------------------------------------------- */
#define AUL_DEVICE_ENABLED 1u
#define AUL_DEVICE_DEFAULT 2u
#define AUL_DEVICE_INIT 4u

typedef struct aul_device_info {
  char name[128];   /* UTF-8 */
  char driver[64];  /* back end ("none", "virtual", or the host API's name) */
  uint32_t flags;   /* AUL_DEVICE_* */
} aul_device_info;

typedef struct aul_output_info {
  uint32_t min_buffer_ms; /* recommended playback buffer for the open device */
  uint32_t latency_ms;    /* output latency; 0 unless init had AUL_INIT_LATENCY */
  uint32_t rate;          /* the device's rate */
  int32_t device;         /* the device actually opened */
} aul_output_info;

#define AUL_KIND_FILE 1u
#define AUL_KIND_USER 2u
#define AUL_KIND_MIXER 3u
#define AUL_KIND_RECORD 4u

typedef struct aul_channel_info {
  uint32_t rate;
  uint32_t chans;
  uint32_t flags; /* as created */
  uint32_t kind;  /* AUL_KIND_* */
} aul_channel_info;

/* ---- Callbacks -------------------------------------------------------------------------------- */
/* Runs on the thread that pulls the channel; buffer = whole frames of int16 in the channel's format,
 * processed in place. */
typedef void (*aul_dsp_proc)(aul_fxh dsp, aul_handle channel, void *buffer, uint32_t length_bytes, void *user);
/* Fills up to length_bytes (whole frames); may return fewer or 0 (a stall, not an end). */
typedef uint32_t (*aul_stream_proc)(aul_handle stream, void *buffer, uint32_t length_bytes, void *user);

/* ---- System and output ------------------------------------------------------------------------ */
/* Device numbers: -1 = default (a real output when one opens, else "no sound"), 0 = "no sound"
 * (consumes playing channels in real time), 1..n = real output devices. With the environment variable
 * AUL_OUTPUT=none, "no sound" is the only device and PortAudio/ALSA are never touched: -1 and 0 open it,
 * any other number fails with AUL_ERROR_DEVICE (so a saved device falls back to the default).
 * aul_init errors: AUL_ERROR_DEVICE no such device, AUL_ERROR_ALREADY initialised, AUL_ERROR_DRIVER the
 * device does not open, AUL_ERROR_FORMAT unusable rate. A failed init leaves the layer uninitialised.
 * Config: AUL_CONFIG_BUFFER_MS is kept as set (1..5000); a playing channel created later gets a buffer
 * of max(that, update period + 1) ms. AUL_CONFIG_UPDATE_PERIOD_MS is clamped to 5..100. */
AUL_API uint32_t aul_get_version(void); /* works before init */
AUL_API int aul_get_last_error(void);
AUL_API bool aul_init(int device, uint32_t rate, uint32_t flags, void *owner);
AUL_API int aul_get_device(void);
AUL_API bool aul_get_output_info(aul_output_info *info);
AUL_API bool aul_free(void);
AUL_API bool aul_set_config(uint32_t option, uint32_t value);
AUL_API uint32_t aul_get_config(uint32_t option);
AUL_API bool aul_get_output_device_info(int device, aul_device_info *info);

/* ---- Counters --------------------------------------------------------------------------------- */
/* Totals since the process started (they never go back; compare two readings). */
typedef struct aul_counters {
  uint64_t read_ahead_misses;  /* blocks of a file stream the update thread filled with silence because
                                  the disk thread had not decoded them yet */
  uint64_t playback_underruns; /* device blocks that found a playing channel's buffer dry (the channel
                                  not having ended) and played silence in its place */
} aul_counters;
AUL_API bool aul_get_counters(aul_counters *counters); /* works before init */

/* ---- Streams ---------------------------------------------------------------------------------- */
AUL_API aul_handle aul_stream_open_file(const char *path, uint32_t flags);
AUL_API aul_handle aul_stream_open_file_alt(const char *path, uint32_t flags); /* the second decoder */
AUL_API aul_handle aul_stream_create(uint32_t rate, uint32_t chans, uint32_t flags, aul_stream_proc proc, void *user);
AUL_API bool aul_stream_free(aul_handle h); /* any channel: stream, mixer; also takes it out of its mixer */
AUL_API bool aul_channel_get_info(aul_handle h, aul_channel_info *info);
AUL_API uint64_t aul_channel_get_length(aul_handle h, uint32_t mode);      /* UINT64_MAX on error */
AUL_API bool aul_channel_set_position(aul_handle h, uint64_t pos, uint32_t mode);
AUL_API uint64_t aul_channel_seconds_to_bytes(aul_handle h, double seconds);
AUL_API double aul_channel_bytes_to_seconds(aul_handle h, uint64_t bytes);
/* 0xFFFFFFFF on error: AUL_ERROR_ENDED once a decoding channel has nothing more (a file stream first
 * returns a short read, then this), AUL_ERROR_NOTAVAIL for a playing channel. Length 0 on a recording =
 * bytes available. */
AUL_API uint32_t aul_channel_get_data(aul_handle h, void *buffer, uint32_t length);
/* Playing channels only (AUL_ERROR_DECODE on a decoding one, which is left as it was). restart: from
 * the start, the playback buffer dropped and refilled before the call returns. */
AUL_API bool aul_channel_play(aul_handle h, bool restart);
/* Playing channel: stops and drops its buffer. Decoding channel: contributes nothing more to its mixer
 * (a new position revives a file stream). Recording: stops the capture. */
AUL_API bool aul_channel_stop(aul_handle h);

/* ---- Mixers ----------------------------------------------------------------------------------- */
AUL_API aul_handle aul_mixer_create(uint32_t rate, uint32_t chans, uint32_t flags);
/* source: a decoding channel (else AUL_ERROR_DECODE) not yet in a mixer (else AUL_ERROR_ALREADY);
 * a freed mixer or source: AUL_ERROR_HANDLE. Taken from the mixer's next block. Pan law: left x
 * min(1, 1 - pan), right x min(1, 1 + pan). */
AUL_API bool aul_mixer_add(aul_handle mixer, aul_handle source, uint32_t flags);
/* length: a limit counted in the source's own bytes; 0 = no limit.
 * start: how many of the mixer's frames (at the mixer's rate) the source waits before it joins,
 * counted from the first frame of the mixer's next block as it stands when the call is made (blocks
 * the mixer produces while the call runs count towards it): with start = s, the mixer's next s frames
 * hold nothing of it and its first frame is mixed at frame s (of that block, or of a later one when s
 * is longer than the block). While it waits the source is not pulled, so its position, chain and
 * slides stand still and its limit is not used up. 0 = from the next block, as aul_mixer_add. */
AUL_API bool aul_mixer_add_ex(aul_handle mixer, aul_handle source, uint32_t flags, uint64_t start, uint64_t length);
AUL_API bool aul_mixer_remove(aul_handle source); /* AUL_ERROR_HANDLE when it is in no mixer */
/* A mixer's clock, for placing a source with aul_mixer_add_ex's start: where its output stands, and
 * when (whoever pulls it) its last block began. The frame at offset k of the last block belongs to the
 * moment block_age_us before the call plus k frames at the mixer's rate; the next block starts at frame
 * `frames`. Blocks begun within 2 ms of one another (a playback buffer topped up in two pieces in one
 * round) count as one block. The moment is the one the mixer's recent blocks agree on (their average
 * footing against its frame count), so a block the machine held up or let through early does not move
 * it; a jump of more than 50 ms (a stall, or pulls faster than real time) starts it afresh. A mixer
 * that has produced nothing yet reads block_frames 0. Never waits for a block in progress.
 * Errors: not a mixer AUL_ERROR_HANDLE, clock NULL AUL_ERROR_ILLPARAM. */
typedef struct aul_mixer_clock {
  uint64_t frames;       /* frames produced so far: the next block starts at this frame */
  uint32_t block_frames; /* length of the last block; 0 when there was none */
  uint32_t rate;         /* the mixer's rate */
  uint64_t block_age_us; /* microseconds since the last block began (monotonic clock) */
} aul_mixer_clock;
AUL_API bool aul_mixer_get_clock(aul_handle mixer, aul_mixer_clock *clock);
/* Tests: the monotonic clock (nanoseconds) mixers' clocks are read on, so that a test pulling mixers
 * by hand can run them on its own time; NULL restores the system's. Set it while no mixer is pulled. */
AUL_API void aul_mixer_set_time_source(int64_t (*now_ns)(void));
/* Tests: the "no sound" output held (true) consumes nothing by itself and runs no update round; let go
 * (false) it runs on the monotonic clock again from that moment, without replaying the held time. The
 * call returns once the device's thread has taken the change in. While held, aul_output_step consumes
 * `frames` frames of the playing channels on the calling thread, exactly as the device's own read
 * would, its first frame consumed at the mixers' time source's present moment, and then runs the round
 * that tops every playback buffer up (waiting for one the update thread may still be in). So a test
 * that also sets the time source runs the whole output on its own time. Errors: AUL_ERROR_INIT not
 * initialised, AUL_ERROR_NOTAVAIL the output is a real device, or (step) it is not held. */
AUL_API bool aul_output_hold(bool held);
AUL_API bool aul_output_step(uint32_t frames);

/* ---- Attributes and slides -------------------------------------------------------------------- */
AUL_API bool aul_attr_set(aul_handle h, uint32_t attr, float value);
AUL_API bool aul_attr_get(aul_handle h, uint32_t attr, float *value);
/* A set cancels a running slide and is ramped across the consumer's next block. Slides run on the
 * consumer's clock (frames taken by whoever consumes the channel), evaluated at every frame; a channel
 * nobody consumes does not advance. get returns the current value, mid-slide too. */
AUL_API bool aul_attr_slide(aul_handle h, uint32_t attr, float target, uint32_t ms);
AUL_API bool aul_attr_is_sliding(aul_handle h, uint32_t attr);

/* ---- DSP chain and effects -------------------------------------------------------------------- */
#define AUL_FX_CHORUS 0u
#define AUL_FX_COMPRESSOR 1u
#define AUL_FX_DISTORTION 2u
#define AUL_FX_ECHO 3u
#define AUL_FX_FLANGER 4u
#define AUL_FX_PARAMEQ 7u
#define AUL_FX_REVERB 8u

AUL_API aul_fxh aul_dsp_set(aul_handle h, aul_dsp_proc proc, void *user, int priority);
AUL_API bool aul_dsp_remove(aul_handle h, aul_fxh dsp);
/* 0 with AUL_ERROR_ILLPARAM for a type the layer does not have. */
AUL_API aul_fxh aul_fx_set(aul_handle h, uint32_t type, int priority);
AUL_API bool aul_fx_remove(aul_handle h, aul_fxh fx);
/* record: the packed little-endian parameter record of the effect's type (see aul_fx_records.h). */
AUL_API bool aul_fx_set_parameters(aul_fxh fx, const void *record);
AUL_API bool aul_fx_get_parameters(aul_fxh fx, void *record);

/* ---- Recording -------------------------------------------------------------------------------- */
/* Devices 0..n-1: real input devices, then the virtual input (number 0 when there is no real one).
 * The virtual input delivers silence, or what AUL_VIRTUAL_INPUT names: "tone:<hz>[:<amplitude 0..1>]"
 * or the path of a WAV file, looped. Device -1: PortAudio's default input, else the first real one,
 * else the virtual one. One recording per device at a time (a second start: AUL_ERROR_ALREADY).
 * Inputs: the virtual input has one microphone input whose switch and volume act on its signal and
 * outlive aul_record_free; real devices report none. A recording whose device fails or goes away
 * reads 0xFFFFFFFF at once. */
#define AUL_INPUT_OFF 0x10000u
#define AUL_INPUT_ON 0x20000u
#define AUL_INPUT_TYPE_MASK 0xFF000000u
#define AUL_INPUT_TYPE_LINE 0x03000000u
#define AUL_INPUT_TYPE_MIC 0x02000000u

AUL_API bool aul_record_init(int device); /* -1 = default */
AUL_API bool aul_record_set_device(int device); /* for the calling thread */
AUL_API int aul_record_get_device(void);
AUL_API bool aul_record_free(void);
AUL_API bool aul_record_get_device_info(int device, aul_device_info *info);
/* Starts at once into a 2000 ms ring (oldest dropped on overflow); read with aul_channel_get_data. */
AUL_API aul_handle aul_record_start(uint32_t rate, uint32_t chans, uint32_t flags);
AUL_API uint32_t aul_record_get_input(int input, float *volume); /* flags | type; 0xFFFFFFFF past the last */
AUL_API bool aul_record_set_input(int input, uint32_t flags, float volume); /* flags 0 / volume < 0: unchanged */

/* ---- Encoders --------------------------------------------------------------------------------- */
#define AUL_ENCODE_PAUSE 32u
#define AUL_WMA_STANDARD 8192u

#pragma pack(push, 1)
typedef struct aul_wave_format {
  uint16_t tag;          /* 1 = PCM */
  uint16_t channels;
  uint32_t rate;
  uint32_t bytes_per_sec;
  uint16_t block_align;
  uint16_t bits;
  uint16_t extra;
} aul_wave_format;
#pragma pack(pop)

/* Receives every block the channel produces after its chain, whoever pulls it. Stop returns when the
 * file is complete (false with AUL_ERROR_CREATE when writing it failed); so does freeing the channel,
 * after which stop answers AUL_ERROR_HANDLE. The WAV header is kept valid while writing, so a file
 * whose writing failed holds what was written before. Blocks the update thread could not hand to the
 * writer in time are written as silence of their length, so the rest stays in time. A WMA file
 * decodes to every sample written, in place, followed by less than one codec frame of silence. */
AUL_API aul_enc aul_encode_wav_start(aul_handle channel, const aul_wave_format *fmt, uint32_t flags, const char *path);
AUL_API bool aul_encode_set_paused(aul_enc enc, bool paused);
/* A running WAV encoder's state, from any thread: whether writing its file has failed, and how many
 * frames were lost to the writer falling behind (and written as silence). Either pointer may be NULL. */
AUL_API bool aul_encode_get_state(aul_enc enc, bool *write_failed, uint64_t *lost_frames);
AUL_API bool aul_encode_stop(aul_enc enc);
AUL_API aul_enc aul_wma_open_file(uint32_t rate, uint32_t chans, uint32_t flags, uint32_t bitrate, const char *path);
AUL_API bool aul_wma_write(aul_enc enc, const void *pcm16, uint32_t length);
AUL_API bool aul_wma_close(aul_enc enc);
/* Zero-terminated list of bit rates (bits/s), or NULL when the format has none. */
AUL_API const uint32_t *aul_wma_get_rates(uint32_t rate, uint32_t chans, uint32_t flags);

#ifdef __cplusplus
}
#endif

#endif /* AUL_H */
