#!/usr/bin/python3
"""Makes every sound of the game into content/sounds/ (run by `make sounds`).

Music: each track script under tracks/ writes its score as a MIDI file (midi/<track>.mid, one
loop), which FluidSynth renders with the General MIDI soundfont three loops long; the middle
loop, which already carries the reverb and notes ringing over from the loop before, is cut at
its bar lines, and its first 40 ms are crossfaded from the render's own continuation, so the
loop's end runs straight into its start. The file holds the loop with a lead-in and a lead-out
that repeat its ends (a decoder that adds or trims a few samples still finds a seamless loop
in the middle, see LoopWindowOf), normalised to -16 LUFS integrated.
Effects: effects.py designs them; each is trimmed and levelled to one loudness, peaking below
-1 dBFS. Everything is encoded as MP3 (LAME), which SDL2_mixer, Chromium and Safari all decode,
and measured again after decoding with seam_sound_check. Writes each clip's JSON beside it.

Usage: build.py --meter build/dev/tools/sound/seam_sound_check [--only NAME...]
"""

import argparse
import importlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "tracks"))

import effects  # noqa: E402
import synth  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TRACKS = ["parkour", "relax", "park", "beach", "city_night", "winter_fair"]
MUSIC_RATE = 22050
PAD = 2304            # lead-in and lead-out, samples at MUSIC_RATE (four MP3 frames)
FRAME = 576           # samples in an MP3 frame at MUSIC_RATE
CROSSFADE = 0.04      # seconds
MUSIC_LUFS = -16.0
EFFECT_MOMENTARY = -14.0  # the loudest 400 ms of every effect
CEILING = -2.0            # dBFS under the limiter; the check allows -1.0 after decoding
MAX_LIMITING = 4.0        # dB an effect's peaks may be pressed down to reach its loudness
# The page downloads every file: six loops and the effects must stay small, so music is mono at
# 22.05 kHz (about 25 kbit/s, nothing above 7.5 kHz) and effects mono at 44.1 kHz (64 kbit/s).
MUSIC_ENCODING = ["--abr", "24", "--lowpass", "7.5", "--resample", "22.05"]
# 64 kbit/s keeps effects at 44.1 kHz: at lower rates LAME either resamples (and SDL2_mixer's
# decoder then drops the last few milliseconds) or, told to keep the rate, leaves the encoder
# delay out of its header, so the decoder plays 25 ms of silence first and the effect is late.
EFFECT_ENCODING = ["-b", "64"]


def write_wav(path, samples, rate):
    data = np.clip(np.round(samples * 32767), -32767, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def measure(meter, path):
    """Integrated LUFS, loudest 400 ms block, peak dBFS and duration as the window decodes it."""
    out = subprocess.run([meter, path], capture_output=True, text=True, check=True).stdout
    words = out.replace(",", "").split()
    return {"integrated": float(words[words.index("integrated") + 1]),
            "momentary": float(words[words.index("momentary") + 1]),
            "peak": float(words[words.index("peak") + 1]),
            "seconds": float(words[-2])}


def encode(wav, mp3, options):
    subprocess.run(["lame", "--quiet", "-m", "m", "-q", "0", *options, wav, mp3], check=True)


def write_clip(name, path, seconds):
    clip = {"type": "AudioClip", "fields": {"name": name, "path": path, "lengthSeconds": seconds}}
    text = json.dumps(clip, separators=(", ", ": "))
    if len(text) > 100:  # the content generator's layout: one member a line when long
        text = "{\n" + ",\n".join(f" {json.dumps(k)}: {json.dumps(v, separators=(', ', ': '))}"
                                  for k, v in clip.items()) + "\n}"
    with open(os.path.join(CONTENT, "sounds", name + ".json"), "w", encoding="utf-8") as f:
        f.write(text + "\n")


def limit(samples, ceiling_db, rate):
    """A look-ahead peak limiter: the gain dips smoothly over 5 ms around each peak above the
    ceiling, so a drum hit is tucked under it without a click. Works on every sample the same
    way, so a periodic signal stays periodic."""
    ceiling = 10 ** (ceiling_db / 20)
    need = np.minimum(1.0, ceiling / np.maximum(np.abs(samples), 1e-9))
    width = int(0.005 * rate) | 1
    padded = np.pad(need, width, mode="edge")
    windows = np.lib.stride_tricks.sliding_window_view(padded, 2 * width + 1)
    floor = windows.min(axis=1)
    kernel = np.hanning(2 * width + 1)
    kernel /= kernel.sum()
    smooth = np.convolve(np.pad(floor, width, mode="edge"), kernel, mode="valid")
    return np.clip(samples * np.minimum(smooth, floor), -ceiling, ceiling)


def level_and_encode(meter, tmp, name, samples, rate, options, wants, gain_cap=None):
    """Levels `samples` under the limiter with wants(measured) -> gain step in dB (at most
    `gain_cap` dB), encodes, and levels again from what the decoder gives back."""
    wav, mp3 = os.path.join(tmp, name + ".wav"), os.path.join(CONTENT, "sounds", name + ".mp3")
    gain = 0.0
    for _ in range(8):
        write_wav(wav, limit(samples * 10 ** (gain / 20), CEILING, rate), rate)
        encode(wav, mp3, options)
        m = measure(meter, mp3)
        step = wants(m)
        if gain_cap is not None:
            step = min(step, gain_cap - gain)
        if abs(step) < 0.1:
            break
        gain += step
    if m["peak"] > CEILING + 0.8:
        raise SystemExit(f"{name}: peaks at {m['peak']:.2f} dBFS after decoding")
    return m


def render_track(meter, tmp, track):
    module = importlib.import_module(track)
    song, bars = module.song()
    loop_beats = bars * song.beats_per_bar
    # The loop is a whole number of MP3 frames (576 samples at 22.05 kHz; the tempo moves by less
    # than a tenth of a percent for it), so the encoder frames the lead-out exactly as it frames
    # the loop's start and both decode alike.
    n = round(loop_beats * 60 / song.bpm * MUSIC_RATE / FRAME) * FRAME
    song.bpm = loop_beats * 60 * MUSIC_RATE / n
    os.makedirs(os.path.join(HERE, "midi"), exist_ok=True)
    song.write(os.path.join(HERE, "midi", track + ".mid"))
    long_mid = os.path.join(tmp, track + "-x3.mid")
    song.write(long_mid, repeats=3, loop_beats=loop_beats)
    rendered = os.path.join(tmp, track + "-x3.raw")
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", str(MUSIC_RATE), "-o", "synth.chorus.active=0",
                    "-T", "raw", "-O", "float", "-E", "little", "-F", rendered, SOUNDFONT, long_mid],
                   check=True, capture_output=True)
    mono = np.fromfile(rendered, dtype="<f4").astype(float).reshape(-1, 2).mean(axis=1)
    loop = mono[n:2 * n].copy()
    fade = int(CROSSFADE * MUSIC_RATE)
    w = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, fade))
    loop[:fade] = (1 - w) * mono[2 * n:2 * n + fade] + w * loop[:fade]
    padded = np.concatenate([loop[-PAD:], loop, loop[:PAD]])
    name = "music_" + track
    m = level_and_encode(meter, tmp, name, padded, MUSIC_RATE, MUSIC_ENCODING,
                         lambda m: MUSIC_LUFS - m["integrated"])
    write_clip(name, f"sounds/{name}.mp3", round(n / MUSIC_RATE, 6))
    print(f"{name}: {n / MUSIC_RATE:.3f} s loop, {m['integrated']:.2f} LUFS, peak {m['peak']:.2f} dBFS")


def render_effect(meter, tmp, name):
    samples = synth.fade_out_tail(effects.EFFECTS[name](), -54)
    samples /= np.max(np.abs(samples)) / 10 ** (CEILING / 20)
    m = level_and_encode(meter, tmp, name, samples, synth.RATE, EFFECT_ENCODING,
                         lambda m: min(EFFECT_MOMENTARY - m["momentary"], CEILING + 0.5 - m["peak"]),
                         gain_cap=MAX_LIMITING)
    write_clip(name, f"sounds/{name}.mp3", round(m["seconds"], 4))
    print(f"{name}: {m['seconds']:.3f} s, loudest {m['momentary']:.2f} LUFS, peak {m['peak']:.2f} dBFS")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--meter", required=True)
    parser.add_argument("--only", nargs="*")
    args = parser.parse_args()
    for tool in ("fluidsynth", "lame"):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is missing: tools/sound/install-deps installs it")
    if not os.path.exists(SOUNDFONT):
        raise SystemExit(f"{SOUNDFONT} is missing: tools/sound/install-deps installs it")
    meter = os.path.abspath(args.meter)
    with tempfile.TemporaryDirectory() as tmp:
        for track in TRACKS:
            if not args.only or "music_" + track in args.only:
                render_track(meter, tmp, track)
        for name in effects.EFFECTS:
            if not args.only or name in args.only:
                render_effect(meter, tmp, name)


if __name__ == "__main__":
    main()
