/*
 * aul_fx_records.h — the parameter records handed to aul_fx_set_parameters: 4-byte little-endian
 * fields, no padding. Values outside an effect's range are clamped by the layer.
 */
#ifndef AUL_FX_RECORDS_H
#define AUL_FX_RECORDS_H

#include <stdint.h>

#pragma pack(push, 1)

/* Chorus and flanger. waveform: 0 triangle, 1 sine. phase of the right LFO against the left:
 * 0 = -180 deg, 1 = -90, 2 = 0, 3 = +90, 4 = +180. */
typedef struct aul_fx_chorus {
  float wet_dry_mix; /* % 0..100 */
  float depth;       /* % 0..100 */
  float feedback;    /* % -99..99 */
  float frequency;   /* Hz 0..10 */
  int32_t waveform;
  float delay_ms;    /* chorus 0..20, flanger 0..4 */
  int32_t phase;
} aul_fx_chorus;
typedef aul_fx_chorus aul_fx_flanger;

typedef struct aul_fx_compressor {
  float gain_db;      /* -60..60 */
  float attack_ms;    /* 0.01..500 */
  float release_ms;   /* 50..3000 */
  float threshold_db; /* -60..0 */
  float ratio;        /* 1..100 */
  float predelay_ms;  /* 0..4 */
} aul_fx_compressor;

typedef struct aul_fx_distortion {
  float gain_db;              /* -60..0 */
  float edge;                 /* % 0..100 */
  float post_eq_center_hz;    /* 100..8000 */
  float post_eq_bandwidth_hz; /* 100..8000 */
  float pre_lowpass_cutoff_hz;/* 100..8000 */
} aul_fx_distortion;

typedef struct aul_fx_echo {
  float wet_dry_mix;   /* % 0..100 */
  float feedback;      /* % 0..100 */
  float left_delay_ms; /* 1..2000 */
  float right_delay_ms;/* 1..2000 */
  int32_t pan_delay;   /* non-zero = swap sides at each repeat */
} aul_fx_echo;

typedef struct aul_fx_parameq {
  float center_hz;         /* 80..16000 */
  float bandwidth_semitones;/* 1..36 */
  float gain_db;           /* -15..15 */
} aul_fx_parameq;

typedef struct aul_fx_reverb {
  float in_gain_db;      /* -96..0 */
  float reverb_mix_db;   /* -96..0 */
  float reverb_time_ms;  /* 0.001..3000 */
  float high_freq_rt_ratio; /* 0.001..0.999 */
} aul_fx_reverb;

#pragma pack(pop)

#endif /* AUL_FX_RECORDS_H */
