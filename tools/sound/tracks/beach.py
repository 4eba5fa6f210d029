"""Beach: sunny and swaying, 105 beats a minute in C major: steel drums, marimba, congas."""

from midi import Song, chord, note

BARS = 8


def song():
    s = Song(105)
    steel = s.part("Steel", 0, 114, volume=85, pan=66, reverb=55)
    marimba = s.part("Marimba", 1, 12, volume=80, pan=40, reverb=45)
    bass = s.part("Bass", 2, 33, volume=95, pan=64, reverb=15)       # fingered bass
    pad = s.part("Pad", 3, 88, volume=40, pan=64, reverb=90)
    drums = s.part("Drums", 9, 0, volume=90, reverb=30)

    melody = ["E5/.75 G5/.75 C6/.5 B5/.5 G5/.5 E5/1", "F5/.75 A5/.75 C6/.5 D6/.5 C6/.5 A5/1",
              "G5/.75 B5/.75 D6/.5 C6/.5 B5/.5 G5/1", "E5/.75 G5/.75 C6/2.5",
              "A5/.75 C6/.75 E6/.5 D6/.5 C6/.5 A5/1", "A5/.75 F5/.75 A5/.5 C6/.5 A5/.5 F5/1",
              "G5/.5 A5/.5 B5/.5 D6/.5 C6/.5 B5/.5 A5/.5 G5/.5", "D5/.75 F5/.75 G5/2.5"]
    s.melody(steel, melody, velocity=92, legato=0.85)

    harmony = [chord("C4"), chord("F3", inversion=1), chord("G3", inversion=1), chord("C4"),
               chord("A3", "min"), chord("F3", inversion=1), chord("G3", inversion=1), chord("G3", "7")]
    roots = ["C2", "F2", "G1", "C2", "A1", "F1", "G1", "G1"]
    for i in range(BARS):
        for beat in (0.5, 1.5, 2.5, 3.5):   # off-beat marimba chords
            marimba.add(s.bar(i, beat), 0.4, harmony[i], velocity=70)
        pad.add(s.bar(i), 3.95, harmony[i], velocity=45)
        r = note(roots[i])
        for beat, step, length in [(0, 0, 0.7), (0.75, 0, 0.2), (1.5, 7, 0.4), (2, 12, 0.4), (3, 7, 0.4),
                                   (3.5, 5, 0.4)]:
            bass.add(s.bar(i, beat), length, r + step, velocity=95 if beat == 0 else 78)
        for beat in (0, 2):
            drums.add(s.bar(i, beat), 0.2, 36, velocity=95)
        for beat in (0, 0.75, 1.5, 2.5, 3):  # claves
            drums.add(s.bar(i, beat), 0.1, 75, velocity=60)
        for beat, n, v in [(0.5, 63, 70), (1, 62, 60), (1.75, 64, 75), (2.5, 63, 70), (3, 62, 60), (3.5, 64, 80)]:
            drums.add(s.bar(i, beat), 0.2, n, velocity=v)   # congas
        for k in range(16):
            drums.add(s.bar(i, k / 4), 0.08, 70, velocity=30 + 14 * (k % 2 == 1))
    return s, BARS
