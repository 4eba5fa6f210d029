"""Park: a sunny stroll, 120 beats a minute in G major: ocarina tune, strummed guitar, light kit."""

from midi import Song, chord, note

BARS = 8


def song():
    s = Song(120)
    tune = s.part("Ocarina", 0, 79, volume=80, pan=70, reverb=60)
    guitar = s.part("Guitar", 1, 25, volume=80, pan=48, reverb=40)    # steel-string strums
    glock = s.part("Glock", 2, 9, volume=50, pan=90, reverb=70)
    bass = s.part("Bass", 3, 32, volume=95, pan=64, reverb=15)        # acoustic bass
    drums = s.part("Drums", 9, 0, volume=90, reverb=30)

    melody = ["B4/.5 D5/.5 G5/1 F#5/.5 E5/.5 D5/1", "E5/.5 G5/.5 B5/1 A5/.5 G5/.5 E5/1",
              "C5/.5 E5/.5 G5/1 E5/.5 G5/.5 A5/1", "F#5/1.5 E5/.5 D5/2",
              "B4/.5 D5/.5 G5/.5 A5/.5 B5/1 G5/1", "E5/.5 G5/.5 B5/.5 C6/.5 B5/1 A5/1",
              "A5/.5 G5/.5 E5/.5 C5/.5 D5/.5 E5/.5 F#5/1", "G5/2 -/2"]
    s.melody(tune, melody, velocity=88, legato=0.9)
    for i in (1, 3, 5, 7):  # the glockenspiel answers at the ends of phrases
        glock.seq(s.bar(i, 2), "D6/.5 G6/.5 B6/1", velocity=50, legato=0.6)

    harmony = [chord("G3"), chord("E3", "min"), chord("C3", inversion=1), chord("D3"),
               chord("G3"), chord("E3", "min"), chord("A3", "min"), chord("G3")]
    roots = ["G1", "E2", "C2", "D2", "G1", "E2", "A1", "G1"]
    strums = [(0, 1, 90), (1, 0.5, 60), (1.5, 0.5, 75), (2.5, 0.5, 70), (3, 0.5, 60), (3.5, 0.5, 75)]
    for i in range(BARS):
        tones = harmony[i] + [harmony[i][0] + 12, harmony[i][1] + 12]
        for beat, length, velocity in strums:
            for k, p in enumerate(tones):  # each string a little after the last
                guitar.add(s.bar(i, beat + 0.03 * k), length, p, velocity)
        r = note(roots[i])
        bass.add(s.bar(i), 0.9, r, velocity=95)
        bass.add(s.bar(i, 1.5), 0.45, r + 7, velocity=75)
        bass.add(s.bar(i, 2), 0.9, r + 12, velocity=85)
        bass.add(s.bar(i, 3), 0.9, r + 7, velocity=80)
        for beat in (0, 2, 2.5):
            drums.add(s.bar(i, beat), 0.2, 36, velocity=95)
        for beat in (1, 3):
            drums.add(s.bar(i, beat), 0.2, 37, velocity=85)   # side stick
        for k in range(8):
            drums.add(s.bar(i, k / 2), 0.1, 70, velocity=35 + 15 * (k % 2))
    return s, BARS
