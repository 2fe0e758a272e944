/* Placing sources on a mixer's own timeline: the companion of aul.h's aul_mixer_add_ex and
 * aul_mixer_get_clock for a host that schedules sources ahead of time.
 *
 * AUL_MIXER_START_AT in aul_mixer_add_ex's flags makes its start a frame of the mixer's own timeline
 * (the count aul_mixer_get_clock's `frames` is in) rather than a count from the mixer's next block: the
 * source's first frame is mixed at that frame however long the call takes or whatever blocks the mixer
 * produces meanwhile; a frame the mixer has already produced when the source joins means its next block
 * (nothing of the source is skipped).
 *
 * The moment aul_mixer_get_clock gives a mixer's last block: for a mixer that feeds a playing channel
 * (itself or further down, at the device's rate), it comes from the frames the output has consumed
 * (when the block is consumed, less the playback buffer's length), whenever the update thread happened
 * to pull it, so an underrun or a stall moves the very next block; pieces are then blocks of their own.
 * For other mixers it is the averaged footing of their pull times that aul.h describes. */
#ifndef AUL_TIMELINE_H
#define AUL_TIMELINE_H

#include "aul.h"

#define AUL_MIXER_START_AT 0x1u /* aul_mixer_add_ex: start is a frame of the mixer's timeline */

#endif
