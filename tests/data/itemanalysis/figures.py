#!/usr/bin/env python3
"""The figures of tst_itemanalysis, worked out here from the definitions alone (Moodle's quiz
statistics: facility, item-rest discrimination, discriminative efficiency; KR-20, KR-21, SEM;
Wilson and Fisher z intervals at 90 %), with nothing of the program's code. Run it to see the
values the test states: python3 figures.py"""
import math
from statistics import NormalDist

Z = NormalDist().inv_cdf(0.95)

# Each run: a list of (question, answer chosen, seconds); answer 0 is none. The key of each
# question; a run's mark is 1 where the answer chosen is a right one.
FIXED_KEY = {1: 1, 2: 2, 3: 3, 4: 1}
FIXED = [
    [(1, 1, 10), (2, 2, 20), (3, 3, 30), (4, 1, 5)],
    [(1, 1, 12), (2, 2, 22), (3, 1, 31), (4, 1, 6)],
    [(1, 1, 14), (2, 3, 18), (3, 3, 29), (4, 1, 7)],
    [(1, 2, 9), (2, 2, 25), (3, 0, 60), (4, 1, 4)],
    [(1, 1, 11), (2, 1, 21), (3, 2, 33), (4, 1, 8)],
    [(1, 3, 15), (2, 2, 19), (3, 2, 35), (4, 1, 5)],
    [(1, 2, 13), (2, 3, 24), (3, 1, 28), (4, 1, 9)],
    [(1, 1, 16), (2, 1, 23), (3, 1, 32), (4, 1, 6)],
]
# A record written before answers were kept, (right, asked): 3 of 4 (question 2 wrong).
OLD = (3, 4)

SUBSET_KEY = {1: 1, 2: 1, 3: 1, 4: 1, 5: 1}
SUBSET = [
    [(1, 1, 5), (2, 1, 6), (3, 1, 7)],
    [(1, 2, 5), (2, 1, 6), (4, 1, 7)],
    [(2, 2, 5), (4, 1, 6), (1, 1, 7)],
    [(1, 2, 5), (2, 2, 6), (4, 2, 7)],
    [(4, 1, 5), (2, 1, 6), (1, 2, 7)],
    [(1, 1, 5), (4, 2, 6), (5, 1, 7)],
]


def grade(right, asked):
    return max(2, math.floor(5 * (right / asked + 0.11)))


def wilson(k, n):
    p = k / n
    centre = (p + Z * Z / (2 * n)) / (1 + Z * Z / n)
    half = Z / (1 + Z * Z / n) * math.sqrt(p * (1 - p) / n + Z * Z / (4 * n * n))
    return max(0, centre - half), min(1, centre + half)


def pearson(xs, ys):
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    sxy = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    sxx = sum((x - mx) ** 2 for x in xs)
    syy = sum((y - my) ** 2 for y in ys)
    if sxx == 0 or syy == 0:
        return None, None
    # The largest covariance: the sorted marks paired with the sorted rests.
    smax = sum((x - mx) * (y - my) for x, y in zip(sorted(xs), sorted(ys)))
    return sxy / math.sqrt(sxx * syy), (sxy / smax if smax > 0 else None)


def analyse(runs, key, questions, old=(), accepted=None, dropped=()):
    accepted = accepted or {}

    def right(q, a):
        return a == key[q] or a in accepted.get(q, ())

    scored = []
    for run in runs:
        marks = [(q, a, s, 1 if right(q, a) else 0) for q, a, s in run if q not in dropped]
        scored.append(marks)
    totals = [(sum(m[3] for m in marks), len(marks)) for marks in scored] + list(old)
    n = len(totals)
    mean = sum(r for r, _ in totals) / n
    sd = math.sqrt(sum((r - mean) ** 2 for r, _ in totals) / (n - 1))
    grades = {g: sum(1 for r, k in totals if grade(r, k) == g) for g in (2, 3, 4, 5)}
    print(f"runs {n} mean {mean!r} sd {sd!r} grades {grades}")
    print(f"  uspevaemost {100 * (grades[5] + grades[4] + grades[3]) / n!r}"
          f" kachestvo {100 * (grades[5] + grades[4]) / n!r}"
          f" sou {(100 * grades[5] + 64 * grades[4] + 36 * grades[3] + 16 * grades[2]) / n!r}"
          f" mean_grade {sum(g * c for g, c in grades.items()) / n!r}")
    counted = [q for q in questions if q not in dropped]
    full = [marks for marks in scored if sorted(m[0] for m in marks) == counted]
    var = lambda xs: sum((x - sum(xs) / len(xs)) ** 2 for x in xs) / len(xs)
    kr20 = None
    if len(full) >= 2:
        k = len(counted)
        t = [sum(m[3] for m in marks) for marks in full]
        pq = 0
        for q in counted:
            p = sum(m[3] for marks in full for m in marks if m[0] == q) / len(full)
            pq += p * (1 - p)
        kr20 = k / (k - 1) * (1 - pq / var(t))
    k = sum(kk for _, kk in totals) / n
    v = var([r for r, _ in totals])
    kr21 = k / (k - 1) * (1 - mean * (k - mean) / (k * v))
    every = all(kk == len(counted) for _, kk in totals)
    sem = sd * math.sqrt(1 - (kr20 if every else kr21))
    print(f"  kr20 {kr20!r} ({len(full)} runs) kr21 {kr21!r} sem {sem!r}")
    near = [grade(r + sem, kk) != grade(r, kk) or grade(max(r - sem, 0), kk) != grade(r, kk)
            for r, kk in totals]
    print(f"  near a boundary {near}")
    # Groups over the runs with their answers: by share right, of equal ones the first higher.
    order = sorted(range(len(scored)),
                   key=lambda i: -sum(m[3] for m in scored[i]) / len(scored[i]))
    cut = math.floor(0.27 * len(order) + 0.5)
    group = {}
    for place, i in enumerate(order):
        group[i] = 0 if place < cut else (2 if place >= len(order) - cut else 1)
    print(f"  groups by run {[group[i] for i in range(len(scored))]}")
    for q in counted:
        asked = [(i, m) for i, marks in enumerate(scored) for m in marks if m[0] == q]
        rights = sum(m[3] for _, m in asked)
        xs, ys = [], []
        for i, m in asked:
            r, kk = sum(x[3] for x in scored[i]), len(scored[i])
            if kk > 1:
                xs.append(m[3])
                ys.append((r - m[3]) / (kk - 1))
        disc, eff = pearson(xs, ys) if len(xs) >= 2 else (None, None)
        fi = wilson(rights, len(asked))
        secs = sorted(m[2] for _, m in asked)
        mid = len(secs) // 2
        median = secs[mid] if len(secs) % 2 else (secs[mid - 1] + secs[mid]) / 2
        answers = [sum(1 for _, m in asked if m[1] == a) for a in range(1, 6)]
        line = (f"  q{q}: asked {len(asked)} right {rights} facility {100 * rights / len(asked)!r}"
                f" [{100 * fi[0]!r}, {100 * fi[1]!r}] answers {answers}"
                f" none {sum(1 for _, m in asked if m[1] == 0)} median {median}")
        if disc is not None:
            line += f" discrimination {100 * disc!r} efficiency {eff and 100 * eff!r}"
            if len(xs) >= 4:
                z, h = math.atanh(disc), Z / math.sqrt(len(xs) - 3)
                line += f" fisher [{100 * math.tanh(z - h)!r}, {100 * math.tanh(z + h)!r}]"
        for g in range(3):
            ga = [m[1] for i, m in asked if group[i] == g]
            line += f" g{g} {[ga.count(a) for a in range(1, 6)]}+{ga.count(0)}"
        print(line)


print("fixed")
analyse(FIXED, FIXED_KEY, [1, 2, 3, 4], old=[OLD])
print("fixed, question 3 dropped and answer 3 of question 2 accepted (the old record: question"
      " 3 was asked and right there, since every question was asked)")
analyse(FIXED, FIXED_KEY, [1, 2, 3, 4], old=[(2, 3)], accepted={2: (3,)}, dropped=(3,))
print("subsets")
analyse(SUBSET, SUBSET_KEY, [1, 2, 3, 4, 5])
print("too easy: Wilson lower bound of all right", [(n, wilson(n, n)[0]) for n in (5, 200)])
