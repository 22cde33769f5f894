#!/usr/bin/env bash
# Regenerates the sound clips under content/audio/ (mono, 22050 Hz, 16-bit WAV).
# The clips are synthesized here and checked in; the output is the same on every run.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/content/audio"
mkdir -p "$out"
python3 - "$out" <<'PY'
import math, struct, sys, wave

RATE = 22050
out = sys.argv[1]

class Noise:
    # A small fixed generator, so the clips never change between runs.
    def __init__(self, seed): self.s = seed
    def next(self):
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return self.s / 0x3FFFFFFF - 1.0

def silence(seconds): return [0.0] * int(seconds * RATE)

def envelope(i, n, attack=0.005, release=0.3):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / max(1, int(release * n)))
    return a * r

def tone(f0, f1, seconds, amp, attack=0.005, release=0.3):
    n = int(seconds * RATE)
    phase, s = 0.0, []
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        s.append(amp * envelope(i, n, attack, release) * math.sin(phase))
    return s

def thump(seconds, amp, seed):
    # Low-passed noise with a fast decay: a footfall on soft ground.
    n, noise, y, s = int(seconds * RATE), Noise(seed), 0.0, []
    for i in range(n):
        y += 0.08 * (noise.next() - y)
        s.append(amp * 6 * y * math.exp(-i / (0.025 * RATE)))
    return s

def click(seconds, amp, seed):
    n, noise, s = int(seconds * RATE), Noise(seed), []
    for i in range(n):
        s.append(amp * noise.next() * math.exp(-i / (0.002 * RATE)))
    return s

def write(name, samples):
    with wave.open(f"{out}/{name}", "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, x)) * 32767)) for x in samples))

write("steps.wav", thump(0.12, 0.5, 7) + silence(0.18) + thump(0.12, 0.45, 11) + silence(0.08))
write("hop.wav", tone(280, 820, 0.22, 0.4, release=0.5))
write("greeting.wav", tone(660, 700, 0.12, 0.35) + silence(0.03) + tone(880, 990, 0.18, 0.35, release=0.5))
write("blink.wav", click(0.03, 0.08, 3))
write("tool_use.wav", click(0.05, 0.5, 5) + tone(1800, 1500, 0.02, 0.15))
write("menu_open.wav", tone(420, 900, 0.08, 0.35, release=0.6))
write("menu_close.wav", tone(900, 420, 0.08, 0.3, release=0.6))
write("menu_point.wav", tone(1400, 1400, 0.025, 0.15, release=0.7))
PY
ls -l "$out"
