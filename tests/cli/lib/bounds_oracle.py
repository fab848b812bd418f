"""The bounds test model (tests/models/bounds) in closed form and along the
Euler path of a complementarity simulation's approximate run, and the checks
of one run of its program against them.

Three markets in each region, each shocked by a percentage shift of its
demand (af, ab, aq), the quota by z (or qq) and the band's floor by w
(or plo):
- FLOOR: demand D = A P^-SIG, supply D + G fixed, the price held at or above
  0.8 by stock purchases G >= 0 (state 1 at the floor, 2 above it);
- BAND: the same market, the price held inside [PLO, PHI] by net purchases
  G (state 1 at the floor with G > 0, 2 inside with G = 0, 3 at the ceiling
  with G < 0), the floor PLO the levels value of a variable, moved by w;
- QUOTA: import demand Q = A P^-SIG at the world price PW = PL + GAP, Q held
  at or below the quota QQ (itself the levels value of a variable) by the
  rent -GAP (state 2 free, 3 at the quota).

usage: bounds_oracle.py DATA NAME [--nsint N] [--slc] [--plain] [--like OTHER]
                        [--euler] [--steps N] [--min-fraction F] [--no-redo]
                        SHOCK=VALUE...
with the shocks af, ab, aq, z and w (percentage changes, uniform over the
regions, or per region as af.east=...). NAME.out is the run's terminal
output, NAME.<header> the updated values of each header (from har_values),
NAME.C00k the information of complementarity k on the SLC file. --plain:
a run of the model without its complementarities (only its updated data are
checked); --like OTHER: NAME's updated data are also OTHER's; --euler: a
run without the accurate run, its updated data the end of the Euler path;
--steps, --min-fraction, --no-redo: the approximate run's settings (12 steps,
0.005, steps redone by default).
"""
import json
import math
import re
import struct
import sys

REGIONS = ["east", "west"]
# The levels the simulation updates.
LEVELS = ("DF", "PF", "GF", "DB", "PB", "GB", "PLO", "QL", "PL", "GAP", "QQ")
FLOOR = 0.8
N_EULER = 12  # Euler steps of the approximate run: the user's 2 + 4 + 6
CPSLMF = 0.005  # the shortest redone step, as a fraction of the step redone


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def read_data(path):
    arrays = json.load(open(path))["arrays"]
    return {a["header"]: [float(v) for v in a["values"]] for a in arrays}


# ---- States, from V = X - E against the bounds.

def state_floor(x, e):
    return 1 if FLOOR > x - e else 2


def state_band(x, e, lo, hi):
    v = x - e
    return 1 if lo > v else (2 if hi >= v else 3)


def state_quota(x, e, u):
    return 2 if u >= x - e else 3


def states(lv, data):
    """The state of every component, in the order of the complementarities
    and, within one, of the regions."""
    out = []
    for r in range(2):
        out.append(("FLOOR", r, state_floor(lv["PF"][r], lv["GF"][r])))
    for r in range(2):
        out.append(("BAND", r, state_band(lv["PB"][r], lv["GB"][r], lv["PLO"][r], data["PHI"][r])))
    for r in range(2):
        out.append(("QUOTA", r, state_quota(lv["QL"][r], lv["GAP"][r], lv["QQ"][r])))
    return out


# ---- The closed form.

def closed_form(data, shocks):
    """The levels after the shocks."""
    sig = data["SIG"]
    want = {h: [0.0, 0.0] for h in LEVELS}
    for r in range(2):
        # A market whose price is held in [lo, hi] by purchases G.
        def held(d0, p0, g0, a, lo, hi):
            supply = d0 + g0
            shifter = d0 * p0 ** sig[r] * (1 + a / 100)
            free = (shifter / supply) ** (1 / sig[r])
            price = min(max(free, lo), hi)
            demand = shifter * price ** -sig[r]
            return demand, price, supply - demand

        d, p, g = held(data["DF"][r], data["PF"][r], data["GF"][r], shocks["af"][r], FLOOR, math.inf)
        want["DF"][r], want["PF"][r], want["GF"][r] = d, p, g
        low = data["PLO"][r] * (1 + shocks["w"][r] / 100)
        d, p, g = held(data["DB"][r], data["PB"][r], data["GB"][r], shocks["ab"][r], low, data["PHI"][r])
        want["DB"][r], want["PB"][r], want["GB"][r], want["PLO"][r] = d, p, g, low
        shifter = data["QL"][r] * data["PL"][r] ** sig[r] * (1 + shocks["aq"][r] / 100)
        world = data["PL"][r] + data["GAP"][r]
        quota = data["QQ"][r] * (1 + shocks["z"][r] / 100)
        free = shifter * world ** -sig[r]
        q, p = (free, world) if free <= quota else (quota, (shifter / quota) ** (1 / sig[r]))
        want["QL"][r], want["PL"][r], want["GAP"][r], want["QQ"][r] = q, p, world - p, quota
    return want


# ---- The approximate run: Euler steps with the states of each step's start,
# each step's shock the share of the subinterval's shock that takes the
# shifted levels linearly from their start to their end.

def euler_step(lv, data, shocks, done, length):
    sig = data["SIG"]
    new = {h: list(v) for h, v in lv.items()}
    share = {k: [s * length * 100 / (100 + done * s) for s in v] for k, v in shocks.items()}
    for r in range(2):
        low = share["w"][r]
        for p_, d_, g_, a, st in (("PF", "DF", "GF", share["af"][r], state_floor(lv["PF"][r], lv["GF"][r])),
                                  ("PB", "DB", "GB", share["ab"][r],
                                   state_band(lv["PB"][r], lv["GB"][r], lv["PLO"][r], data["PHI"][r]))):
            if st == 2:  # the purchases held: demand is the supply
                p, d, g = a / sig[r], 0.0, 0.0
            else:  # the price held (at the band's floor, its distance from
                # it), the purchases take up the difference
                p = lv["PLO"][r] * low / lv["PB"][r] if p_ == "PB" and st == 1 else 0.0
                d = a - sig[r] * p
                g = -lv[d_][r] * d / 100
            new[p_][r] = lv[p_][r] * (1 + p / 100)
            new[d_][r] = lv[d_][r] * (1 + d / 100)
            new[g_][r] = lv[g_][r] + g
        qq = share["z"][r]
        if state_quota(lv["QL"][r], lv["GAP"][r], lv["QQ"][r]) == 2:  # the gap held
            p, q = 0.0, share["aq"][r]
        else:  # the volume's distance from the quota held
            q = lv["QQ"][r] * qq / lv["QL"][r]
            p = (share["aq"][r] - q) / sig[r]
        e = -lv["PL"][r] * p / 100
        new["QL"][r] = lv["QL"][r] * (1 + q / 100)
        new["PL"][r] = lv["PL"][r] * (1 + p / 100)
        new["GAP"][r] = lv["GAP"][r] + e
        new["QQ"][r] = lv["QQ"][r] * (1 + qq / 100)
        new["PLO"][r] = lv["PLO"][r] * (1 + low / 100)
    return new


def bounds_of(name, lv, data, r):
    """V = X - E and the bounds (lower, upper) of a component."""
    if name == "FLOOR":
        return lv["PF"][r] - lv["GF"][r], FLOOR, None
    if name == "BAND":
        return lv["PB"][r] - lv["GB"][r], lv["PLO"][r], data["PHI"][r]
    return lv["QL"][r] - lv["GAP"][r], None, lv["QQ"][r]


def magnitude(name, lv, data, r):
    """|X| + |E| + the largest |bound| of a component: the size of the
    quantities whose rounding the distance of V from a bound carries."""
    x, e = {"FLOOR": ("PF", "GF"), "BAND": ("PB", "GB"), "QUOTA": ("QL", "GAP")}[name]
    _, lo, hi = bounds_of(name, lv, data, r)
    return abs(lv[x][r]) + abs(lv[e][r]) + max(abs(b) for b in (lo, hi) if b is not None)


def change_fraction(s0, s1, pre, post):
    """The fraction of the step after which V crosses the bound, by linear
    interpolation of its distance from the bound (a change into state 2 a
    hair later), and the change of that distance over the step."""
    (v0, l0, u0), (v1, l1, u1) = pre, post
    if s1 == 1:
        return (v0 - l0) / ((v0 - l0) - (v1 - l1)), (v1 - l1) - (v0 - l0)
    if s1 == 3:
        return -(v0 - u0) / ((v1 - u1) - (v0 - u0)), (v1 - u1) - (v0 - u0)
    if s0 == 1:
        return 1.00001 * -(v0 - l0) / ((v1 - l1) - (v0 - l0)), (v1 - l1) - (v0 - l0)
    return 1.00001 * (v0 - u0) / ((v0 - u0) - (v1 - u1)), (v1 - u1) - (v0 - u0)


def approximate_run(data, shocks, steps=N_EULER, min_fraction=CPSLMF, redo=True):
    """The reports of the approximate run in order: ("change", name, region,
    from, to, fraction, tolerance) for each state change in a step, ("redo",
    done, will have done, tolerance) for each step redone, ("again",) for a
    redone step without a change; and the levels at its end. steps: its
    standard steps; min_fraction: the shortest redone step as a fraction of
    the step redone; redo: steps are redone.

    The tolerances bound what the program's single-precision levels make of
    the same path: each step's update rounds each level by up to an ulp or
    two, so after k steps V's distance from a bound is off by up to
    4 k 2^-24 times the size of the quantities it is made of; divided by the
    change of that distance over the step, an error of the fraction. The
    steps redone from such fractions carry the error on to the fractions
    done (drift), and so to the position of every later step. A redone step
    starts where its first attempt did: the change that cut it comes after
    the fraction f / c of it, c the cut (f + 1.0E-4, or the shortest redone
    step), with the same error of V in f and c, which leaves f / c nearly
    as it is but for the rounding of the redone step itself."""
    lv = {h: list(data[h]) for h in LEVELS}
    standard = 1.0 / steps
    length, done = standard, 0.0
    redoing = lengthened = False
    slfr = 1.0
    events = []
    taken, drift, cut_tol, cutter, cut = 0, 0.0, 0.0, None, 1.0
    while done < 1.0:
        new = euler_step(lv, data, shocks, done, length)
        if not redoing:
            slfr = 1.0
        changes = 0
        for (name, r, s0), (_, _, s1) in zip(states(lv, data), states(new, data)):
            if s0 == s1:
                continue
            frac, dist = change_fraction(s0, s1, bounds_of(name, lv, data, r), bounds_of(name, new, data, r))
            rounding = 4 * 2.0 ** -24 * magnitude(name, new, data, r) / abs(dist)
            tol = (taken + 1) * rounding + drift / length + 1e-6
            if redoing and not lengthened and (name, r) == cutter:
                slope = 1e-4 / cut ** 2 if cut > min_fraction else 1 / cut
                tol = slope * cut_tol + rounding + 1e-6
            if not redoing and frac < slfr:
                slfr, cut_tol, cutter = frac, tol, (name, r)
            changes += 1
            events.append(("change", name, r, s0, s1, frac, tol))
        if redoing:
            if changes:
                redoing = lengthened = False
            else:
                lengthened = True
                events.append(("again",))
        elif redo and length > f32(1e-5) and slfr < f32(0.999):
            redoing, lengthened = True, False
            slfr += f32(1e-4)
        if not redoing:
            done += length
            taken += 1
            lv = new
            if done < 1.0:
                length = standard
                if done + length > 1.0:
                    length = 1.0 - done
            continue
        before = length
        if lengthened:
            for limit, factor in ((1e-3, 1.01), (1e-4, 1.08), (1e-5, 1.15), (0.0, 1.3)):
                if before >= f32(limit):
                    length = before * f32(factor)
                    break
        else:
            length = before * max(f32(slfr), f32(min_fraction))
        total = min(done + length, 1.0)
        length = total - done
        slfr = length / before * (slfr if lengthened else 1.0)
        if not lengthened:
            drift += cut_tol * before
            cut = length / before
        events.append(("redo", done, total, drift + 1e-6))
    return events, lv


# ---- The checks of a run.

def words(text):
    return " ".join(text.split())


def summary_lines(cptp, pairs):
    """The state summary of a complementarity from its (pre, post) states."""
    s = lambda i, j: sum(1 for p in pairs if p == (i, j))  # noqa: E731
    tot = lambda j: sum(1 for p in pairs if p[1] == j)  # noqa: E731
    lo, hi = {"L": (1, 2), "U": (2, 3), "B": (1, 3)}[cptp]
    if all(a == b for a, b in pairs):
        if cptp == "B":
            return ["[Are no state changes.]",
                    f"[Total numbers in pre- and post-sim states 1,2 and 3 are {tot(1)}, {tot(2)} and {tot(3)} respectively.]"]
        return ["[Are no state changes.]",
                f"[Total numbers in pre- and post-sim states {lo} and {hi} are {tot(lo)} and {tot(hi)} respectively.]"]
    if cptp == "B":
        return [f"[Are {s(1, 2)} changing from state 1 to state 2, and {s(1, 3)} changing from state 1 to state 3.]",
                f"[Are {s(2, 1)} changing from state 2 to state 1, and {s(2, 3)} changing from state 2 to state 3.]",
                f"[Are {s(3, 1)} changing from state 3 to state 1, and {s(3, 2)} changing from state 3 to state 2.]",
                f"[Numbers remaining unchanged in states 1,2 and 3 are {s(1, 1)}, {s(2, 2)} and {s(3, 3)} respectively.]",
                f"[Total numbers in post-sim states 1,2 and 3 are {tot(1)}, {tot(2)} and {tot(3)} respectively.]"]
    return [f"[Are {s(lo, hi)} changing from state {lo} to state {hi}, and {s(hi, lo)} changing from state {hi} to state {lo}.]",
            f"[Are {s(lo, lo)} remaining unchanged in state {lo}, and {s(hi, hi)} remaining unchanged in state {hi}.]",
            f"[Total numbers in post-sim states {lo} and {hi} are {tot(lo)} and {tot(hi)} respectively.]"]


def main():
    args = sys.argv[1:]
    data = read_data(args.pop(0))
    name = args.pop(0)
    nsint, slc, plain, like, euler = 1, False, False, None, False
    settings = {}
    shocks = {k: [0.0, 0.0] for k in ("af", "ab", "aq", "z", "w")}
    while args:
        a = args.pop(0)
        if a == "--nsint":
            nsint = int(args.pop(0))
        elif a == "--slc":
            slc = True
        elif a == "--plain":
            plain = True
        elif a == "--euler":
            euler = True
        elif a == "--steps":
            settings["steps"] = int(args.pop(0))
        elif a == "--min-fraction":
            settings["min_fraction"] = float(args.pop(0))
        elif a == "--no-redo":
            settings["redo"] = False
        elif a == "--like":
            like = args.pop(0)
        else:
            key, value = a.split("=")
            var, _, region = key.partition(".")
            for r in range(2):
                if not region or REGIONS[r] == region:
                    shocks[var][r] = float(value)

    def fail(msg):
        sys.exit(f"FAIL: {name}: {msg}")

    out = open(f"{name}.out").read()
    read = lambda h: [float(v) for v in open(f"{name}.{h}").read().split()]  # noqa: E731
    want = closed_form(data, shocks) if not euler else approximate_run(data, shocks, **settings)[1]
    base = {h: list(data[h]) for h in want}
    pre = states(base, data)
    post = states(want, data)

    # Single-precision results of an extrapolated Gragg run: a few units in
    # the sixth figure of the larger of the value and 1. The purchases are
    # the supply less the demand, the gap the world price less the domestic
    # one: their errors are those of the larger quantities they are the
    # difference of.
    scale = {"GF": [data["DF"][r] + data["GF"][r] for r in range(2)],
             "GB": [data["DB"][r] + data["GB"][r] for r in range(2)],
             "GAP": [data["PL"][r] + data["GAP"][r] for r in range(2)]}
    for h, w in want.items():
        got = read(h)
        for r, (g, v) in enumerate(zip(got, w)):
            if abs(g - v) > 1e-6 * max(1.0, abs(v), scale.get(h, [0.0, 0.0])[r]):
                fail(f"updated {h}({REGIONS[r]}) is {g}, the closed form {v}")

    # Two runs of the same closed form agree within the sum of their errors.
    if like:
        for h in want:
            other = [float(v) for v in open(f"{like}.{h}").read().split()]
            for r, (g, v) in enumerate(zip(read(h), other)):
                if abs(g - v) > 2e-6 * max(1.0, abs(v), scale.get(h, [0.0, 0.0])[r]):
                    fail(f"updated {h}({REGIONS[r]}) is {g}, in {like} {v}")
    if plain:
        if "complementarity run" in out or "Summary of state changes" in out:
            fail("a run without complementarities made their runs")
        return

    # The states over the whole simulation, as its last summary counts them.
    whole = out[out.rfind("Summary of state changes over whole simulation:"):]
    for cp, cptp in (("FLOOR", "L"), ("BAND", "B"), ("QUOTA", "U")):
        at = whole.find(f"[Processing complementarity {cp}.]")
        if at < 0:
            fail(f"no summary of {cp}")
        part = words(whole[at:])
        pairs = [(a[2], b[2]) for a, b in zip(pre, post) if a[0] == cp]
        for line in summary_lines(cptp, pairs):
            if line not in part[:700]:
                fail(f"summary of {cp} {part[:500]!r} lacks {line!r}")

    # The information of each component at the end: the states, the levels
    # of the variable, the expression and the bounds before and after.
    if slc:
        rows = {
            1: (pre[0:2], post[0:2], "PF", "GF", [("lo", [FLOOR] * 2, [FLOOR] * 2)]),
            2: (pre[2:4], post[2:4], "PB", "GB",
                [("lo", data["PLO"], want["PLO"]), ("hi", data["PHI"], data["PHI"])]),
            3: (pre[4:6], post[4:6], "QL", "GAP", [("hi", data["QQ"], want["QQ"])]),
        }
        for k, (s0, s1, x, e, bounds) in rows.items():
            flat = [c[2] for c in s0] + [c[2] for c in s1] + data[x] + want[x] + data[e] + want[e]
            for _, b0, b1 in bounds:
                flat += list(b0) + list(b1)
            # The expression's values as precise as the updated data.
            sizes = [0.0] * 4 * 2 + scale[e] * 2 + [0.0] * 2 * 2 * len(bounds)
            got = read(f"C00{k}")
            if len(got) != len(flat) or any(abs(g - v) > 1e-6 * max(1.0, abs(v), z)
                                            for g, v, z in zip(got, flat, sizes)):
                fail(f"C00{k} {got}, expected {flat}")

    # The approximate run of a single subinterval against its Euler path:
    # every state change reported with the fraction of its step, every step
    # redone with the fractions done before it and at its end.
    if nsint == 1:
        steps = settings.get("steps", N_EULER)
        start = out.find(f"===> Beginning approximate complementarity run ({steps}-step Euler).")
        end = out.find("===> Beginning accurate complementarity calculation.")
        if euler:
            if end >= 0:
                fail("an accurate run made")
            end = out.find("Summary of state changes over whole simulation:")
        if start < 0 or end < start:
            fail("no approximate run followed by the accurate run")
        pattern = re.compile(
            r'\[Complementarity (\w+)\("(\w+)"\):\s+State change from (\d) to (\d) during this step\.\s+'
            r'Occurs after (\S+) part of the step\.\]'
            r'|Have completed (\S+) of the approximate run so far\.\s+Will have done (\S+) by the end'
            r'|(No state change when redoing this step\.)')
        got = []
        for m in pattern.finditer(out[start:end]):
            if m.group(1):
                got.append(("change", m.group(1), REGIONS.index(m.group(2)), int(m.group(3)), int(m.group(4)),
                            float(m.group(5))))
            elif m.group(6):
                got.append(("redo", float(m.group(6)), float(m.group(7))))
            else:
                got.append(("again",))
        expected, _ = approximate_run(data, shocks, **settings)
        show = "\n  ".join(map(str, got)) + "\n expected\n  " + "\n  ".join(map(str, expected))
        if len(got) != len(expected):
            fail(f"approximate run reports\n  {show}")
        for g, w in zip(got, expected):
            if g[0] != w[0] or g[:5] != w[:5] and g[0] == "change":
                fail(f"approximate run reports\n  {show}")
            if g[0] == "change" and abs(g[5] - w[5]) > w[6]:
                fail(f"change fraction {g}, expected {w}")
            if g[0] == "redo" and (abs(g[1] - w[1]) > w[3] or abs(g[2] - w[2]) > w[3]):
                fail(f"redone step {g}, expected {w}")


if __name__ == "__main__":
    main()
