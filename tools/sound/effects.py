"""The game's effects, each a few layered voices with envelopes and a little room.

Every function returns mono samples at synth.RATE that start sounding at once (the game plays an
effect on the frame of its event, so an effect never opens with silence).
"""

import numpy as np

from synth import (RATE, bandpass, bell, brass, envelope, glide, hz, noise, one_pole_lowpass, place,
                   pluck, room, seconds, sine)


def coin():
    """A bright two-note ding with a short glint on top."""
    out = np.zeros(1)
    out = place(out, 0.0, bell(hz(88), 0.35, decay=0.12), 0.8)     # E7
    out = place(out, 0.055, bell(hz(95), 0.45, decay=0.18), 0.9)   # B7
    glint = bandpass(noise(0.04, 1), 6000, 14000) * envelope(0.04, 0.001, 0.01)
    out = place(out, 0.0, glint, 0.25)
    return room(out, size=0.3, wet=0.12)


def pin():
    """A small metallic tink and a quick upward blip, like a pin snapping onto fabric."""
    out = np.zeros(1)
    out = place(out, 0.0, bell(hz(96), 0.18, decay=0.05, bright=1.4), 0.8)
    blip = sine(glide(hz(79), hz(91), 0.06), 0.06) * envelope(0.06, 0.001, 0.03)
    out = place(out, 0.01, blip, 0.4)
    click = bandpass(noise(0.012, 2), 3000, 12000) * envelope(0.012, 0.0005, 0.004)
    out = place(out, 0.0, click, 0.3)
    return room(out, size=0.25, wet=0.1)


def collect():
    """A garment caught: a silky swish rising into a happy three-note pluck and sparkles."""
    length = 0.22
    swish = noise(length, 3)
    swish = one_pole_lowpass(swish, glide(900, 7000, length)) * envelope(length, 0.004, 0.12, 0.3, 0.08)
    out = place(np.zeros(1), 0.0, swish, 0.5)
    for i, n in enumerate([76, 80, 83]):  # E5 G#5 B5
        out = place(out, 0.03 + 0.06 * i, pluck(hz(n), 0.4, decay=0.18), 0.45)
    rng = np.random.default_rng(4)
    for i in range(6):
        out = place(out, 0.12 + 0.035 * i, bell(hz(rng.integers(96, 104)), 0.2, decay=0.05), 0.18)
    return room(out, size=0.45, wet=0.18)


def gate_color():
    """A paint gate: a round bloop sliding up and a bright major chord swelling out of it."""
    length = 0.5
    bloop = sine(glide(hz(55), hz(79), 0.14, 0.6), 0.14) * envelope(0.14, 0.002, 0.08, 0, 0.03)
    out = place(np.zeros(1), 0.0, bloop, 0.7)
    for n in [72, 76, 79, 84]:  # C major spread
        voice = pluck(hz(n), length, decay=0.35, harmonics=4) * np.minimum(1, seconds(length) / 0.03)
        out = place(out, 0.06, voice, 0.22)
    out = place(out, 0.0, bandpass(noise(0.05, 5), 1500, 6000) * envelope(0.05, 0.001, 0.015), 0.2)
    return room(out, size=0.5, wet=0.2)


def gate_iron():
    """An iron gate: a warm press thunk, a puff of steam and a glowing tone rising over it."""
    thunk = sine(glide(180, 70, 0.12), 0.12) * envelope(0.12, 0.001, 0.05)
    out = place(np.zeros(1), 0.0, thunk, 0.8)
    steam = bandpass(noise(0.45, 6), 3000, 11000) * envelope(0.45, 0.01, 0.2, 0.15, 0.2)
    out = place(out, 0.02, steam, 0.35)
    tone = sum(sine(glide(hz(n), hz(n + 5), 0.4), 0.4) / (k + 1) for k, n in enumerate([67, 79]))
    out = place(out, 0.05, tone * envelope(0.4, 0.05, 0.25, 0, 0.1), 0.35)
    return room(out, size=0.45, wet=0.16)


def gate_sparkle():
    """A sparkle gate: a quick rising run of glassy bells over a shimmer of tiny grains."""
    out = np.zeros(1)
    for i, n in enumerate([84, 88, 91, 96, 100]):  # C6 E6 G6 C7 E7
        out = place(out, 0.035 * i, bell(hz(n), 0.35, decay=0.12), 0.42)
    rng = np.random.default_rng(8)
    for i in range(18):
        grain = bell(hz(rng.integers(98, 110)), 0.06, decay=0.02)
        out = place(out, 0.01 + rng.uniform(0, 0.42), grain, rng.uniform(0.05, 0.14))
    return room(out, size=0.7, wet=0.25)


def gate_tailor():
    """A tailor gate: two crisp scissor snips and a neat two-note pluck to finish."""
    out = np.zeros(1)
    for i in range(2):
        snip = bandpass(noise(0.03, 10 + i), 2500, 9000) * envelope(0.03, 0.0005, 0.008)
        ring = sine(hz(100 - 3 * i), 0.05) * envelope(0.05, 0.0005, 0.012)
        out = place(out, 0.09 * i, snip, 0.7)
        out = place(out, 0.09 * i, ring, 0.25)
    out = place(out, 0.2, pluck(hz(79), 0.3, decay=0.12), 0.35)
    out = place(out, 0.26, pluck(hz(86), 0.35, decay=0.15), 0.35)
    return room(out, size=0.4, wet=0.14)


def hit():
    """A knock-back: a soft body thump, a cartoon boing falling away and a cloth flap."""
    thump = sine(glide(140, 45, 0.18), 0.18) * envelope(0.18, 0.001, 0.07)
    out = place(np.zeros(1), 0.0, thump, 0.9)
    length = 0.38
    t = seconds(length)
    boing = sine(glide(520, 180, length) * (1 + 0.06 * np.sin(2 * np.pi * 18 * t)), length)
    out = place(out, 0.01, boing * envelope(length, 0.004, 0.16, 0, 0.06), 0.35)
    flap = one_pole_lowpass(noise(0.09, 12), 2500) * envelope(0.09, 0.001, 0.03)
    out = place(out, 0.0, flap, 0.5)
    return room(out, size=0.3, wet=0.1)


def click():
    """A button: a soft rounded pop with a tiny tonal tick."""
    pop = sine(glide(1400, 500, 0.03), 0.03) * envelope(0.03, 0.0005, 0.008)
    out = place(np.zeros(1), 0.0, pop, 0.8)
    out = place(out, 0.0, bell(hz(93), 0.07, decay=0.02), 0.2)
    return room(out, size=0.2, wet=0.08)


def win():
    """The finish: a brassy "ta" then a held "da!" chord, a sparkling run and a cymbal wash."""
    out = np.zeros(1)
    for n in [67, 72, 76]:  # ta: G C E, short
        out = place(out, 0.0, brass(hz(n), 0.16) * envelope(0.16, 0.01, 0.1, 0.5, 0.05), 0.16)
    for n in [72, 76, 79, 84]:  # da: C E G C, held
        voice = brass(hz(n), 1.1, vibrato=0.004) * envelope(1.1, 0.02, 0.5, 0.55, 0.35)
        out = place(out, 0.2, voice, 0.15)
    out = place(out, 0.2, sine(hz(48), 0.9) * envelope(0.9, 0.01, 0.4, 0.3, 0.3), 0.35)
    for i, n in enumerate([84, 88, 91, 96, 100, 103]):
        out = place(out, 0.22 + 0.05 * i, bell(hz(n), 0.5, decay=0.2), 0.16)
    wash = bandpass(noise(1.0, 13), 5000, 15000) * envelope(1.0, 0.005, 0.35)
    out = place(out, 0.2, wash, 0.12)
    return room(out, size=0.9, wet=0.22)


def stars():
    """The star count landing: a twinkling rise and a bright three-bell chord."""
    out = np.zeros(1)
    for i, n in enumerate([81, 85, 88, 93]):  # A5 C#6 E6 A6
        out = place(out, 0.045 * i, bell(hz(n), 0.3, decay=0.1), 0.3)
    for n in [93, 97, 100]:
        out = place(out, 0.2, bell(hz(n), 0.7, decay=0.3), 0.22)
    out = place(out, 0.2, bandpass(noise(0.4, 14), 7000, 15000) * envelope(0.4, 0.005, 0.12), 0.08)
    return room(out, size=0.7, wet=0.22)


def payout():
    """The reward paid: a shower of coins tumbling in and a warm chord under them."""
    rng = np.random.default_rng(15)
    out = np.zeros(1)
    for i in range(12):
        at = 0.055 * i + rng.uniform(0, 0.02)
        n = 86 + rng.integers(0, 8)
        out = place(out, at, bell(hz(n), 0.25, decay=0.08), 0.35 * (0.6 + 0.4 * rng.random()))
    for n in [60, 64, 67, 72]:  # C major under the shower
        voice = pluck(hz(n), 0.9, decay=0.5, harmonics=5) * np.minimum(1, seconds(0.9) / 0.02)
        out = place(out, 0.0, voice, 0.14)
    return room(out, size=0.6, wet=0.18)


def ad_close():
    """An ad closed: a soft whoosh falling away and a gentle pop back into the game."""
    length = 0.25
    whoosh = one_pole_lowpass(noise(length, 16), glide(6000, 600, length)) * envelope(length, 0.01, 0.12, 0, 0.05)
    out = place(np.zeros(1), 0.0, whoosh, 0.6)
    pop = sine(glide(hz(72), hz(84), 0.05), 0.05) * envelope(0.05, 0.001, 0.02)
    out = place(out, 0.17, pop, 0.45)
    return room(out, size=0.3, wet=0.12)


def tick():
    """A coin or pin landing in its counter: one tiny glassy tick, over in a blink."""
    out = place(np.zeros(1), 0.0, bell(hz(100), 0.09, decay=0.03, bright=0.6), 0.8)
    click = bandpass(noise(0.006, 17), 4000, 12000) * envelope(0.006, 0.0003, 0.002)
    out = place(out, 0.0, click, 0.35)
    return room(out, size=0.15, wet=0.06)


def sparkle():
    """Under a word of praise: a glint, then a few tiny high bells drifting upwards at uneven
    steps, bright above the gate's own chime so the two stay apart."""
    glint = bandpass(noise(0.03, 18), 7000, 15000) * envelope(0.03, 0.001, 0.01)
    out = place(np.zeros(1), 0.0, glint, 0.5)
    for at, n in [(0.0, 98), (0.035, 103), (0.09, 101), (0.12, 106), (0.19, 110)]:  # D7 G7 F7 A#7 D8
        out = place(out, at, bell(hz(n), 0.28, decay=0.09, bright=0.6), 0.3)
    haze = bandpass(noise(0.35, 19), 9000, 16000) * envelope(0.35, 0.04, 0.12, 0, 0.1)
    out = place(out, 0.02, haze, 0.05)
    return room(out, size=0.5, wet=0.2)


def confetti_pop():
    """The finish arch bursting into confetti: a round party-popper pop, paper fluttering down and
    a bright glint over it."""
    thump = sine(glide(320, 90, 0.08), 0.08) * envelope(0.08, 0.0005, 0.03)
    out = place(np.zeros(1), 0.0, thump, 0.55)
    burst = one_pole_lowpass(noise(0.05, 20), 5000) * envelope(0.05, 0.0003, 0.012)
    out = place(out, 0.0, burst, 0.6)
    rng = np.random.default_rng(21)
    for i in range(30):  # paper: short soft crackles thinning out
        at = 0.04 + 0.5 * rng.random() ** 1.6
        flutter = bandpass(noise(0.02, 40 + i), 2500, 9000) * envelope(0.02, 0.001, 0.008)
        out = place(out, at, flutter, rng.uniform(0.12, 0.3) * (1 - at))
    for i, n in enumerate([84, 88, 91]):  # C6 E6 G6, rung one after another
        out = place(out, 0.03 + 0.06 * i, bell(hz(n), 0.45, decay=0.2), 0.3)
    return room(out, size=0.5, wet=0.18)


def kart():
    """Hopping into the kart: its little engine catching with a rising purr and two quick honks
    of its horn."""
    length = 0.42
    t = seconds(length)
    purr = sine(glide(55, 95, length, 0.7), length) * (0.6 + 0.4 * np.sin(2 * np.pi * 28 * t))
    purr = one_pole_lowpass(purr + 0.3 * noise(length, 22), 1800) * envelope(length, 0.01, 0.3, 0.4, 0.1)
    out = place(np.zeros(1), 0.0, purr, 0.45)
    for at in (0.0, 0.13):  # beep-beep: a bright third, A5 over F5
        honk = (brass(hz(77), 0.09, attack=0.004, bright=6) + brass(hz(81), 0.09, attack=0.004, bright=6))
        out = place(out, at, honk * envelope(0.09, 0.003, 0.05, 0.6, 0.02), 0.22)
    return room(out, size=0.3, wet=0.1)


EFFECTS = {"coin": coin, "pin": pin, "collect": collect, "gate_color": gate_color, "gate_iron": gate_iron,
           "gate_sparkle": gate_sparkle, "gate_tailor": gate_tailor, "hit": hit, "click": click, "win": win,
           "stars": stars, "payout": payout, "ad_close": ad_close, "tick": tick, "sparkle": sparkle,
           "confetti_pop": confetti_pop, "kart": kart}
