#!/usr/bin/env python3
"""Regenerates the example input files of Pelorin in this folder.

The curves are synthetic: their shapes follow the typical published behaviour of
each oscillator class, not a measurement of a particular part. The random parts use
fixed seeds, so running this script again gives the same files byte for byte.

Numbers are written as Pelorin writes them: the shortest text that reads back as the
same double (Python's repr follows the same rule), one row per line, LF line ends,
no header line.

Usage: python3 examples/make_examples.py   (writes next to this script)
"""

import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))


def write_csv(name, rows):
    with open(os.path.join(HERE, name), "w", newline="\n") as f:
        for row in rows:
            f.write(",".join(repr(float(v)) for v in row) + "\n")


def chebyshev(n, x):
    # T0..Tn by the recurrence; the residual of a compensated crystal is a sum of a
    # few low-order terms that stay bounded over the compensated range.
    t = [1.0, x]
    for _ in range(2, n + 1):
        t.append(2.0 * x * t[-1] - t[-2])
    return t


def temperature_axis():
    # -40 to 85 degC every 1 degC: the usual industrial range of a timing oscillator.
    return [float(t) for t in range(-40, 86)]


def tcxo_curve():
    # A temperature-compensated crystal: the compensation leaves an S-shaped residual
    # (third-order) with a smaller fifth-order ripple, within about +/-200 ppb,
    # plus a little measurement scatter. Recorded to 0.01 ppb.
    rng = random.Random(1001)
    rows = []
    for t in temperature_axis():
        x = (t - 22.5) / 62.5  # maps the range onto [-1, 1]
        c = chebyshev(5, x)
        f = -120.0 * c[3] + 40.0 * c[5] + 25.0 * c[2] + 10.0 * x
        f += rng.gauss(0.0, 1.5)
        rows.append((t, round(f, 2)))
    return rows


def ocxo_curve():
    # An oven-controlled crystal: the oven holds the crystal near its turnover point,
    # so the curve is flat in the middle and bends only a few ppb towards the ends.
    # Recorded to 0.001 ppb.
    rng = random.Random(1002)
    rows = []
    for t in temperature_axis():
        x = (t - 22.5) / 62.5
        c = chebyshev(3, x)
        f = 1.6 * c[3] + 0.7 * c[2] + 0.4 * x
        f += rng.gauss(0.0, 0.03)
        rows.append((t, round(f, 3)))
    return rows


def clock_wander(count=3600, gate_s=1.0):
    # Frequency offset of a free-running oscillator at constant temperature, one value
    # per gate time: white frequency noise, a flicker-like part made of three
    # relaxation processes of 10 s, 100 s and 1000 s (their sum has a roughly 1/f
    # spectrum between those time constants) and a slow random walk of frequency.
    # About 1-3 ppb peak to peak over the hour. Recorded to 0.001 ppb.
    rng = random.Random(1003)
    white_sigma = 0.05
    relax = [(10.0, 0.3), (100.0, 0.5), (1000.0, 0.8)]  # (time constant s, std ppb)
    state = [rng.gauss(0.0, s) for _, s in relax]
    walk = 0.0
    walk_sigma = 0.015  # ppb per sqrt(s)
    values = []
    for _ in range(count):
        for i, (tau, sigma) in enumerate(relax):
            a = math.exp(-gate_s / tau)
            state[i] = a * state[i] + sigma * math.sqrt(1.0 - a * a) * rng.gauss(0.0, 1.0)
        walk += walk_sigma * math.sqrt(gate_s) * rng.gauss(0.0, 1.0)
        values.append(round(sum(state) + walk + rng.gauss(0.0, white_sigma), 3))
    return [(v,) for v in values]


def temperature_profile(step_s=0.1, duration_s=3600.0):
    # One hour in a climatic chamber: 10 min at 20 degC, 20 min ramp to 30 degC,
    # 10 min at 30 degC, 20 min ramp back to 20 degC. The air temperature around the
    # oscillator follows the set point with a first-order lag of 90 s, which rounds
    # the corners as a real chamber does. Recorded to 0.001 degC.
    lag_s = 90.0
    a = math.exp(-step_s / lag_s)
    count = round(duration_s / step_s) + 1
    rows = []
    temp = 20.0
    for k in range(count):
        # k / 10 is the decimal nearest to k * 0.1, so the file reads 0.3, not
        # 0.30000000000000004; consecutive differences stay within a microsecond of
        # 0.1 s, which is what the profile loader tests.
        t = k / round(1.0 / step_s)
        if t < 600.0:
            set_point = 20.0
        elif t < 1800.0:
            set_point = 20.0 + 10.0 * (t - 600.0) / 1200.0
        elif t < 2400.0:
            set_point = 30.0
        else:
            set_point = 30.0 - 10.0 * (t - 2400.0) / 1200.0
        temp = a * temp + (1.0 - a) * set_point
        rows.append((t, round(temp, 3)))
    return rows


def check_profile_steps(rows, step_s):
    # The loader compares consecutive time differences in whole microseconds.
    want = round(step_s * 1e6)
    for (t0, _), (t1, _) in zip(rows, rows[1:]):
        if round((t1 - t0) * 1e6) != want:
            raise SystemExit(f"profile step not constant at t={t1!r}")


def main():
    write_csv("tcxo_frequency_vs_temperature.csv", tcxo_curve())
    write_csv("ocxo_frequency_vs_temperature.csv", ocxo_curve())
    write_csv("clock_wander_1h_gate1s.csv", clock_wander())
    profile = temperature_profile()
    check_profile_steps(profile, 0.1)
    write_csv("temperature_profile_0.1s.csv", profile)


if __name__ == "__main__":
    main()
