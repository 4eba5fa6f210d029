"""Parkour: bright and bouncy, 128 beats a minute in D major, eight bars."""

from midi import Song, chord, note, transpose

BARS = 8


def song():
    s = Song(128)
    lead = s.part("Lead", 0, 80, volume=78, pan=60, reverb=50)       # square lead
    bells = s.part("Bells", 1, 9, volume=60, pan=80, reverb=70)      # glockenspiel
    keys = s.part("Keys", 2, 4, volume=80, pan=44, reverb=45)        # electric piano stabs
    bass = s.part("Bass", 3, 38, volume=100, pan=64, reverb=10)      # synth bass
    drums = s.part("Drums", 9, 0, volume=100, reverb=25)

    melody = ["A5/.5 F#5/.5 A5/.5 B5/.5 A5/1 F#5/.5 D5/.5",
              "E5/.5 F#5/.5 E5/.5 C#5/.5 E5/1.5 -/.5",
              "D5/.5 F#5/.5 B5/.5 A5/.5 F#5/1 D5/.5 F#5/.5",
              "G5/.75 F#5/.25 E5/.5 D5/.5 E5/2",
              "A5/.5 F#5/.5 A5/.5 D6/.5 C#6/.5 B5/.5 A5/1",
              "E5/.5 A5/.5 C#6/.5 B5/.5 A5/1.5 -/.5",
              "B5/.5 A5/.5 G5/.5 F#5/.5 G5/.5 A5/.5 B5/1",
              "C#6/.5 B5/.5 A5/.5 G5/.5 F#5/.5 E5/.5 -/1"]
    for i, phrase in enumerate(melody):
        lead.seq(s.bar(i), phrase, velocity=96, legato=0.8)
        if i >= 4:  # the second half sparkles an octave up
            bells.seq(s.bar(i), transpose(phrase, 12), velocity=60, legato=0.5)

    harmony = [chord("D4"), chord("A3", inversion=1), chord("B3", "min"), chord("G3", inversion=1),
               chord("D4"), chord("A3", inversion=1), chord("G3", inversion=1), chord("A3", inversion=1)]
    roots = ["D2", "C#2", "B1", "G1", "D2", "A1", "G1", "A1"]
    for i in range(BARS):
        for beat in (0.5, 1.5, 2.5, 3.5):
            keys.add(s.bar(i, beat), 0.3, harmony[i], velocity=72)
        r = note(roots[i])
        for beat, octave in [(0, 0), (0.5, 12), (1, 0), (1.5, 12), (2, 0), (2.5, 12), (3, 0), (3.5, 12)]:
            bass.add(s.bar(i, beat), 0.4, r + octave, velocity=100 if octave == 0 else 80)

        for beat in range(4):
            drums.add(s.bar(i, beat), 0.2, 36, velocity=110)           # kick on every beat
            drums.add(s.bar(i, beat + 0.5), 0.2, 42, velocity=70)      # off-beat hats
        drums.add(s.bar(i, 1), 0.2, 39, velocity=96)                   # claps on two and four
        drums.add(s.bar(i, 3), 0.2, 39, velocity=96)
        for sixteenth in range(16):
            drums.add(s.bar(i, sixteenth / 4), 0.1, 54, velocity=40 + 12 * (sixteenth % 2 == 0))
        if i % 2 == 1:
            drums.add(s.bar(i, 3.5), 0.4, 46, velocity=70)             # open hat lift
    for k in range(4):                                                 # a snare fill into the loop
        drums.add(s.bar(7, 3 + k / 4), 0.1, 38, velocity=70 + 10 * k)
    return s, BARS

