"""Relax: calm, 96 beats a minute in F major, eight bars of soft keys, pad and flute."""

from midi import Song, chord, note

BARS = 8


def song():
    s = Song(96)
    flute = s.part("Flute", 0, 73, volume=70, pan=70, reverb=80)
    keys = s.part("Keys", 1, 4, volume=85, pan=56, reverb=70)       # electric piano
    pad = s.part("Pad", 2, 89, volume=55, pan=64, reverb=90)        # warm pad
    bass = s.part("Bass", 3, 35, volume=85, pan=64, reverb=30)      # fretless
    shaker = s.part("Shaker", 9, 0, volume=60, reverb=40)

    melody = ["A5/1.5 G5/.5 F5/2", "E5/1 G5/1 C6/2", "D6/1.5 C6/.5 A5/2", "G5/3 -/1",
              "F5/1 A5/1 D6/1.5 C6/.5", "C6/1 A5/1 E5/2", "F5/1 G5/1 A5/1 Bb5/1", "G5/3 -/1"]
    s.melody(flute, melody, velocity=70, legato=0.98)

    harmony = [chord("F3", "maj7"), chord("A3", "min7"), chord("Bb2", "maj7"), chord("C3", "sus4"),
               chord("D3", "min7"), chord("A2", "min7"), chord("G2", "min7"), chord("C3", "7")]
    roots = ["F2", "A1", "Bb1", "C2", "D2", "A1", "G1", "C2"]
    for i in range(BARS):
        tones = harmony[i][:4] + [harmony[i][1] + 12]
        tones = (tones + [harmony[i][2] + 12])[:5]
        order = [0, 1, 2, 3, 4, 3, 2, 1]
        for k, idx in enumerate(order):
            keys.add(s.bar(i, k / 2), 0.9, tones[idx] + 12, velocity=58 + (8 if k == 0 else 0))
        pad.add(s.bar(i), 3.95, harmony[i], velocity=50)
        bass.add(s.bar(i), 1.9, note(roots[i]), velocity=80)
        bass.add(s.bar(i, 2), 1.9, note(roots[i]) + 7, velocity=70)
        for k in range(8):
            shaker.add(s.bar(i, k / 2), 0.1, 70, velocity=30 + (12 if k % 2 else 0))
    return s, BARS
