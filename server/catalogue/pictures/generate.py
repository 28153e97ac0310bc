#!/usr/bin/env python3
"""Draws the album's wallpapers, their thumbnails and the achievement icons as SVG files beside
this script. Seeded, so running it again gives the same files."""
import json
import os
import random
import re

HERE = os.path.dirname(os.path.abspath(__file__))

# Sky colours (top, bottom), planet colour and ring of each wallpaper.
WALLPAPERS = [
    ("#05071a", "#1b1446", "#e0734a", False),
    ("#020b14", "#0d3a4f", "#6fd3e8", True),
    ("#10041a", "#4a1248", "#f2c14e", False),
    ("#000000", "#13233d", "#9b8cff", True),
    ("#06140c", "#1d4a36", "#ffd98a", False),
    ("#140505", "#4d1a12", "#ff9a5c", True),
    ("#000006", "#2a0a3c", "#ffffff", True),
    ("#01040f", "#0a2a5e", "#c9e7ff", False),
    ("#0c0214", "#3b0f5c", "#ff7bd5", True),
    ("#020a0a", "#0f3b3b", "#8affc8", False),
    ("#0d0800", "#4a2e05", "#ffe2a8", True),
    ("#03030a", "#1d1d4f", "#ff5f6d", False),
]


def wallpaper(index, top, bottom, planet, ring, width, height):
    rnd = random.Random(index)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 1080 1920">',
           '<defs>',
           f'<linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%">'
           f'<stop offset="0%" stop-color="{top}"/><stop offset="100%" stop-color="{bottom}"/></linearGradient>',
           f'<radialGradient id="planet" cx="35%" cy="30%" r="75%">'
           f'<stop offset="0%" stop-color="#ffffff" stop-opacity="0.6"/>'
           f'<stop offset="40%" stop-color="{planet}"/><stop offset="100%" stop-color="#000000"/></radialGradient>',
           '</defs>',
           '<rect width="1080" height="1920" fill="url(#sky)"/>']
    for _ in range(220):
        x, y = rnd.uniform(0, 1080), rnd.uniform(0, 1920)
        r = rnd.choice([1.2, 1.6, 2.2, 3.0])
        out.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r}" fill="#ffffff" '
                   f'opacity="{rnd.uniform(0.4, 1):.2f}"/>')
    px, py, pr = rnd.uniform(300, 780), rnd.uniform(500, 1300), rnd.uniform(180, 320)
    out.append(f'<circle cx="{px:.0f}" cy="{py:.0f}" r="{pr:.0f}" fill="url(#planet)"/>')
    if ring:
        out.append(f'<ellipse cx="{px:.0f}" cy="{py:.0f}" rx="{pr * 1.7:.0f}" ry="{pr * 0.35:.0f}" fill="none" '
                   f'stroke="{planet}" stroke-width="14" opacity="0.7" '
                   f'transform="rotate(-18 {px:.0f} {py:.0f})"/>')
    # The astronaut drifting by: white suit, warm visor, a jetpack flame.
    ax, ay = rnd.uniform(250, 830), rnd.uniform(1450, 1700)
    out.append(f'<g transform="translate({ax:.0f} {ay:.0f}) rotate({rnd.uniform(-25, 25):.0f})">'
               '<path d="M-30 70 L0 150 L30 70 Z" fill="#ffb347"/>'
               '<rect x="-55" y="-20" width="110" height="100" rx="30" fill="#dfe6ee"/>'
               '<circle cx="0" cy="-60" r="60" fill="#f4f7fb"/>'
               '<ellipse cx="8" cy="-62" rx="38" ry="28" fill="#f0a030"/>'
               '</g>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


LEVEL_COLOURS = ["#c98a4b", "#c0c8d0", "#f2c14e", "#6fd3e8", "#b58cff", "#ff6f91"]


def icon(achievement_id, level, levels):
    colour = LEVEL_COLOURS[min(level - 1, len(LEVEL_COLOURS) - 1)]
    rnd = random.Random(achievement_id)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
           '<defs>',
           f'<radialGradient id="medal" cx="35%" cy="30%" r="80%">'
           f'<stop offset="0%" stop-color="#ffffff"/><stop offset="45%" stop-color="{colour}"/>'
           f'<stop offset="100%" stop-color="#2a1a08"/></radialGradient>',
           '</defs>',
           '<circle cx="128" cy="118" r="96" fill="url(#medal)" stroke="#1b1446" stroke-width="8"/>']
    # The achievement's own mark: a star with as many points as its number allows.
    points = 4 + achievement_id % 5
    path = []
    for k in range(points * 2):
        import math
        radius = 58 if k % 2 == 0 else 24
        angle = math.pi * k / points - math.pi / 2 + rnd.uniform(-0.05, 0.05)
        path.append(f"{128 + radius * math.cos(angle):.1f},{118 + radius * math.sin(angle):.1f}")
    out.append(f'<polygon points="{" ".join(path)}" fill="#1b1446" opacity="0.85"/>')
    # One pip per level, the reached ones filled.
    for k in range(levels):
        x = 128 + (k - (levels - 1) / 2) * 26
        fill = colour if k < level else "#1b1446"
        out.append(f'<circle cx="{x:.0f}" cy="236" r="9" fill="{fill}" stroke="#ffffff" stroke-width="2"/>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


def main():
    for i, (top, bottom, planet, ring) in enumerate(WALLPAPERS, start=1):
        with open(os.path.join(HERE, f"wallpaper-{i}.svg"), "w") as f:
            f.write(wallpaper(i, top, bottom, planet, ring, 1080, 1920))
        with open(os.path.join(HERE, f"wallpaper-{i}-thumb.svg"), "w") as f:
            f.write(wallpaper(i, top, bottom, planet, ring, 270, 480))
    text = open(os.path.join(HERE, "..", "achievements.jsonc")).read()
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    for index, achievement in enumerate(json.loads(text)["achievements"], start=1):
        levels = len(achievement["rewards"])
        for level in range(1, levels + 1):
            with open(os.path.join(HERE, f"achievement-{index}-{level}.svg"), "w") as f:
                f.write(icon(index, level, levels))


if __name__ == "__main__":
    main()
