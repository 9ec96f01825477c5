#!/usr/bin/env python3
"""Draws the program's icon, a ring target with a dart stuck near its centre,
as a 16-colour XPM of any size. The 32 x 32 one is the window's icon; the
others are the same design for the desktop's icon theme.

    python3 draw.py 32 > tarvik-32.xpm
    python3 draw.py logo > logo-32.xpm   (the About box's maker's mark)
    for n in 16 22 24 32 48 64 128 256; do   (the icon theme's sizes)
        python3 draw.py $n > /tmp/t.xpm; convert /tmp/t.xpm tarvik-$n.png; done
"""
import math
import sys

PALETTE = {  # the classic 16-colour set, as far as the design needs it
    " ": "None",
    "k": "#000000",
    "w": "#FFFFFF",
    "r": "#FF0000",
    "m": "#800000",
    "y": "#FFFF00",
    "o": "#808000",
    "s": "#C0C0C0",
    "g": "#808080",
    "n": "#000080",
    "b": "#0000FF",
    "l": "#00FF00",
    "c": "#00FFFF",
}


def draw(n):
    c = (n - 1) / 2
    radius = n / 2 - 0.5
    px = [[" "] * n for _ in range(n)]
    # Black rings on a white face, a red bull's eye in the middle.
    for y in range(n):
        for x in range(n):
            d = math.hypot(x - c, y - c)
            if d > radius:
                continue
            band = d / radius * 5
            ring, within = int(band), band - int(band)
            if ring == 0 and within < 0.75:
                px[y][x] = "r"
            elif within >= 0.6 or d > radius - max(1, n / 32):
                px[y][x] = "k"
            else:
                px[y][x] = "w"

    def line(x0, y0, x1, y1, width, colour):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 4) + 1
        for i in range(steps + 1):
            t = i / steps
            xm, ym = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dy in range(-width, width + 1):
                for dx in range(-width, width + 1):
                    if dx * dx + dy * dy <= width * width:
                        xi, yi = round(xm + dx / 2), round(ym + dy / 2)
                        if 0 <= xi < n and 0 <= yi < n:
                            px[yi][xi] = colour

    s = n / 32
    tip = (c + 1.5 * s, c - 1.5 * s)  # stuck just above and right of the centre
    # The dart comes in from the top right: steel point, yellow barrel, red flights.
    line(tip[0], tip[1], tip[0] + 3 * s, tip[1] - 3 * s, int(s * 0.6), "g")
    line(tip[0] + 3 * s, tip[1] - 3 * s, tip[0] + 8 * s, tip[1] - 8 * s, max(1, round(s)), "y")
    line(tip[0] + 4 * s, tip[1] - 4 * s, tip[0] + 7 * s, tip[1] - 7 * s, int(s * 0.3), "o")
    fx, fy = tip[0] + 8 * s, tip[1] - 8 * s
    line(fx, fy, fx + 5 * s, fy - 5 * s, int(s * 0.5), "m")
    line(fx + 1 * s, fy - 1 * s, fx + 5 * s, fy - 1 * s, max(1, round(s)), "r")
    line(fx + 1 * s, fy - 1 * s, fx + 1 * s, fy - 5 * s, max(1, round(s)), "r")
    return px


def logo(n):
    """The Tarvik Games mark: a white T on a navy tile over four coloured
    squares, one for each digit of the secret."""
    px = [[" "] * n for _ in range(n)]
    s = n / 32
    for y in range(n):
        for x in range(n):
            corner = min(x, y, n - 1 - x, n - 1 - y)
            if corner >= 1 or (x not in (0, n - 1) and y not in (0, n - 1)):
                px[y][x] = "n"
    def box(x0, y0, x1, y1, colour):
        for y in range(round(y0 * s), round(y1 * s)):
            for x in range(round(x0 * s), round(x1 * s)):
                px[y][x] = colour
    box(7, 4, 25, 8, "w")   # the bar of the T
    box(14, 8, 18, 21, "w")  # its stem
    for i, colour in enumerate("rylc"):
        box(4 + 6.5 * i, 23, 8.5 + 6.5 * i, 28, colour)
    return px


def xpm(n, picture=None):
    px = (picture or draw)(n)
    used = sorted({p for row in px for p in row})
    name = "logo" if picture is logo else "tarvik"
    out = ["/* XPM */", f"static const char *{name}_{n}[] = {{", f'"{n} {n} {len(used)} 1",']
    out += [f'"{k} c {PALETTE[k]}",' for k in used]
    out += [f'"{"".join(row)}",' for row in px]
    out[-1] = out[-1].rstrip(",")
    out.append("};")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "logo":
        sys.stdout.write(xpm(32, logo))
    else:
        sys.stdout.write(xpm(int(sys.argv[1]) if len(sys.argv) > 1 else 32))
