"""A small synthesis kit for the game's effects: oscillators, envelopes, filtered noise, a
convolution room, all on numpy arrays of mono samples at RATE. Every effect is built from these
in effects.py; nothing is recorded or downloaded.
"""

import numpy as np

RATE = 44100


def seconds(n):
    return np.arange(int(round(n * RATE))) / RATE


def hz(midi_note):
    return 440.0 * 2 ** ((midi_note - 69) / 12)


def envelope(length, attack=0.003, decay=0.2, sustain=0.0, release=0.05, curve=4.0):
    """Attack ramp, exponential-ish decay to the sustain level, and a release over the last part."""
    t = seconds(length)
    env = np.where(t < attack, t / max(attack, 1e-6),
                   sustain + (1 - sustain) * np.exp(-curve * np.maximum(t - attack, 0) / max(decay, 1e-6)))
    rel = int(release * RATE)
    if rel > 0 and rel < len(env):
        env[-rel:] *= np.linspace(1, 0, rel) ** 2
    return env


def place(out, start, sound, gain=1.0):
    """Mixes `sound` into `out` from `start` seconds, growing `out` as needed."""
    i = int(round(start * RATE))
    end = i + len(sound)
    if end > len(out):
        out = np.concatenate([out, np.zeros(end - len(out))])
    out[i:end] += gain * sound
    return out


def sine(freq, length, phase=0.0):
    """A sine whose frequency may be a number or an array as long as the sound (a glide)."""
    n = int(round(length * RATE))
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    return np.sin(phase + 2 * np.pi * np.cumsum(f) / RATE)


def glide(f0, f1, length, shape=1.0):
    """Frequencies from f0 to f1 over `length`, exponential in pitch; shape > 1 bends late."""
    x = np.linspace(0, 1, int(round(length * RATE))) ** shape
    return f0 * (f1 / f0) ** x


def bell(freq, length, decay=0.25, bright=1.0):
    """A struck metal bar or bell: inharmonic partials, the high ones dying first."""
    ratios = [(1.0, 1.0), (2.0, 0.5), (2.76, 0.35 * bright), (5.4, 0.2 * bright), (8.93, 0.1 * bright)]
    out = np.zeros(int(round(length * RATE)))
    for r, a in ratios:
        if freq * r > RATE * 0.45:
            continue
        out += a * sine(freq * r, length) * envelope(length, 0.001, decay / r ** 0.7, 0, 0.02)
    return out / 2.0


def pluck(freq, length, decay=0.3, harmonics=6, soft=1.5):
    """A plucked or mallet tone: harmonics falling off with number and dying faster when high."""
    out = np.zeros(int(round(length * RATE)))
    for k in range(1, harmonics + 1):
        if freq * k > RATE * 0.45:
            break
        out += (1 / k ** soft) * sine(freq * k, length) * envelope(length, 0.002, decay / k ** 0.5, 0, 0.02)
    return out


def brass(freq, length, attack=0.02, bright=8, vibrato=0.0):
    """A bright brassy stab: a band-limited sawtooth whose harmonics open with the attack."""
    t = seconds(length)
    f = freq * (1 + vibrato * np.sin(2 * np.pi * 5.5 * t) * np.minimum(1, t / 0.3))
    out = np.zeros(len(t))
    opening = np.minimum(1, t / (attack * 3))
    for k in range(1, bright + 1):
        if freq * k > RATE * 0.45:
            break
        out += (1 / k) * sine(f * k, length) * opening ** (k * 0.3)
    return out


def noise(length, seed):
    return np.random.default_rng(seed).uniform(-1, 1, int(round(length * RATE)))


def one_pole_lowpass(x, cutoff):
    """A gentle low pass; cutoff may be an array (a sweep)."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1 - np.exp(-2 * np.pi * c / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def bandpass(x, low, high):
    """A brick-wall band pass in the frequency domain (fine for noise colour)."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    spectrum[(f < low) | (f > high)] = 0
    return np.fft.irfft(spectrum, len(x))


def room(x, size=0.6, wet=0.2, seed=7):
    """A little reverb: the sound convolved with a short decaying, darkening noise tail."""
    length = 0.25 + size
    t = seconds(length)
    tail = noise(length, seed) * np.exp(-6.9 * t / length)  # -60 dB at the end
    tail = bandpass(tail, 200, 9000) * np.exp(-3 * t / length)
    tail[: int(0.012 * RATE)] = 0  # a short pre-delay before the room answers
    tail /= np.sqrt(np.sum(tail ** 2)) + 1e-12
    n = len(x) + len(tail)
    size_fft = 1 << (n - 1).bit_length()
    wet_signal = np.fft.irfft(np.fft.rfft(x, size_fft) * np.fft.rfft(tail, size_fft), size_fft)[:n]
    dry = np.concatenate([x, np.zeros(len(tail))])
    return dry + wet * wet_signal


def fade_out_tail(x, threshold_db=-60):
    """Trims trailing near-silence and fades the last 10 ms so the end never clicks."""
    peak = np.max(np.abs(x)) + 1e-12
    loud = np.nonzero(np.abs(x) > peak * 10 ** (threshold_db / 20))[0]
    end = loud[-1] + 1 if len(loud) else len(x)
    y = x[:end].copy()
    n = min(len(y), int(0.01 * RATE))
    y[-n:] *= np.linspace(1, 0, n)
    return y
